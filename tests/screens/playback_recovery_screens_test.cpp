// A break of the stream as the player screens see it: the control bar shows "Reconnecting…" and
// then, when a stream cannot play, its reason in the portal's language (the account's connection
// limit told from other refusals by the account itself); a movie that breaks and
// goes on keeps the fraction the user leaves at, and the resume question is not asked again.

#include "player_screen_fixture.h"
#include "shared/utils/strings.h"
#include "start_model.h"
#include "unit/player_test_media.h"
#include "views/common/player_control_bar_model.h"
#include "views/contents/player_screen_model.h"

#include <QSignalSpy>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::waitFor;
using Status = PlayerControlBarModel::Status;
namespace keys = lumora::storage_keys;

namespace {

class PlaybackRecoveryScreensTest : public lumora::test::PlayerScreenFixture {
protected:
    void SetUp() override {
        PlayerScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        AppGlobals::instance().xtreamApiUrl =
            server_->baseUrl() + "/player_api.php?username=demo&password=demo";
    }
    void TearDown() override {
        server_->limitConnections(QString(), -1);
        AppGlobals::instance().xtreamApiUrl.clear();
        AppGlobals::instance().isM3u = false;
        server_->clearFaults();
        LanguageStrings::replace({});
    }
    std::unique_ptr<PlayerControlBarModel> bar(Player* player, ContentsType type) {
        auto b = std::make_unique<PlayerControlBarModel>();
        b->setPlayer(player);
        b->setContentType(type);
        b->classBegin();
        b->componentComplete();
        return b;
    }
    QString url(const QString& path) const { return server_->url(path).toString(); }
};

} // namespace

TEST_F(PlaybackRecoveryScreensTest, BarShowsReconnectingThenPlaysOrSaysWhyInTheUsersLanguage) {
    Player p(Player::Options{.headless = true});
    auto b = bar(&p, ContentsType::channel);

    // Refused for 3 s, then served: "Reconnecting…" while the player tries again, no spinner
    // and no no-signal picture in front of it, then the picture.
    ASSERT_TRUE(server_->armStreamFault("/live/demo/demo/101.ts", "refuse_for_s=3"));
    QList<bool> reconnecting{false};
    QObject::connect(b.get(), &PlayerControlBarModel::statusChanged, [&] {
        if (reconnecting.last() != b->reconnecting())
            reconnecting << b->reconnecting();
        EXPECT_FALSE(b->reconnecting() && b->status() == Status::Error);
    });
    p.openLive(url("/live/demo/demo/101.ts"));
    ASSERT_TRUE(waitFor([&] { return b->reconnecting(); }, 10000));
    EXPECT_NE(b->status(), Status::Buffering);
    ASSERT_TRUE(
        waitFor([&] { return b->status() == Status::Playing && !b->reconnecting(); }, 15000));
    EXPECT_EQ(reconnecting, (QList<bool>{false, true, false}));
    EXPECT_TRUE(b->reasonText().isEmpty());

    // A channel that is not there: the reason in the portal's words, and the English default
    // where the portal has none.
    LanguageStrings::replace({{"stream_not_found", "Dieser Sender ist nicht verfügbar (404)"}});
    p.openLive(url("/live/demo/demo/99999.ts"));
    ASSERT_TRUE(waitFor([&] { return b->status() == Status::Error; }, 15000));
    EXPECT_EQ(b->reasonText(), "Dieser Sender ist nicht verfügbar (404)");
    EXPECT_FALSE(b->reconnecting());
    p.openLive(url("/live/expired/expired/101.ts"));
    ASSERT_TRUE(
        waitFor([&] { return b->reasonText() == "The server refused this channel (403)"; }, 15000));
    EXPECT_EQ(b->status(), Status::Error);
}

// The movie breaks at 8 s while the server refuses for a while; the user leaves during the break:
// the fraction saved is where the picture stopped, not nothing, and the resume question that was
// answered once is not asked again when the film goes on.
TEST_F(PlaybackRecoveryScreensTest, BreakOfAMovieKeepsItsFractionAndAsksNoSecondQuestion) {
    loadCatalogue("2003-0.05,");
    const QString path = "/movie/demo/demo/2003.mp4"; // 60 s
    ASSERT_TRUE(server_->armStreamFault(path, "drop_after_s=8", 1));
    ASSERT_TRUE(server_->armStreamFault(path, "refuse_for_s=30"));
    auto m = std::make_unique<PlayerScreenModel>(new Player(Player::Options{.headless = true}));
    QSignalSpy questions(m.get(), &PlayerScreenModel::resumeQuestionRequested);
    m->setMovie(movie("2003"));
    ASSERT_TRUE(startModel(*m));
    ASSERT_TRUE(waitFor([&] { return questions.count() == 1; }, 15000));
    m->resumeQuestionClosed(); // NO: it plays on from the start
    ASSERT_TRUE(waitFor([&] { return m->player()->isReconnecting(); }, 20000));
    EXPECT_EQ(questions.count(), 1);
    const double stoppedAt = m->player()->positionSeconds();
    EXPECT_GT(stoppedAt, 6.5);
    QTest::qWait(1500); // a try or two come and go meanwhile
    EXPECT_NEAR(m->player()->positionSeconds(), stoppedAt, 0.01);
    EXPECT_NEAR(m->player()->durationSeconds(), 60, 1);
    m->back();
    const QString expected = QStringLiteral("2003-%1").arg(int(stoppedAt) / 60.0, 0, 'f', 2);
    ASSERT_TRUE(waitFor([&] { return stored(keys::continueWatchMovies).startsWith(expected); }))
        << stored(keys::continueWatchMovies).toStdString() << " vs " << expected.toStdString();
}

// Another device holds the account's one connection: the server refuses with a plain 403, and
// the account's login answer says why. The same refusal of an M3U playlist's stream, which has no
// account to ask, stays a refusal.
TEST_F(PlaybackRecoveryScreensTest, RefusalOverTheAccountsConnectionLimitSaysSo) {
    loadCatalogue();
    ASSERT_TRUE(server_->limitConnections("demo", 1));
    auto m = std::make_unique<PlayerScreenModel>(new Player(Player::Options{.headless = true}));
    auto b = bar(m->player(), ContentsType::movie);
    m->setMovie(movie("2003"));
    ASSERT_TRUE(startModel(*m));
    ASSERT_TRUE(waitFor([&] { return b->status() == Status::Error; }, 15000));
    ASSERT_TRUE(waitFor([&] { return !b->reasonText().isEmpty(); }, 15000));
    EXPECT_EQ(b->reasonText(), "Too many connections for this account");
    EXPECT_EQ(m->player()->failure(), StreamFailure::TooManyConnections);
    EXPECT_EQ(server_->faultCount("/movie/demo/demo/2003.mp4", "max_connections"), 1);

    AppGlobals::instance().isM3u = true;
    auto m3u = std::make_unique<PlayerScreenModel>(new Player(Player::Options{.headless = true}));
    auto m3uBar = bar(m3u->player(), ContentsType::movie);
    m3u->player()->open(QStringList{url("/movie/demo/demo/2003.mp4")});
    ASSERT_TRUE(waitFor([&] { return !m3uBar->reasonText().isEmpty(); }, 15000));
    EXPECT_EQ(m3uBar->reasonText(), "The server refused this channel (403)");
    AppGlobals::instance().isM3u = false;
}
