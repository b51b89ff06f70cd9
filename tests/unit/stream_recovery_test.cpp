// The headless player on the stand-in server's broken streams, over real HTTP on loopback: a
// live channel that drops, stalls or is refused for a while plays again by itself, live HLS
// goes on over lost segments, a movie goes on where its connection broke, a stream that cannot
// play says why, and a player closed during a backoff asks the server nothing more.

#include "player/mpv_library.h"
#include "player/player.h"
#include "player_test_media.h"
#include "support/media_server_suite.h"
#include "support/qstring_printer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::MediaServerSuite;
using lumora::test::waitFor;

namespace {

class StreamRecoveryTest : public MediaServerSuite {
protected:
    void TearDown() override { server_->clearFaults(); }

    static QString url(const QString& path) { return server_->url(path).toString(); }
    static QString mpvProperty(Player& p, const char* name) {
        char* v = mpv().get_property_string(p.core()->handle(), name);
        QString text = QString::fromUtf8(v ? v : "");
        mpv().free(v);
        return text;
    }
    // The position moves on by `by` from now.
    static bool advances(Player& p, std::chrono::microseconds by, int timeoutMs = 15000) {
        if (!waitFor([&] { return p.isPlaying(); }, timeoutMs))
            return false;
        const auto from = p.state().position;
        return waitFor([&] { return p.isPlaying() && p.state().position >= from + by; }, timeoutMs);
    }

    // The picture moves on by `by` in all: each new connection of the stand-in's live stream
    // starts its loop, and its times, from the beginning again, so only forward steps count.
    static bool playsOn(Player& p, std::chrono::microseconds by, int timeoutMs = 15000) {
        qint64 moved = 0;
        qint64 last = p.state().position.count();
        QMetaObject::Connection c = QObject::connect(&p, &Player::positionChanged, [&](qint64 us) {
            if (us > last && us - last < 1000000)
                moved += us - last;
            last = us;
        });
        const bool ok = waitFor([&] { return moved >= by.count(); }, timeoutMs);
        QObject::disconnect(c);
        return ok;
    }

    // The same for live HLS, whose times may be negative (the player's position holds those at
    // 0): mpv's own time-pos, read as it goes.
    static bool playsOnRaw(Player& p, double seconds, int timeoutMs = 15000) {
        double moved = 0;
        double last = mpvProperty(p, "time-pos").toDouble();
        return waitFor(
            [&] {
                bool ok = false;
                const double now = mpvProperty(p, "time-pos").toDouble(&ok);
                if (ok && now > last && now - last < 1)
                    moved += now - last;
                if (ok)
                    last = now;
                return moved >= seconds;
            },
            timeoutMs);
    }

    // What the player showed while a test ran.
    struct Watch {
        int reconnectingShown = 0;
        QStringList errors;
        int ends = 0;
        explicit Watch(Player& p) {
            QObject::connect(&p, &Player::reconnectingChanged, [this, &p] {
                if (p.isReconnecting())
                    ++reconnectingShown;
            });
            QObject::connect(&p, &Player::errorOccurred,
                             [this](const QString& message) { errors << message; });
            QObject::connect(&p, &Player::endOfFile, [this] { ++ends; });
        }
    };
};

} // namespace

// Each break of a live channel: the channel plays again from a new connection, without an error
// on screen and without anyone asking. FFmpeg mends a plain drop or stall itself; where the
// server refuses its retries, the player opens the address again behind "Reconnecting…".
TEST_F(StreamRecoveryTest, LiveChannelPlaysAgainAfterEachKindOfBreak) {
    struct Case {
        const char* why;
        QString path;
        QStringList rules; // armed over the admin endpoint, in order; "N:" counts the rule
        QString strikes;   // the fault that must have struck, by its count in /admin/requests
        bool overlay;      // "Reconnecting…" shows
    };
    const Case cases[] = {
        {"connection closed after 4 s",
         "/live/demo/demo/101.ts",
         {"drop_after_s=4"},
         "drop_after_s",
         false},
        {"silent for 20 s after 3 s",
         "/live/demo/demo/102.ts",
         {"1:stall_after_s=3&stall_ms=20000"},
         "stall_after_s",
         false},
        {"refused for 3 s, then served",
         "/live/demo/demo/103.ts",
         {"refuse_for_s=3"},
         "refuse_for_s",
         true},
        {"closed, then refused for 4 s",
         "/live/demo/demo/104.ts",
         {"1:drop_after_s=4", "refuse_for_s=4"},
         "refuse_for_s",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (const QString& rule : c.rules) {
            const int count = rule.contains(':') ? rule.section(':', 0, 0).toInt() : 0;
            ASSERT_TRUE(server_->armStreamFault(c.path, rule.section(':', -1), count));
        }
        Player p;
        Watch w(p);
        p.openLive(url(c.path));
        ASSERT_TRUE(waitFor([&] { return server_->faultCount(c.path, c.strikes) > 0; }, 20000));
        QElapsedTimer sinceStrike;
        sinceStrike.start();
        // Back: a new connection, and the position advances again on it, well before a silent
        // server would have gone on by itself. The connection first: a slow player (a sanitizer
        // build) still plays seconds it had buffered before the break.
        EXPECT_TRUE(waitFor([&] { return server_->requestCount(c.path) >= 2; }, 15000));
        ASSERT_TRUE(playsOn(p, 2s, 15000));
        EXPECT_LT(sinceStrike.elapsed(), 15000);
        if (c.overlay)
            EXPECT_GT(w.reconnectingShown, 0);
        EXPECT_FALSE(p.isReconnecting());
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join("; ").toStdString();
        EXPECT_EQ(p.failure(), StreamFailure::None);
        // The network layer's own reconnection is set for this file, beside the protocol limit.
        const QString lavf = mpvProperty(p, "stream-lavf-o");
        EXPECT_TRUE(lavf.contains("protocol_whitelist=http,https,")) << lavf.toStdString();
        EXPECT_TRUE(lavf.contains("reconnect_streamed=1")) << lavf.toStdString();
        EXPECT_EQ(mpvProperty(p, "network-timeout").toDouble(), 3.0);
        server_->clearFaults();
    }
}

// Through the admin endpoint, for the app's own addresses: a drop every few seconds is mended
// every time.
TEST_F(StreamRecoveryTest, RepeatedDropsArmedByRuleAreMendedEachTime) {
    const QString path = "/live/demo/demo/105.ts";
    ASSERT_TRUE(server_->armStreamFault(path, "drop_after_s=3"));
    Player p;
    Watch w(p);
    p.openLive(url(path));
    ASSERT_TRUE(waitFor([&] { return server_->faultCount(path, "drop_after_s") >= 3; }, 30000));
    // More than the second buffered when the third connection closed.
    ASSERT_TRUE(playsOn(p, 2500ms));
    EXPECT_GE(server_->requestCount(path), 4);
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join("; ").toStdString();
}

// Live HLS where one segment in five is lost: the player steps over it and goes on.
TEST_F(StreamRecoveryTest, LiveHlsGoesOnOverLostSegments) {
    const QString path = "/live/demo/demo/106.m3u8";
    Player p;
    Watch w(p);
    p.openLive(url(path + "?segment_404_every=5"));
    ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }, 15000));
    ASSERT_TRUE(playsOnRaw(p, 1));
    // The segments are counted under their own paths; look for the first lost one.
    const QString segments = "/hls/demo/demo/106/";
    auto lost = [&] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch() / 2000;
        int n = 0;
        for (qint64 seq = now - 12; seq <= now + 2; ++seq)
            n += std::max(0, server_->faultCount(segments + QString::number(seq) + ".ts",
                                                 "segment_404_every"));
        return n;
    };
    ASSERT_TRUE(waitFor([&] { return lost() > 0; }, 20000));
    ASSERT_TRUE(playsOnRaw(p, 4));
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join("; ").toStdString();
}

// A movie whose connection breaks and whose server refuses for a while goes on where the
// picture stopped, with the times the screen shows held meanwhile.
TEST_F(StreamRecoveryTest, MovieGoesOnWhereItsConnectionBroke) {
    const QString path = "/movie/demo/demo/2003.mp4"; // 60 s
    // The first answer breaks after 8 s of the film; FFmpeg's own retries are refused.
    ASSERT_TRUE(server_->armStreamFault(path, "drop_after_s=8", 1));
    ASSERT_TRUE(server_->armStreamFault(path, "refuse_for_s=3"));
    Player p;
    Watch w(p);
    double lowest = 1e9;
    double highestBeforeBreak = 0;
    bool broke = false;
    QObject::connect(&p, &Player::reconnectingChanged,
                     [&] { broke = broke || p.isReconnecting(); });
    double lastBeforeBreak = -1;
    QObject::connect(&p, &Player::positionChanged, [&](qint64 us) {
        if (broke) {
            lowest = std::min(lowest, us / 1e6);
        } else {
            highestBeforeBreak = std::max(highestBeforeBreak, us / 1e6);
            lastBeforeBreak = us / 1e6;
        }
    });
    p.openUrl(url(path));
    ASSERT_TRUE(waitFor([&] { return broke; }, 30000));
    EXPECT_NEAR(p.durationSeconds(), 60, 1) << "the duration is held through the break";
    ASSERT_TRUE(waitFor([&] { return !p.isReconnecting(); }, 15000));
    ASSERT_TRUE(advances(p, 1s));
    EXPECT_GT(highestBeforeBreak, 6.5);
    EXPECT_LT(highestBeforeBreak, 9.0);
    EXPECT_GE(lowest, highestBeforeBreak - 1.0) << "went on where it broke, not from the start";
    EXPECT_EQ(lastBeforeBreak, highestBeforeBreak) << "the position never fell back to 0";
    EXPECT_GE(server_->faultCount(path, "refuse_for_s"), 1);
    EXPECT_EQ(w.ends, 0) << "a break is no end of the film";
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join("; ").toStdString();
}

// What the user reads under the no-signal picture when a stream cannot play. A first answer that
// says why shows at once; "Reconnecting…" would only hide it.
TEST_F(StreamRecoveryTest, StreamsThatCannotPlaySayWhy) {
    const std::tuple<const char*, QString, StreamFailure> cases[] = {
        {"403", "/live/expired/expired/101.ts", StreamFailure::Refused},
        {"404", "/live/demo/demo/99999.ts", StreamFailure::NotFound},
        {"not media", "/health", StreamFailure::NotSupported},
    };
    for (const auto& [why, path, expected] : cases) {
        SCOPED_TRACE(why);
        Player p;
        Watch w(p);
        p.openLive(url(path));
        ASSERT_TRUE(waitFor([&] { return !w.errors.isEmpty(); }, 15000));
        EXPECT_EQ(p.failure(), expected);
        EXPECT_EQ(w.errors.first(), failureEnglishText(expected));
        EXPECT_EQ(w.reconnectingShown, 0);
        EXPECT_FALSE(p.isBuffering());
    }
}

// A server that does not answer at all: "Reconnecting…" for 30 s, then the reason, and the tries
// go on every 15 s while the player is open.
TEST_F(StreamRecoveryTest, NoAnswerShowsReconnectingThenTheReasonAfterThirtySeconds) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nobody listens there now: every connection is refused
    Player p;
    Watch w(p);
    QElapsedTimer clock;
    clock.start();
    p.openLive(QStringLiteral("http://127.0.0.1:%1/live/x/y/1.ts").arg(port));
    ASSERT_TRUE(waitFor([&] { return p.isReconnecting(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return !w.errors.isEmpty(); }, 40000));
    EXPECT_GE(clock.elapsed(), 29000);
    EXPECT_FALSE(p.isReconnecting());
    EXPECT_EQ(p.failure(), StreamFailure::NoAnswer);
    EXPECT_EQ(w.errors.first(), "The server did not answer");
    EXPECT_EQ(w.errors.size(), 1) << "the later tries go on quietly";
}

// Closing during a backoff: the attempt that was due never reaches the server.
TEST_F(StreamRecoveryTest, DisposedPlayerMakesNoFurtherAttempt) {
    const QString path = "/live/demo/demo/107.ts";
    ASSERT_TRUE(server_->armStreamFault(path, "refuse_for_s=60"));
    auto p = std::make_unique<Player>();
    p->openLive(url(path));
    // Refused at 0, then tried again after 0.5 s: the next try is due a second later.
    ASSERT_TRUE(waitFor([&] { return server_->requestCount(path) >= 2; }, 10000));
    p->dispose();
    const int asked = server_->requestCount(path);
    QTest::qWait(5000); // the tries at +1 s and +2 s would have come
    EXPECT_EQ(server_->requestCount(path), asked);
}
