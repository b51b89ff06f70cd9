// The headless player on the stand-in's mixed-forms playlist: guarded streams answer 403 unless
// the headers their entries name arrive, so a channel only plays when the parsed headers reach
// every request of its file, and the request log shows that none stays for the next file.

#include "player/player.h"
#include "player_test_media.h"
#include "repositories/m3u_parser.h"
#include "support/media_server_suite.h"
#include "support/qstring_printer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::httpGet;
using lumora::test::MediaServerSuite;
using lumora::test::waitFor;

namespace {

class PlayerHeadersTest : public MediaServerSuite {
protected:
    void SetUp() override {
        MediaServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        const auto reply = httpGet(server_->url("/m3u/real-forms.m3u"));
        ASSERT_EQ(reply.status, 200) << reply.error.toStdString();
        catalogue_ = parseM3uUtf8(reply.body, {}).catalogue;
    }

    ChannelPtr channel(const QString& title) const {
        for (const ChannelPtr& c : catalogue_.channels) {
            if (c->title == title)
                return c;
        }
        ADD_FAILURE() << "no channel " << title.toStdString();
        return std::make_shared<ChannelModel>();
    }

    // The requests the server saw for paths starting with `prefix`, oldest first.
    static QJsonArray requestLog(const QString& prefix) {
        const auto reply = httpGet(server_->url("/admin/request-log?path=" + prefix));
        return QJsonDocument::fromJson(reply.body).array();
    }

    static bool plays(Player& p) {
        if (!waitFor([&] { return p.isPlaying() || !p.errorText().isEmpty(); }, 15000) ||
            !p.isPlaying())
            return false;
        const auto first = p.state().position;
        return waitFor([&] { return p.state().position >= first + 1s; }, 15000);
    }

    Catalogue catalogue_;
};

TEST_F(PlayerHeadersTest, GuardedChannelsPlayOnlyWithTheirPlaylistHeaders) {
    // One per way a playlist names headers: address suffix, option lines, attributes.
    for (const QString title : {"Guarded Suffix", "Guarded Option", "Guarded Attribute"}) {
        SCOPED_TRACE(title.toStdString());
        const ChannelPtr guarded = channel(title);
        ASSERT_TRUE(guarded->headers);
        EXPECT_FALSE(guarded->m3uUrl.contains('|')) << guarded->m3uUrl.toStdString();

        Player without;
        without.openLive(guarded->m3uUrl);
        ASSERT_TRUE(waitFor([&] { return !without.errorText().isEmpty(); }, 15000));
        EXPECT_FALSE(without.isPlaying());

        Player with;
        with.openLive(guarded->m3uUrl, guarded->headers);
        EXPECT_TRUE(plays(with)) << with.errorText().toStdString();
        EXPECT_TRUE(with.errorText().isEmpty()) << with.errorText().toStdString();
    }
    // The server got the cookie with its comma intact, and logs it masked.
    const QJsonArray log = requestLog("/m3u/guarded/201.ts");
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().toObject().value("cookie").toString(), "session=***; theme=***");
}

TEST_F(PlayerHeadersTest, NoHeaderStaysForTheNextFile) {
    const ChannelPtr guarded = channel("Guarded Suffix");
    const ChannelPtr plain = channel("News Zero");
    ASSERT_FALSE(plain->headers);
    const QString plainPath = QUrl(plain->m3uUrl).path();
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "file");
        Player p;
        if (live)
            p.openLive(guarded->m3uUrl, guarded->headers);
        else
            p.open(QStringList{guarded->m3uUrl}, 0, guarded->headers);
        ASSERT_TRUE(plays(p)) << p.errorText().toStdString();

        const qsizetype before = requestLog(plainPath).size();
        if (live)
            p.openLive(plain->m3uUrl);
        else
            p.openUrl(plain->m3uUrl);
        ASSERT_TRUE(plays(p)) << p.errorText().toStdString();
        const QJsonArray after = requestLog(plainPath);
        ASSERT_GT(after.size(), before);
        for (qsizetype i = before; i < after.size(); ++i) {
            const QJsonObject request = after[i].toObject();
            EXPECT_FALSE(request.value("user_agent").toString().contains("LumoraGuard"))
                << request.value("user_agent").toString().toStdString();
            EXPECT_EQ(request.value("referer").toString(), "");
            EXPECT_EQ(request.value("cookie").toString(), "");
        }

        // And back: the guarded channel gets its headers again on the same player.
        p.openLive(guarded->m3uUrl, guarded->headers);
        EXPECT_TRUE(plays(p)) << p.errorText().toStdString();
    }
}

} // namespace
