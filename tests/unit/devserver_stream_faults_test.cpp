// The stand-in server's stream faults over plain HTTP: a live stream closed or silenced part-way,
// a file cut after its first seconds, HLS segments lost one in N, refusals for a while, each given
// per request or armed by rule, and each counted in /admin/requests; an account's connection
// limit kept as panels keep it.

#include "support/devserver_process.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrlQuery>
#include <future>
#include <gtest/gtest.h>

using lumora::test::DevServerProcess;
using lumora::test::httpGet;
using lumora::test::HttpReply;

namespace {

class StreamFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DevServerProcess::mediaReady()) << "demo media missing: run scripts/make-media "
                                                    << DevServerProcess::mediaDir().toStdString();
        ASSERT_TRUE(server.start({"--live-burst-seconds", "1"})) << server.error().toStdString();
    }
    HttpReply get(const QString& path, int timeoutMs = 20000, qint64 stopAfter = -1) {
        return httpGet(server.url(path), timeoutMs, stopAfter);
    }
    DevServerProcess server;
};

} // namespace

TEST_F(StreamFaultsTest, LiveStreamClosesOrFallsSilentPartWay) {
    // Closed after 2 s: the transfer ends by itself, well before the client's limit.
    QElapsedTimer clock;
    clock.start();
    const HttpReply dropped = get("/live/demo/demo/101.ts?drop_after_s=2", 15000);
    EXPECT_EQ(dropped.status, 200);
    EXPECT_GT(dropped.body.size(), 188 * 100);
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(server.faultCount("/live/demo/demo/101.ts", "drop_after_s"), 1);

    // Silent for 3 s after 1 s: in 3.5 s the client gets little more than the first second.
    const HttpReply stalled =
        get("/live/demo/demo/103.ts?stall_after_s=1&stall_ms=3000", 3500, 100 * 1000 * 1000);
    const HttpReply flowing = get("/live/demo/demo/104.ts", 3500, 100 * 1000 * 1000);
    EXPECT_GT(stalled.body.size(), 0);
    EXPECT_LT(stalled.body.size() * 2, flowing.body.size());
    EXPECT_EQ(server.faultCount("/live/demo/demo/103.ts", "stall_after_s"), 1);
}

TEST_F(StreamFaultsTest, FileIsCutAfterItsFirstSecondsOfPlay) {
    const HttpReply whole = get("/movie/demo/demo/2003.mp4"); // 60 s
    ASSERT_EQ(whole.status, 200);
    const HttpReply cut = get("/movie/demo/demo/2003.mp4?drop_after_s=15");
    // A quarter of the film's bytes, then the connection closes (the client sees a short body).
    EXPECT_NEAR(double(cut.body.size()) / whole.body.size(), 0.25, 0.02);
    EXPECT_TRUE(whole.body.startsWith(cut.body));
}

TEST_F(StreamFaultsTest, HlsLosesOneSegmentInN) {
    const HttpReply list = get("/live/demo/demo/105.m3u8?segment_404_every=3");
    ASSERT_EQ(list.status, 200);
    QStringList segments;
    for (const QByteArray& line : list.body.split('\n'))
        if (line.startsWith("/hls/"))
            segments << QString::fromUtf8(line);
    ASSERT_FALSE(segments.isEmpty());
    int lost = 0;
    for (const QString& segment : segments) {
        SCOPED_TRACE(segment.toStdString());
        // The list carries the fault to the segments it names.
        EXPECT_TRUE(segment.endsWith("?segment_404_every=3"));
        const qint64 sequence = segment.section('/', -1).section('.', 0, 0).toLongLong();
        const HttpReply answer = get(segment);
        EXPECT_EQ(answer.status, sequence % 3 == 0 ? 404 : 200);
        lost += answer.status == 404;
        const QString path = segment.section('?', 0, 0);
        EXPECT_EQ(server.faultCount(path, "segment_404_every"), sequence % 3 == 0 ? 1 : 0);
    }
    EXPECT_GT(lost, 0);
}

TEST_F(StreamFaultsTest, RefusedForAWhileThenServed) {
    // Per request: the time runs from the first refused request for that path.
    EXPECT_EQ(get("/live/demo/demo/106.ts?refuse_for_s=2", 5000, 188).status, 503);
    EXPECT_EQ(get("/live/demo/demo/106.ts?refuse_for_s=2", 5000, 188).status, 503);
    QThread::msleep(2100);
    EXPECT_EQ(get("/live/demo/demo/106.ts?refuse_for_s=2", 5000, 188).status, 200);
    EXPECT_EQ(server.faultCount("/live/demo/demo/106.ts", "refuse_for_s"), 2);

    // By rule, for the app's own address; other channels are served meanwhile.
    ASSERT_TRUE(server.armStreamFault("/live/demo/demo/107.ts", "refuse_for_s=2"));
    EXPECT_EQ(get("/live/demo/demo/107.ts", 5000, 188).status, 503);
    EXPECT_EQ(get("/live/demo/demo/108.ts", 5000, 188).status, 200);
    QThread::msleep(2100);
    EXPECT_EQ(get("/live/demo/demo/107.ts", 5000, 188).status, 200);
    EXPECT_EQ(server.faultCount("/live/demo/demo/107.ts", "refuse_for_s"), 1);
    EXPECT_EQ(server.requestCount("/live/demo/demo/107.ts"), 2);
}

TEST_F(StreamFaultsTest, MalformedFaultRulesAreRefused) {
    for (const QString query : {"drop_after_s=0", "drop_after_s=x", "refuse_for_s=-3",
                                "segment_404_every=", "fault=nonsense"}) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_FALSE(server.armStreamFault("/live/", query));
    }
}

namespace {

int activeConnections(DevServerProcess& server) {
    const HttpReply login = httpGet(server.url("/player_api.php?username=demo&password=demo"));
    const QJsonObject user =
        QJsonDocument::fromJson(login.body).object().value("user_info").toObject();
    return user.value("active_cons").toString().toInt();
}

} // namespace

TEST_F(StreamFaultsTest, AccountConnectionLimitAsPanelsKeepIt) {
    const QString first = "/live/demo/demo/101.ts";
    const QString second = "/live/demo/demo/102.ts";
    // Not watched: streams are counted, never limited (demo may hold one).
    auto open = std::async(std::launch::async, [&] { return get(first, 6000); });
    QElapsedTimer clock;
    clock.start();
    while (activeConnections(server) != 1 && clock.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_EQ(activeConnections(server), 1);
    EXPECT_EQ(get(second, 3000, 188 * 10).status, 200);
    EXPECT_GE(open.get().body.size(), 188 * 100); // ran to the client's own limit

    // Watched, room left by other devices: the account's older stream makes room for the newer.
    ASSERT_TRUE(server.limitConnections("demo", 0));
    clock.restart();
    auto older = std::async(std::launch::async, [&] { return get(first, 15000); });
    while (activeConnections(server) != 1 && clock.elapsed() < 5000)
        QThread::msleep(50);
    const HttpReply newer = get(second, 5000, 188 * 100);
    EXPECT_EQ(newer.status, 200);
    EXPECT_GE(newer.body.size(), 188 * 100);
    const HttpReply closed = older.get();
    EXPECT_EQ(closed.status, 200);
    EXPECT_LT(clock.elapsed(), 12000); // closed by the server, not at the client's limit
    EXPECT_EQ(server.faultCount(second, "closed_for_newer"), 1);

    // Another device takes the one connection: the stream here is closed, every further stream
    // request is refused with a plain 403 that gives no reason, HLS too, and the login answer
    // counts that device.
    clock.restart();
    auto taken = std::async(std::launch::async, [&] { return get(first, 15000); });
    while (activeConnections(server) != 1 && clock.elapsed() < 5000)
        QThread::msleep(50);
    ASSERT_TRUE(server.limitConnections("demo", 1));
    EXPECT_EQ(taken.get().status, 200);
    EXPECT_LT(clock.elapsed(), 12000);
    for (const QString path :
         {first, QString("/live/demo/demo/103.m3u8"), QString("/movie/demo/demo/2003.mp4")}) {
        SCOPED_TRACE(path.toStdString());
        const HttpReply refused = get(path, 5000, 188);
        EXPECT_EQ(refused.status, 403);
        EXPECT_FALSE(refused.body.toLower().contains("connection")) << refused.body.toStdString();
        EXPECT_EQ(server.faultCount(path, "max_connections"), 1);
    }
    EXPECT_EQ(activeConnections(server), 1);
    // An account with room left (vip may hold four) is not touched.
    EXPECT_EQ(get("/live/vip/vip/101.ts", 3000, 188).status, 200);

    ASSERT_TRUE(server.limitConnections(QString(), -1));
    EXPECT_EQ(get(first, 3000, 188).status, 200);
    for (const char* query : {"elsewhere=1", "username=demo", "username=demo&elsewhere=x"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(
            lumora::test::httpRequest(
                "POST", server.url(QStringLiteral("/admin/connections?") + query), QByteArray())
                .status,
            400);
    }
}
