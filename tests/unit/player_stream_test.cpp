// The headless player on streams of the stand-in server over real HTTP on loopback: live TS and
// HLS, a movie with its track choosers, missing streams and a stalled answer.

#include "player/mpv_library.h"
#include "player/player.h"
#include "player_test_media.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "support/media_server_suite.h"
#include "support/qstring_printer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::DevServerProcess;
using lumora::test::MediaServerSuite;
using lumora::test::waitFor;

namespace {

class PlayerStreamTest : public MediaServerSuite {
protected:
    static QString url(const QString& path) { return server_->url(path).toString(); }
    static QString mpvProperty(Player& p, const char* name) {
        char* v = mpv().get_property_string(p.core()->handle(), name);
        QString text = QString::fromUtf8(v ? v : "");
        mpv().free(v);
        return text;
    }

    // Events in the order they came, for the first few seconds of a stream.
    struct Recorder {
        QStringList events;
        explicit Recorder(Player& p) {
            QObject::connect(&p, &Player::bufferingChanged,
                             [this](bool b) { events << (b ? "buffering" : "buffered"); });
            QObject::connect(&p, &Player::playingChanged,
                             [this](bool b) { events << (b ? "playing" : "stopped"); });
            QObject::connect(&p, &Player::errorOccurred,
                             [this](const QString&) { events << "error"; });
        }
    };
};

TEST_F(PlayerStreamTest, LiveStreamsBufferThenPlayWithAdvancingPosition) {
    for (const QString path : {"/live/demo/demo/101.ts", "/live/demo/demo/102.m3u8"}) {
        SCOPED_TRACE(path.toStdString());
        Player p;
        Recorder r(p);
        p.openUrl(url(path));
        ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }, 15000))
            << r.events.join(",").toStdString();
        EXPECT_EQ(r.events.mid(0, 3), (QStringList{"buffering", "buffered", "playing"}));
        const auto first = p.state().position;
        ASSERT_TRUE(waitFor([&] { return p.state().position >= first + 1s; }, 15000));
        EXPECT_FALSE(r.events.contains("error"));
        EXPECT_EQ(p.state().playlist, QStringList{url(path)});
    }
}

// A live channel reads one second ahead (leaving it then never waits on a network read); the
// limit belongs to that channel only, so a movie opened next buffers as deep as ever.
TEST_F(PlayerStreamTest, LiveChannelsReadOneSecondAheadAndTheNextMovieKeepsTheDefault) {
    Player p;
    const QString defaultAhead = mpvProperty(p, "cache-secs");
    ASSERT_NE(defaultAhead.toDouble(), 1.0);
    Recorder r(p); // connected for the player's life, so made once
    for (const QString path : {"/live/demo/demo/101.ts", "/live/demo/demo/102.m3u8"}) {
        SCOPED_TRACE(path.toStdString());
        r.events.clear();
        p.openLive(url(path));
        ASSERT_TRUE(
            waitFor([&] { return p.isPlaying() && mpvProperty(p, "path") == url(path); }, 15000))
            << r.events.join(",").toStdString();
        EXPECT_EQ(mpvProperty(p, "cache-secs").toDouble(), 1.0);
        const auto first = p.state().position;
        ASSERT_TRUE(waitFor([&] { return p.state().position >= first + 1s; }, 15000));
        EXPECT_FALSE(r.events.contains("error"));
        EXPECT_EQ(p.state().playlist, QStringList{url(path)});
    }
    p.openUrl(url("/movie/demo/demo/2001.mkv"));
    ASSERT_TRUE(waitFor([&] { return p.isPlaying() && p.durationSeconds() > 80; }, 15000));
    EXPECT_EQ(mpvProperty(p, "cache-secs"), defaultAhead);
}

TEST_F(PlayerStreamTest, MissingStreamsEndInAnError) {
    for (const QString path : {"/live/demo/demo/99999.ts", "/movie/demo/wrong-password/2001.mkv",
                               "/live/demo/demo/101.ts?fault=404"}) {
        SCOPED_TRACE(path.toStdString());
        Player p;
        Recorder r(p);
        p.openUrl(url(path));
        ASSERT_TRUE(waitFor([&] { return !p.errorText().isEmpty(); }, 15000))
            << r.events.join(",").toStdString();
        EXPECT_FALSE(p.isBuffering());
        EXPECT_FALSE(r.events.contains("playing"));
        // The address carries the account's credentials and never shows in the message.
        EXPECT_FALSE(p.errorText().contains("demo")) << p.errorText().toStdString();
    }
}

TEST_F(PlayerStreamTest, StalledAnswerIsBufferingUntilDataFlows) {
    Player p;
    Recorder r(p);
    QElapsedTimer clock;
    clock.start();
    p.openUrl(url("/live/demo/demo/101.ts?fault=stall&stall_ms=2500"));
    ASSERT_TRUE(waitFor([&] { return p.isBuffering(); }, 2000));
    ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }, 20000)) << r.events.join(",").toStdString();
    EXPECT_GE(clock.elapsed(), 2400);
    EXPECT_EQ(r.events.mid(0, 3), (QStringList{"buffering", "buffered", "playing"}));
}

TEST_F(PlayerStreamTest, MovieOffersOneRowPerLanguageAndSeeksOverHttp) {
    QTemporaryDir store;
    StorageRepository storage(store.path());
    storage.openCoreStorageNow();
    UtilRepository util(storage);
    PlayerRepository repository(util, storage);

    Player p;
    p.openUrl(url("/movie/demo/demo/2001.mkv"));
    ASSERT_TRUE(
        waitFor([&] { return p.isPlaying() && p.state().subtitleTracks.size() == 5; }, 15000));
    const auto subtitles = repository.subtitleChooser(p.state());
    ASSERT_TRUE(subtitles);
    EXPECT_EQ(subtitles->labels, (QStringList{"AUTO", "OFF", "ENG", "GER"}));
    EXPECT_EQ(subtitles->height, 400);
    EXPECT_EQ(subtitles->width, 400);
    const auto audio = repository.audioChooser(p.state());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->labels, (QStringList{"AUTO", "OFF", "ENG", "GER"}));
    EXPECT_NEAR(p.durationSeconds(), 90, 1);

    // The second english track is never offered, yet stays selectable by id.
    p.setSubtitleTrack("2");
    EXPECT_EQ(repository.subtitleChooser(p.state())->selected, -1);
    p.setSubtitleTrack("3");
    EXPECT_EQ(repository.subtitleChooser(p.state())->selected, 3);

    p.pause();
    repository.seekForward(p);
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 30s && !p.isBuffering(); }, 15000));
    repository.seekForward(p);
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 60s && !p.isBuffering(); }, 15000));
    EXPECT_LT(p.state().position, 61s);
    // 60 + 30 is not before the end: to the end (paused, on the last frame).
    repository.seekForward(p);
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 89s && !p.isBuffering(); }, 15000))
        << p.positionSeconds();
    EXPECT_TRUE(p.errorText().isEmpty());
}

} // namespace
