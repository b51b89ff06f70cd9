// The player object over real libmpv, headless (null video and audio outputs), on media files
// made with ffmpeg at set-up.

#include "player/mpv_core_maker.h"
#include "player/mpv_library.h"
#include "player/player.h"
#include "player_test_media.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::waitFor;

namespace {

// The two clips are made once for the suite and only read by the tests, while each test builds its
// own Player, so track choices, volume and errors do not carry over from one test to the next. The
// switch for local files is static and does carry over, so a test that turns it off has to turn it
// back on.
class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Player::setLocalFilesAllowed(true); // the media is generated on disk
        dir_ = new QTemporaryDir;
        QString error;
        // The lengths differ on purpose: with 20 seconds here and 3 for the other clip, the
        // duration alone tells a test which of the two is loaded.
        movie_ = lumora::test::makeMovie(QDir(dir_->path()), 20, &error);
        ASSERT_FALSE(movie_.isEmpty()) << error.toStdString();
        untagged_ = lumora::test::makeUntaggedSubtitleClip(QDir(dir_->path()), 3, &error);
        ASSERT_FALSE(untagged_.isEmpty()) << error.toStdString();
    }
    // Deleting the QTemporaryDir also removes the directory on disk, with both clips and their
    // subtitle files.
    static void TearDownTestSuite() { delete dir_; }

    // Asks the engine itself and not the Player's snapshot, so a test can check that a setting
    // really arrived there. The returned string belongs to mpv's allocator and has to go back
    // through mpv's own free. A property that is unavailable gives null, which reads as an empty
    // string here.
    static QString mpvProperty(Player& p, const char* name) {
        char* v = mpv().get_property_string(p.core()->handle(), name);
        QString text = QString::fromUtf8(v ? v : "");
        mpv().free(v);
        return text;
    }
    // Flattens a track list so that one comparison covers order, ids and languages: track 3 tagged
    // ger becomes "3:ger", and a track without a language ends in "-".
    static QStringList ids(const QList<MediaTrack>& tracks) {
        QStringList out;
        for (const auto& t : tracks)
            out << t.id + ":" + t.language.value_or("-");
        return out;
    }
    // The playing flag alone is not enough: the position must also have left zero, so callers
    // start from media that is really moving. False means the default time limit of waitFor ran
    // out, which is why callers assert on the result.
    bool startPlaying(Player& p, const QString& uri) {
        p.openUrl(uri);
        return waitFor([&] { return p.isPlaying() && p.state().position > 0us; });
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString movie_;
    static inline QString untagged_;
};

TEST_F(PlayerTest, OpensAsIdleHeadlessPlayer) {
    Player p;
    EXPECT_TRUE(p.isHeadless());
    ASSERT_FALSE(p.isDisposed());
    const PlayerSnapshot s = p.state();
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.position, 0us);
    EXPECT_EQ(s.volume, 100);
    // The two pseudo tracks are listed even before anything is loaded, so an idle player has two
    // entries and not an empty list.
    EXPECT_EQ(ids(s.subtitleTracks), (QStringList{"auto:-", "no:-"}));
    EXPECT_EQ(ids(s.audioTracks), (QStringList{"auto:-", "no:-"}));
    EXPECT_EQ(mpvProperty(p, "vo"), "null");
}

TEST_F(PlayerTest, PlaysFileBufferingFirstThenPlayingWithAdvancingPosition) {
    Player p;
    QList<QString> order;
    // Connected before the open, because the first of the expected events may already be sent
    // while openUrl runs.
    QObject::connect(&p, &Player::bufferingChanged,
                     [&](bool b) { order << (b ? "buffering" : "buffered"); });
    QObject::connect(&p, &Player::playingChanged,
                     [&](bool b) { order << (b ? "playing" : "stopped"); });
    p.openUrl(movie_);
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 500ms; }));
    ASSERT_GE(order.size(), 3);
    // Only the first three events are compared, since a later pause for data would add more
    // without being wrong.
    EXPECT_EQ(order.mid(0, 3), (QList<QString>{"buffering", "buffered", "playing"}));
    // A second, relative wait shows that the position keeps moving, and did not just jump once
    // past the half second.
    const auto first = p.state().position;
    ASSERT_TRUE(waitFor([&] { return p.state().position >= first + 300ms; }));
    EXPECT_NEAR(p.durationSeconds(), 20.0, 0.2);
    EXPECT_EQ(p.state().playlist, QStringList{movie_});
    EXPECT_TRUE(p.errorText().isEmpty());
}

TEST_F(PlayerTest, TrackListsStartWithPseudoTracksThenStreamTracks) {
    Player p;
    ASSERT_TRUE(startPlaying(p, movie_));
    // The track list may fill after playback has begun, so the snapshot is taken only once it is
    // complete: two pseudo tracks and three subtitle tracks make five.
    ASSERT_TRUE(waitFor([&] { return p.state().subtitleTracks.size() == 5; }));
    const PlayerSnapshot s = p.state();
    EXPECT_EQ(ids(s.subtitleTracks), (QStringList{"auto:-", "no:-", "1:eng", "2:eng", "3:ger"}));
    EXPECT_EQ(ids(s.audioTracks), (QStringList{"auto:-", "no:-", "1:eng", "2:ger"}));
    // The snapshot keeps what was asked for, "auto", while the engine's sid below holds the track
    // this resolved to.
    EXPECT_EQ(s.subtitleTrack.id, "auto");
    // mpv's own choice for "auto": the default-flagged english track.
    EXPECT_EQ(mpvProperty(p, "sid"), "1");

    // This clip has no audio and one subtitle track, so three subtitle entries are expected and
    // the audio list stays at the two pseudo tracks.
    Player untagged;
    ASSERT_TRUE(startPlaying(untagged, untagged_));
    ASSERT_TRUE(waitFor([&] { return untagged.state().subtitleTracks.size() == 3; }));
    EXPECT_EQ(ids(untagged.state().subtitleTracks), (QStringList{"auto:-", "no:-", "1:-"}));
    EXPECT_EQ(ids(untagged.state().audioTracks), (QStringList{"auto:-", "no:-"}));
}

TEST_F(PlayerTest, SelectsTracksByIdAutoAndNo) {
    Player p;
    ASSERT_TRUE(startPlaying(p, movie_));
    ASSERT_TRUE(waitFor([&] { return p.state().subtitleTracks.size() == 5; }));

    struct Case {
        QString id;
        QString mpvSid;
    };
    // The order carries meaning. "auto" comes after "no", so sid 1 must come from a fresh choice
    // and cannot be left over from the start. "2" comes last because the language check after the
    // loop expects an english track.
    for (const Case& c : {Case{"3", "3"}, Case{"no", "no"}, Case{"auto", "1"}, Case{"2", "2"}}) {
        p.setSubtitleTrack(c.id);
        // The Player's own record has to change within the call, while the engine's property is
        // polled because it may follow later.
        EXPECT_EQ(p.state().subtitleTrack.id, c.id);
        EXPECT_TRUE(waitFor([&] { return mpvProperty(p, "sid") == c.mpvSid; }))
            << c.id.toStdString() << " gave sid " << mpvProperty(p, "sid").toStdString();
    }
    EXPECT_EQ(p.state().subtitleTrack.language, QString("eng"));

    // The text of the shown subtitle follows the selection, also with mpv's drawing off.
    p.setBuiltInSubtitlesVisible(false);
    // The cue covers 0 to 19 seconds of the 20 second movie, so the text is due wherever playback
    // has got to by now.
    p.setSubtitleTrack("3");
    EXPECT_TRUE(waitFor([&] { return p.subtitleText() == "deutsch"; }))
        << p.subtitleText().toStdString();
    // With no track selected the text has to become empty, and not keep the last cue that was
    // shown.
    p.setSubtitleTrack("no");
    EXPECT_TRUE(waitFor([&] { return p.subtitleText().isEmpty(); }));

    p.setAudioTrack("2");
    EXPECT_EQ(p.state().audioTrack.language, QString("ger"));
    EXPECT_TRUE(waitFor([&] { return mpvProperty(p, "aid") == "2"; }));
    p.setAudioTrack("no");
    EXPECT_TRUE(waitFor([&] { return mpvProperty(p, "aid") == "no"; }));
    p.setAudioTrack("auto");
    EXPECT_EQ(p.state().audioTrack.id, "auto");
}

TEST_F(PlayerTest, VolumeIsHeldWithinRange) {
    Player p;
    struct Case {
        double asked, held;
    };
    // 110 and 1e9 come down to 100, -10 goes up to 0, and 40 passes unchanged. All are whole
    // numbers, so comparing doubles for equality is exact.
    for (const Case& c : {Case{110, 100}, Case{40, 40}, Case{-10, 0}, Case{1e9, 100}}) {
        p.setVolume(c.asked);
        EXPECT_EQ(p.volume(), c.held) << c.asked;
        EXPECT_TRUE(waitFor([&] { return mpvProperty(p, "volume").toDouble() == c.held; }))
            << c.asked << " gave " << mpvProperty(p, "volume").toStdString();
    }
}

TEST_F(PlayerTest, PauseResumeToggleAndSeek) {
    Player p;
    ASSERT_TRUE(startPlaying(p, movie_));

    p.pause();
    ASSERT_TRUE(waitFor([&] { return !p.isPlaying(); }));
    p.playOrPause();
    ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }));
    // The second toggle leaves the player paused, which the seek below relies on.
    p.playOrPause();
    ASSERT_TRUE(waitFor([&] { return !p.isPlaying(); }));

    // Seeking while paused lands exactly and stays paused.
    p.seek(12s);
    // While paused the position cannot drift, so the window from 11.9 to 12.1 seconds measures
    // where the seek itself landed.
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 11900ms; }));
    EXPECT_LT(p.state().position, 12100ms);
    EXPECT_FALSE(p.isPlaying());
    p.play();
    // 12.3 seconds lies beyond that window, so it is reached only if playback goes on from the new
    // place.
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 12300ms; }));

    // Back to the start, while playing.
    p.seekSeconds(1.0);
    // The position was past 12.3 seconds, so a value below 3 can only come from the seek. The two
    // seconds above the target leave room for playback that has already moved on.
    ASSERT_TRUE(waitFor([&] { return p.state().position < 3s; }));
}

TEST_F(PlayerTest, MissingMediaReportsErrorAndStopsBuffering) {
    Player p;
    QSignalSpy errors(&p, &Player::errorOccurred);
    // The path lies in the suite's own directory, where no such file was made, and local files are
    // allowed, so what fails is the opening and not the check on the address.
    const QString missing = QDir(dir_->path()).filePath("nothing-here.ts");
    p.openUrl(missing);
    ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
    EXPECT_FALSE(p.isBuffering());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.errorText().isEmpty());
    // The message never repeats the address.
    EXPECT_FALSE(p.errorText().contains("nothing-here"));

    // The next open clears the error and plays.
    ASSERT_TRUE(startPlaying(p, movie_));
    EXPECT_TRUE(p.errorText().isEmpty());
}

TEST_F(PlayerTest, OpenReplacesCurrentItem) {
    Player p;
    ASSERT_TRUE(startPlaying(p, movie_));
    p.pause(); // the next item plays all the same
    // Ten seconds is past the end of the 3 second clip opened next, so a position carried over
    // from the movie would fail the check below 4 seconds.
    p.seek(10s);
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 10s; }));
    QSignalSpy errors(&p, &Player::errorOccurred);
    p.openUrl(untagged_);
    // A duration between 0 and 4 can only be the clip's: the movie has 20, and zero stands for
    // nothing known yet.
    ASSERT_TRUE(waitFor([&] { return p.durationSeconds() > 0 && p.durationSeconds() < 4; }));
    ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }));
    EXPECT_LT(p.state().position, 4s);
    EXPECT_EQ(p.state().playlist, QStringList{untagged_});
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(PlayerTest, DisposeStopsAndLaterCallsDoNothing) {
    Player p;
    ASSERT_TRUE(startPlaying(p, movie_));
    QSignalSpy disposed(&p, &Player::disposedChanged);
    p.dispose();
    EXPECT_TRUE(p.isDisposed());
    EXPECT_EQ(disposed.count(), 1);
    EXPECT_FALSE(p.isPlaying());
    // Created after the disposal, so it counts only what the calls below might set off.
    QSignalSpy position(&p, &Player::positionChanged);
    p.openUrl(movie_);
    p.play();
    p.seek(1s);
    p.setVolume(50);
    p.setSubtitleTrack("2");
    p.dispose();
    // The test expects nothing to happen, so there is no condition to wait for. A fixed time gives
    // any stray work the chance to show up.
    QTest::qWait(300);
    EXPECT_EQ(position.count(), 0);
    // Still one: the second dispose must not announce itself again.
    EXPECT_EQ(disposed.count(), 1);
}

TEST_F(PlayerTest, DrawingPlayerHoldsLoadsUntilARenderContextExists) {
    // A drawing player plays only into a view's render context, never into an output of mpv's
    // own (a window of its own on an X display) and never unseen.
    Player p(Player::Options{.headless = false});
    EXPECT_EQ(mpvProperty(p, "vo"), "libmpv");
    p.openUrl(movie_);
    EXPECT_TRUE(p.isLoadHeld());
    QTest::qWait(300);
    EXPECT_FALSE(p.isBuffering());
    EXPECT_EQ(p.state().position, 0us);
    EXPECT_EQ(p.state().playlist, QStringList{movie_});
    // A second open replaces the held one.
    p.openUrl(untagged_);
    EXPECT_EQ(p.state().playlist, QStringList{untagged_});
    EXPECT_TRUE(p.isLoadHeld());
    // A headless player never waits.
    Player headless;
    headless.openUrl(movie_);
    EXPECT_FALSE(headless.isLoadHeld());
    EXPECT_TRUE(waitFor([&] { return headless.isBuffering() || headless.isPlaying(); }));
}

TEST_F(PlayerTest, PlayersTakeTheCoreMadeAheadForTheirKind) {
    enableSpareMpvCore(false);
    ASSERT_TRUE(waitFor([] { return readySpareMpvCore() != nullptr; }));
    mpv_handle* spare = readySpareMpvCore();
    Player headless;
    EXPECT_NE(headless.core()->handle(), spare); // a drawing core is not for a headless player
    EXPECT_EQ(readySpareMpvCore(), spare);
    EXPECT_EQ(mpvProperty(headless, "vo"), "null");
    Player drawing(Player::Options{.headless = false});
    ASSERT_FALSE(drawing.isDisposed());
    EXPECT_EQ(drawing.core()->handle(), spare);
    // Made with the same settings as one made on the spot.
    EXPECT_EQ(mpvProperty(drawing, "load-unsafe-playlists"), "no");
    EXPECT_EQ(mpvProperty(drawing, "ytdl"), "no");
    EXPECT_EQ(mpvProperty(drawing, "demuxer-termination-timeout"), "0.000000");
    EXPECT_EQ(mpvProperty(drawing, "vo"), "libmpv");

    // Headless spares for headless players (the app under the offscreen platform); the next one
    // is made once one is taken.
    enableSpareMpvCore(true);
    ASSERT_TRUE(waitFor([] { return readySpareMpvCore() != nullptr; }));
    mpv_handle* headlessSpare = readySpareMpvCore();
    Player taker;
    EXPECT_EQ(taker.core()->handle(), headlessSpare);
    EXPECT_EQ(mpvProperty(taker, "vo"), "null");
    EXPECT_TRUE(waitFor([&] {
        mpv_handle* next = readySpareMpvCore();
        return next && next != headlessSpare;
    }));

    // None is kept or made once discarded.
    discardSpareMpvCore();
    EXPECT_EQ(readySpareMpvCore(), nullptr);
    Player later;
    EXPECT_FALSE(later.isDisposed());
    EXPECT_EQ(readySpareMpvCore(), nullptr);
}

// A sound output that cannot open is given up for the core's null output once, not tried again on
// every file: each try of an output that is not there cost a channel change up to 150 ms.
TEST_F(PlayerTest, DrawingCoreTriesASoundOutputThatFailsOnlyOnce) {
    QTemporaryDir nowhere;
    MpvCore core(makeMpvCore(false));
    ASSERT_NE(core.handle(), nullptr);
    // Gone before the core: the core's end waits for every client of it.
    const std::unique_ptr<mpv_handle, void (*)(mpv_handle*)> client(
        mpv().create_client(core.handle(), "sound-watch"), [](mpv_handle* h) { mpv().destroy(h); });
    mpv_handle* watch = client.get();
    mpv().request_log_messages(watch, "v");
    // Plays without a render context; the sound goes to a file that cannot be made, which fails
    // alike on every machine.
    const QByteArray unwritable = nowhere.filePath("missing/sound.wav").toUtf8();
    for (const std::pair<const char*, QByteArray>& option :
         {std::pair<const char*, QByteArray>{"vo", "null"},
          {"ao", "pcm"},
          {"ao-pcm-file", unwritable}}) {
        const char* set[] = {"set", option.first, option.second.constData(), nullptr};
        ASSERT_GE(mpv().command(core.handle(), set), 0) << option.first;
    }
    int tries[2] = {0, 0}; // outputs tried for each file
    const QByteArray file = movie_.toUtf8();
    for (int round = 0; round < 2; ++round) {
        const char* load[] = {"loadfile", file.constData(), "replace", nullptr};
        ASSERT_GE(mpv().command(core.handle(), load), 0);
        QDeadlineTimer deadline(20000);
        bool started = false;
        while (!started && !deadline.hasExpired()) {
            const mpv_event* e = mpv().wait_event(watch, 0.2);
            if (e->event_id == MPV_EVENT_LOG_MESSAGE) {
                const auto* m = static_cast<const mpv_event_log_message*>(e->data);
                tries[round] += std::strcmp(m->prefix, "ao") == 0 &&
                                std::strncmp(m->text, "Trying audio driver", 19) == 0;
            }
            // The file before ends when this one replaces it, which is no failure.
            if (e->event_id == MPV_EVENT_END_FILE) {
                ASSERT_NE(static_cast<const mpv_event_end_file*>(e->data)->reason,
                          MPV_END_FILE_REASON_ERROR)
                    << "round " << round;
            }
            started = e->event_id == MPV_EVENT_PLAYBACK_RESTART;
        }
        ASSERT_TRUE(started) << "round " << round;
        char* ao = mpv().get_property_string(core.handle(), "current-ao");
        EXPECT_STREQ(ao, "null") << "round " << round;
        mpv().free(ao);
    }
    EXPECT_EQ(tries[0], 2); // the file, then the null output
    EXPECT_EQ(tries[1], 0); // the null output kept
}

} // namespace

// Addresses from a playlist that are not network streams never reach the engine, and what the
// engine itself opens is held to the same protocols.
TEST_F(PlayerTest, RefusesAddressesThatAreNotNetworkStreams) {
    Player::setLocalFilesAllowed(false);
    Player p;
    // Pointers to members send both ways of opening through the same four addresses, eight
    // attempts in all on one player.
    const std::pair<const char*, void (Player::*)(const QString&)> ways[] = {
        {"openUrl", &Player::openUrl}, {"openLive", &Player::openLive}};
    for (const auto& [way, open] : ways)
        for (const QString& uri :
             {QStringLiteral("file://") + movie_, movie_, QStringLiteral("av://lavfi:testsrc"),
              QStringLiteral("edl://") + movie_ + QStringLiteral(",0,5")}) {
            SCOPED_TRACE(way);
            QSignalSpy errors(&p, &Player::errorOccurred);
            (p.*open)(uri);
            // Checked before the event loop runs, so the refusal has to be reported within the
            // call itself, and exactly once.
            EXPECT_EQ(errors.count(), 1) << uri.toStdString();
            EXPECT_TRUE(p.errorText().contains("is not a network address")) << uri.toStdString();
            // Gives the engine time to begin, had the address reached it. The empty path
            // afterwards shows that nothing was loaded.
            QTest::qWait(300);
            EXPECT_FALSE(p.isPlaying()) << uri.toStdString();
            EXPECT_EQ(mpvProperty(p, "path"), "") << uri.toStdString();
        }
    EXPECT_TRUE(mpvProperty(p, "stream-lavf-o").contains("protocol_whitelist=http,https,"))
        << mpvProperty(p, "stream-lavf-o").toStdString();
    // The switch holds for the whole process and other tests play from disk. The checks above use
    // EXPECT and not ASSERT, so a failed one still lets this line run.
    Player::setLocalFilesAllowed(true);
}
