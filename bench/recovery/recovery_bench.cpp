// recovery-bench: the picture's interruptions on broken streams of the stand-in server, for
// Lumora's player (headless, null outputs) and for `mpv --no-config` given the same network
// options, side by side in one run. See README.md.

#include "bench/common/bench_devserver.h"
#include "bench/common/event_wait.h"
#include "player/mpv_library.h"
#include "player/player.h"
#include "player/stream_recovery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace lumora;

namespace {

// Gaps between successive new positions longer than this are interruptions (a frame is 40 ms).
constexpr double kGapMs = 250;

// What one measured run yields, in the same shape for both players. `ms` keeps the interruptions
// in order of arrival; runMpv may append a -1, which no real gap can equal since those exceed
// kGapMs, and print() reads it as a sign that mpv exited.
struct Gaps {
    std::vector<double> ms;
    double longestStep = 0; // the longest wait for a new position, interruption or not
    // Takes the upper middle of an even count: 300, 500, 700 and 900 give index 2, so 700. It
    // sorts a copy, which leaves `ms` in order of arrival. With no entries the result is -1.
    double median() const {
        if (ms.empty())
            return -1;
        auto v = ms;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double max() const { return ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
};

// Notes the wall time of every new position and the gaps between them.
struct GapMeter {
    // Runs on from construction and is not restarted between measurements, as only differences
    // between its readings count.
    QElapsedTimer clock;
    // Wall time of the previous position in ms; -1 means there is none, so the next position
    // starts a series without closing a gap.
    double last = -1;
    Gaps gaps;
    GapMeter() { clock.start(); }
    // With positions at 1000, 1040 and 1400 ms, the step of 40 only feeds longestStep, while the
    // step of 360 also goes into `ms`. A gap is entered when the position that ends it arrives, so
    // a run needs some time after the last break for that break to show.
    void position() {
        const double now = clock.nsecsElapsed() / 1e6;
        if (last >= 0 && now - last > kGapMs)
            gaps.ms.push_back(now - last);
        if (last >= 0)
            gaps.longestStep = std::max(gaps.longestStep, now - last);
        last = now;
    }
};

// Gives mpv the same reconnect behaviour as Lumora's player, so that the comparison is about the
// players and not their settings. Empty when the option is not in the list.
QString networkOptionsArgument() {
    // The stream-lavf-o value Lumora sets per file, without the protocol limit (which only
    // narrows what may open).
    for (const auto& [name, value] : StreamRecovery::networkOptions())
        if (name == "stream-lavf-o")
            return QString::fromUtf8(value).section("],", 1);
    return {};
}

// Every change of the player's time-pos as a second client on its core sees it, raw (the
// player's own position holds negative times of a live HLS stream at 0).
class FrameWatch {
public:
    explicit FrameWatch(const MpvCorePtr& core)
        : handle_(mpv().create_client(core->handle(), "recovery-bench")) {
        mpv().observe_property(handle_, 1, "time-pos", MPV_FORMAT_DOUBLE);
        // Started in the body, not in the initializer list: run() uses stop_, mutex_ and meter_,
        // which are declared after thread_ and so would not be constructed yet.
        thread_ = std::thread([this] { run(); });
    }
    // The player's dispose waits for this client to go, which it does on mpv's shutdown event.
    ~FrameWatch() {
        // run() wakes at least every 50 ms to look at this flag, so the join is short. If the
        // player was disposed first, the thread has already left its loop and the join returns at
        // once.
        stop_ = true;
        thread_.join();
    }
    // Starts measuring from now.
    void reset() {
        // The watcher thread writes to meter_ meanwhile. Clearing `last` as well as the gaps keeps
        // the wait that began before the reset out of the new measurement.
        std::lock_guard lock(mutex_);
        meter_.last = -1;
        meter_.gaps = {};
    }
    Gaps gaps() {
        std::lock_guard lock(mutex_);
        return meter_.gaps;
    }

private:
    void run() {
        // A value no position takes, so the first one reported counts as new.
        double last = 1e300;
        while (!stop_) {
            mpv_event* e = mpv().wait_event(handle_, 0.05);
            if (e->event_id == MPV_EVENT_SHUTDOWN)
                break;
            if (e->event_id != MPV_EVENT_PROPERTY_CHANGE)
                continue;
            const auto* p = static_cast<const mpv_event_property*>(e->data);
            // While the property is unavailable, as before the file is loaded, mpv sends the event
            // with no format and no data; reading a double from it would dereference null.
            if (p->format != MPV_FORMAT_DOUBLE)
                continue;
            const double v = *static_cast<const double*>(p->data);
            // Only a changed value counts as progress of the picture. A jump backwards is a change
            // too, which matters when a reconnected stream starts its times again.
            if (v == last)
                continue;
            last = v;
            std::lock_guard lock(mutex_);
            meter_.position();
        }
        // The handle is destroyed on the thread that waits on it, so no wait_event can be running
        // on it at that moment.
        mpv().destroy(handle_);
    }

    mpv_handle* handle_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    GapMeter meter_;
};

// Measures `seconds` of a live channel after playback has begun; the wait for the start is cut off
// at 15 s and measuring goes ahead either way.
Gaps runLumora(const QString& url, int seconds) {
    Player p(Player::Options{.headless = true});
    FrameWatch frames(p.core());
    p.openLive(url);
    bench::runUntil([&] { return p.isPlaying(); }, 15000);
    // Start-up is left out: positions seen so far and the wait before them are dropped.
    frames.reset();
    bench::runFor(seconds * 1000);
    // Copied before dispose, whose shutdown event ends the watcher thread.
    const Gaps gaps = frames.gaps();
    p.dispose();
    return gaps;
}

// mpv over its JSON IPC: every change of time-pos, with the same network options.
Gaps runMpv(const QString& mpv, const QString& url, int seconds) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("ipc");
    QProcess process;
    // With --idle=no mpv exits once it has nothing left to play, which the `ended` check below
    // relies on.
    process.start(mpv, {"--no-config", "--vo=null", "--ao=null", "--really-quiet", "--idle=no",
                        "--input-ipc-server=" + socket,
                        "--stream-lavf-o=" + networkOptionsArgument(), "--network-timeout=3", url});
    QLocalSocket ipc;
    // mpv creates the socket some time after its launch, so connecting is retried until it
    // succeeds or 10 s are over.
    bench::runUntil(
        [&] {
            ipc.connectToServer(socket);
            return ipc.waitForConnected(50);
        },
        10000, 50);
    GapMeter meter;
    bool playing = false;
    QByteArray pending;
    QObject::connect(&ipc, &QLocalSocket::readyRead, [&] {
        pending += ipc.readAll();
        int nl;
        // A read may end in the middle of a message; the unfinished rest stays in `pending` until
        // its newline comes.
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QJsonObject o = QJsonDocument::fromJson(pending.left(nl)).object();
            pending.remove(0, nl + 1);
            // Replies to commands carry no such event, and an unavailable time-pos has no number
            // as data; neither is a position.
            if (o.value("event") == "property-change" && o.value("data").isDouble()) {
                if (!playing) {
                    playing = true;
                    meter.last = -1;
                }
                meter.position();
            }
        }
    });
    // The newline ends the command for mpv's IPC. It stands in a literal of its own because a raw
    // string would keep the backslash as text.
    ipc.write(R"({"command":["observe_property",1,"time-pos"]})"
              "\n");
    bench::runUntil([&] { return playing; }, 15000);
    // The counterpart of FrameWatch::reset. No lock is needed, as the readyRead handler runs in
    // this thread's event loop.
    meter.gaps = {};
    meter.last = -1;
    bench::runFor(seconds * 1000);
    // Read before kill(), after which the process would be stopped in any case.
    const bool ended = process.state() == QProcess::NotRunning;
    process.kill();
    process.waitForFinished(3000);
    // An mpv that exited sends no further position, so its last break would otherwise leave no
    // trace in the gaps.
    if (ended)
        meter.gaps.ms.push_back(-1); // marks that mpv ended on its own
    return meter.gaps;
}

void print(const char* what, const Gaps& g) {
    // The marker is not an interruption and is taken off the count: 300, 900 and -1 print as 2
    // interruptions, the longest 900 ms, with the note at the end.
    const bool ended = std::find(g.ms.begin(), g.ms.end(), -1.0) != g.ms.end();
    std::printf("  %-34s interruptions %2zu  median %7.0f ms  longest %7.0f ms  (longest step "
                "between positions %5.0f ms)%s\n",
                what, g.ms.size() - (ended ? 1 : 0), g.median(), g.max(), g.longestStep,
                ended ? "  (ended: no picture after the break)" : "");
}

// Posts an empty body and waits for the answer, so a fault is set before the caller opens the
// stream. True only for status 201; with no answer within 5 s the status reads as 0 and the result
// is false.
bool post(QNetworkAccessManager& net, const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    request.setRawHeader("X-Lumora-Admin", "bench"); // the stand-in's admin endpoints ask for it
    QNetworkReply* r = net.post(request, QByteArray());
    bench::runUntil([&] { return r->isFinished(); }, 5000);
    const bool ok = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201;
    r->deleteLater();
    return ok;
}

// User plus system time of this process with all its threads, libmpv's included. Child processes
// such as the mpv program are not in it.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"drops", "drops of the live stream to measure (one every 10 s)", "N", "20"});
    cli.addOption({"mpv", "the mpv program", "PATH", "mpv"});
    cli.addOption({"cases", "the cases to run, of drop,stall,hls,movie,cpu", "LIST",
                   "drop,stall,hls,movie,cpu"});
    cli.process(app);
    const QStringList cases = cli.value("cases").split(',');
    const int drops = cli.value("drops").toInt();
    const QString mpv = cli.value("mpv");

    bench::BenchDevServer server;
    if (!server.start(BENCH_DEVSERVER, {"--media", BENCH_MEDIA_DIR})) {
        std::fprintf(stderr, "recovery-bench: the stand-in server did not start\n");
        return 1;
    }
    const QString base = server.base;
    std::printf("recovery-bench against %s; an interruption is a gap of more than %.0f ms "
                "between new positions\n",
                qPrintable(base), kGapMs);

    if (cases.contains("drop")) {
        std::printf("live TS dropped every 10 s, %d drops (drop_after_s=10):\n", drops);
        // 20 drops make 202 s: the 2 s on top leave time for the picture to return after the last
        // drop, without which that gap would not be entered.
        print("Lumora", runLumora(base + "/live/demo/demo/101.ts?drop_after_s=10", drops * 10 + 2));
        print("mpv --no-config, same options",
              runMpv(mpv, base + "/live/demo/demo/102.ts?drop_after_s=10", drops * 10 + 2));
    }
    if (cases.contains("stall")) {

        std::printf("live TS stalling 10 s after each 6 s (stall limit %lld ms):\n",
                    static_cast<long long>(StreamRecovery::liveStallLimit.count()));
        print("Lumora",
              runLumora(base + "/live/demo/demo/103.ts?stall_after_s=6&stall_ms=10000", 60));
        print("mpv --no-config, same options",
              runMpv(mpv, base + "/live/demo/demo/104.ts?stall_after_s=6&stall_ms=10000", 60));
    }
    if (cases.contains("hls")) {

        std::printf("live HLS, one segment in five answering 404 (segments of 2 s):\n");
        print("Lumora", runLumora(base + "/live/demo/demo/105.m3u8?segment_404_every=5", 60));
        print("mpv --no-config, same options",
              runMpv(mpv, base + "/live/demo/demo/106.m3u8?segment_404_every=5", 60));
    }

    QNetworkAccessManager net;
    if (cases.contains("movie")) {
        // The movie's answer breaks after 30 s of the film, and FFmpeg's retries are refused.
        const QString path = "/movie/demo/demo/2003.mp4";
        // Both faults have to be in place before openUrl below, so that the first answer already
        // breaks and the retries after it meet the refusal.
        post(net, base + "/admin/faults?path=" + path + "&drop_after_s=30&count=1");
        post(net, base + "/admin/faults?path=" + path + "&refuse_for_s=3");
        Player p(Player::Options{.headless = true});
        QElapsedTimer clock;
        double brokeAt = -1, before = 0, after = -1, backAt = -1;
        // Only the first break is noted, with the film position held at that moment; brokeAt stays
        // -1 until then.
        QObject::connect(&p, &Player::reconnectingChanged, [&] {
            if (p.isReconnecting() && brokeAt < 0) {
                brokeAt = clock.elapsed();
                before = p.positionSeconds();
            }
        });
        // The first position after the break with reconnecting over marks the return. Positions
        // come in microseconds: 31200000 is 31.2 s of the film.
        QObject::connect(&p, &Player::positionChanged, [&](qint64 us) {
            if (brokeAt >= 0 && backAt < 0 && !p.isReconnecting()) {
                backAt = clock.elapsed();
                after = us / 1e6;
            }
        });
        clock.start();
        p.openUrl(base + path);
        bench::runUntil([&] { return backAt >= 0; }, 90000);
        std::printf("movie dropped at 30 s of the film, then refused for 3 s:\n");
        std::printf("  %-34s stopped at %.2f s, went on at %.2f s, %.0f ms after the break "
                    "was seen\n",
                    "Lumora", before, after, backAt - brokeAt);
    }
    if (cases.contains("cpu")) {
        // Reconnecting for a minute: the server refuses the channel throughout.
        Player p(Player::Options{.headless = true});
        int attempts = 0;
        const QString path = "/live/demo/demo/107.ts";
        // 600 s of refusal outlast the 60 s measured, so the channel does not come back during the
        // run.
        post(net, base + "/admin/faults?path=" + path + "&refuse_for_s=600");
        // Taken after the player is created, which keeps its set-up out of the figure. As an
        // example, 0.6 s of CPU over 60 s print as 1.00 % of one core.
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        p.openLive(base + path);
        bench::runFor(60000);
        const double cpu = cpuSeconds() - cpu0;
        (void)attempts;
        std::printf("a minute of reconnecting to a refused channel:\n");
        std::printf("  %-34s CPU %.2f s in %.1f s: %.2f %% of one core (bench process)\n", "Lumora",
                    cpu, wall.elapsed() / 1000.0, 100.0 * cpu / (wall.elapsed() / 1000.0));
    }
    return 0;
}
