// The MPRIS player of Lumora on the test's private session bus, steered by playerctl: seeking
// by offset and to a place on an episode, the limits of both, and what each kind of content
// shows. A headless player plays one of the stand-in's media files.

#include "desktop/desktop_session.h"
#include "player/player.h"
#include "views/mpris/mpris_player_state.h"
#include "views/mpris/mpris_service.h"
#include "views/mpris/mpris_source.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;

namespace {

QString metadata(const char* key) {
    return playerctl({QStringLiteral("metadata"), QString::fromLatin1(key)});
}

double position() {
    return playerctl({QStringLiteral("position")}).toDouble();
}

} // namespace

// Only http(s) picture addresses reach the desktop: it would open anything else it is given.
TEST(MprisPlayerState, PictureAddressesOtherThanHttpAreLeftOut) {
    Player player(Player::Options{.headless = true});
    MprisSource source;
    source.setPlayer(&player);
    source.setContentType(ContentsType::movie);
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"http://img.example/p.png", "http://img.example/p.png"},
        {"HTTPS://img.example/a b.png", "https://img.example/a%20b.png"},
        {"file:///etc/passwd", nullptr},
        {"qrc:/assets/images/logo.png", nullptr},
        {"ftp://img.example/p.png", nullptr},
        {"http:///p.png", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        source.setArtUrl(QString::fromUtf8(c.given));
        const QVariantMap m = mprisPlayerState(&source, QDBusObjectPath("/t/1")).metadata;
        if (c.shown)
            EXPECT_EQ(m.value("mpris:artUrl").toString(), QString::fromUtf8(c.shown));
        else
            EXPECT_FALSE(m.contains("mpris:artUrl"));
    }
}

TEST(MprisPlayer, SeekAndSetPositionOnAnEpisodeWithinItsLength) {
    const QString missing = missingForDesktopSession();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const auto service = MprisService::start({});
    ASSERT_TRUE(service) << "no MPRIS name on the session bus";

    Player::setLocalFilesAllowed(true);
    Player player(Player::Options{.headless = true});
    MprisSource source;
    source.setPlayer(&player);
    source.setContentType(ContentsType::episod);
    source.setTitle(QStringLiteral("The Pilot"));
    source.componentComplete();
    QSignalSpy skips(&source, &MprisSource::skipRequested);
    player.open({QDir(DevServerProcess::mediaDir()).filePath("series/episode1.mp4")});
    ASSERT_TRUE(waitUntil([] { return playerctl({QStringLiteral("status")}) == "Playing"; }));

    EXPECT_EQ(metadata("xesam:title"), "The Pilot");
    EXPECT_TRUE(waitUntil([] { return metadata("mpris:length").toLongLong() > 39'000'000; }))
        << metadata("mpris:length").toStdString();
    EXPECT_EQ(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                         QStringLiteral("{{mpris:artUrl}}")}),
              "");

    // To a place (SetPosition), then by an offset back (Seek).
    playerctl({QStringLiteral("position"), QStringLiteral("20")});
    EXPECT_TRUE(waitUntil([] { return position() >= 20 && position() < 23; })) << position();
    playerctl({QStringLiteral("position"), QStringLiteral("5-")});
    EXPECT_TRUE(waitUntil([] { return position() >= 15 && position() < 18; })) << position();
    // A place past the end is refused; an offset past it is the next episode.
    playerctl({QStringLiteral("position"), QStringLiteral("100")});
    QTest::qWait(500);
    EXPECT_LT(position(), 20);
    EXPECT_EQ(skips.count(), 0);
    playerctl({QStringLiteral("position"), QStringLiteral("100+")});
    ASSERT_TRUE(waitUntil([&] { return skips.count() == 1; }));
    EXPECT_TRUE(skips.first().first().toBool());

    // A live channel shows the channel and its programme, has no length and cannot be sought.
    source.setContentType(ContentsType::channel);
    source.setChannelTitle(QStringLiteral("Lumora News"));
    source.setProgrammeTitle(QStringLiteral("Morning Show"));
    EXPECT_TRUE(waitUntil([] { return metadata("xesam:title") == "Morning Show"; }));
    EXPECT_EQ(metadata("xesam:artist"), "Lumora News");
    EXPECT_EQ(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                         QStringLiteral("{{mpris:length}}")}),
              "");
    const double before = position();
    playerctl({QStringLiteral("position"), QStringLiteral("2")});
    QTest::qWait(500);
    EXPECT_GT(position(), before - 0.5);

    // Without a source on screen, nothing plays.
    source.setPlayer(nullptr);
    EXPECT_TRUE(waitUntil([] { return playerctl({QStringLiteral("status")}) == "Stopped"; }));
    Player::setLocalFilesAllowed(false);
}
