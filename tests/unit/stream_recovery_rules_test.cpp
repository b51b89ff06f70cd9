// The recovery's rules on the events a player gives it, on its own clock and timers: a picture
// that stops is noticed after the stall limit but never while paused, a user's open starts the
// backoff afresh, a movie that keeps breaking gives up after five reopens in a minute, a refusal
// is told apart from the account's connection limit, and a live reader starved of data is
// opened again before its picture stops.

#include "player/stream_recovery.h"
#include "unit/player_test_media.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <mpv/client.h>

using namespace lumora;
using lumora::test::waitFor;

namespace {

const QString kUrl = QStringLiteral("http://127.0.0.1:9/live/u/p/1.ts");

// Plays for a moment: the picture moves.
void play(StreamRecovery& r, double from = 1) {
    r.playbackRestarted();
    r.positionChanged(from);
    r.positionChanged(from + 0.04);
}

} // namespace

TEST(StreamRecoveryRules, StoppedPictureIsNoticedAfterTheStallLimitButNotWhilePaused) {
    StreamRecovery r;
    QSignalSpy reopens(&r, &StreamRecovery::reopenRequested);
    r.opened(StreamKind::Live, kUrl);
    play(r);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return r.isReconnecting(); }, 8000));
    EXPECT_GE(clock.elapsed(), StreamRecovery::liveStallLimit.count() - 50);
    ASSERT_TRUE(waitFor([&] { return reopens.count() == 1; }, 3000));
    EXPECT_EQ(reopens.first().at(0).toString(), kUrl);
    EXPECT_LT(reopens.first().at(1).toDouble(), 0) << "a live channel goes on from now";

    // Paused by the user: however long the picture stands still, nothing is opened.
    r.opened(StreamKind::Live, kUrl);
    play(r);
    r.pausedChanged(true);
    reopens.clear();
    QTest::qWait(int(StreamRecovery::liveStallLimit.count()) + 1500);
    EXPECT_EQ(reopens.count(), 0);
    EXPECT_FALSE(r.isReconnecting());
    // Playing on, the limit counts from then.
    r.pausedChanged(false);
    ASSERT_TRUE(waitFor([&] { return r.isReconnecting(); }, 8000));
}

TEST(StreamRecoveryRules, UsersOpenStartsTheBackoffAfresh) {
    StreamRecovery r;
    QSignalSpy reopens(&r, &StreamRecovery::reopenRequested);
    r.opened(StreamKind::Live, kUrl);
    play(r);
    // Two failed tries: the next wait would be 2 s.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(r.fileEnded(true, MPV_ERROR_LOADING_FAILED));
        ASSERT_TRUE(waitFor([&] { return reopens.count() == i + 1; }, 3000));
        r.fileStarted();
    }
    // The user picks the channel again; it plays and breaks: the first wait is half a second.
    r.opened(StreamKind::Live, kUrl);
    play(r);
    EXPECT_TRUE(r.fileEnded(false, 0));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return reopens.count() == 3; }, 3000));
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_GE(clock.elapsed(), 450);
}

TEST(StreamRecoveryRules, MovieGoesOnWhereItStoppedAndGivesUpAfterFiveReopensInAMinute) {
    StreamRecovery r;
    QSignalSpy reopens(&r, &StreamRecovery::reopenRequested);
    QSignalSpy failures(&r, &StreamRecovery::failed);
    r.opened(StreamKind::File, QStringLiteral("http://127.0.0.1:9/movie/u/p/1.mkv"));
    r.durationChanged(90);
    play(r, 30);
    // Its end, near the duration, is an end; far from it, a break.
    for (int i = 0; i < StreamRecovery::fileReopensPerMinute; ++i) {
        EXPECT_TRUE(r.fileEnded(i > 0, i > 0 ? MPV_ERROR_LOADING_FAILED : 0));
        ASSERT_TRUE(waitFor([&] { return reopens.count() == i + 1; }, 12000)) << "reopen " << i;
        EXPECT_NEAR(reopens.last().at(1).toDouble(), 30.04, 0.001);
        EXPECT_TRUE(r.isReconnecting());
        r.fileStarted();
    }
    EXPECT_TRUE(r.fileEnded(true, MPV_ERROR_LOADING_FAILED));
    ASSERT_TRUE(waitFor([&] { return failures.count() == 1; }, 2000));
    EXPECT_EQ(failures.first().at(0).value<StreamFailure>(), StreamFailure::NoAnswer);
    EXPECT_FALSE(r.isReconnecting());
    QTest::qWait(1500);
    EXPECT_EQ(reopens.count(), StreamRecovery::fileReopensPerMinute);

    // A film that plays to its end is left alone.
    r.opened(StreamKind::File, QStringLiteral("http://127.0.0.1:9/movie/u/p/2.mkv"));
    r.durationChanged(90);
    play(r, 88.5);
    EXPECT_FALSE(r.fileEnded(false, 0));
    EXPECT_FALSE(r.isActive());
}

// A refused stream is asked about: the account's connection limit, when the account says it is
// reached; a refusal otherwise. Nothing is shown while the question is open, and an answer that
// comes after the user opened something else is not heeded.
TEST(StreamRecoveryRules, RefusalIsTheAccountsLimitOnlyWhenTheAccountSaysSo) {
    StreamRecovery r;
    std::function<void(bool)> answer;
    int asked = 0;
    r.setConnectionLimitCheck([&](std::function<void(bool)> done) {
        ++asked;
        answer = std::move(done);
    });
    QSignalSpy failed(&r, &StreamRecovery::failed);
    auto refuse = [&](int status) {
        r.opened(StreamKind::File, kUrl);
        r.logLine(u"ffmpeg", QStringLiteral("http: HTTP error %1 Forbidden").arg(status));
        EXPECT_TRUE(r.fileEnded(true, MPV_ERROR_LOADING_FAILED));
    };
    for (const bool reached : {true, false}) {
        SCOPED_TRACE(reached);
        failed.clear();
        refuse(403);
        ASSERT_TRUE(waitFor([&] { return answer != nullptr; }, 2000));
        EXPECT_EQ(failed.count(), 0);
        std::exchange(answer, nullptr)(reached);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(r.failure(),
                  reached ? StreamFailure::TooManyConnections : StreamFailure::Refused);
    }

    refuse(403);
    ASSERT_TRUE(waitFor([&] { return answer != nullptr; }, 2000));
    failed.clear();
    r.opened(StreamKind::Live, kUrl);
    std::exchange(answer, nullptr)(true);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(r.failure(), StreamFailure::None);

    // A lost channel is no refusal: nobody is asked.
    asked = 0;
    refuse(404);
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }, 2000));
    EXPECT_EQ(r.failure(), StreamFailure::NotFound);
    EXPECT_EQ(asked, 0);
}

// A live channel whose reader gets nothing while the picture has a moment left is opened again
// at once and quietly (no "Reconnecting…"); a resting reader never counts, and a second silence
// soon after is left to FFmpeg and the stall limit. The same silence in the archive is left alone.
TEST(StreamRecoveryRules, StarvedLiveReaderIsOpenedAgainBeforeThePictureStops) {
    StreamRecovery r;
    QSignalSpy reopens(&r, &StreamRecovery::reopenRequested);
    r.opened(StreamKind::Live, kUrl);
    r.fileStarted();
    play(r);
    r.cacheChanged(10, 1, true);
    QTest::qWait(1000);
    EXPECT_EQ(reopens.count(), 0);
    QElapsedTimer clock;
    clock.start();
    r.cacheChanged(10, 0.3, false);
    ASSERT_TRUE(waitFor([&] { return reopens.count() == 1; }, 3000));
    EXPECT_GE(clock.elapsed(), StreamRecovery::starvedLimit.count() - 50);
    EXPECT_LT(reopens.first().at(1).toDouble(), 0);
    EXPECT_TRUE(r.inBreak());
    EXPECT_FALSE(r.isReconnecting());
    r.fileStarted();
    play(r, 20);
    EXPECT_FALSE(r.inBreak());

    r.cacheChanged(22, 0.3, false);
    QTest::qWait(1500);
    EXPECT_EQ(reopens.count(), 1);

    // A starved reopen that fails is a break like any other.
    r.opened(StreamKind::Live, kUrl);
    r.fileStarted();
    play(r);
    r.cacheChanged(10, 0.2, false);
    ASSERT_TRUE(waitFor([&] { return reopens.count() == 2; }, 3000));
    r.fileStarted();
    EXPECT_TRUE(r.fileEnded(true, MPV_ERROR_LOADING_FAILED));
    ASSERT_TRUE(waitFor([&] { return r.isReconnecting(); }, 3000));

    r.opened(StreamKind::Archive, kUrl);
    r.fileStarted();
    play(r);
    r.cacheChanged(10, 0.2, false);
    QTest::qWait(1500);
    EXPECT_EQ(reopens.count(), 2);
}
