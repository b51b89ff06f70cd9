// playback-bench [--rounds N] [--mpv PATH]
// playback-bench --cpu [--seconds S] [--rounds N] [--mpv PATH] [--only full|preview]
//                                                            (under xvfb-run, 1280x720)
//
// Starts lumora-devserver on a free loopback port and, for each stream (live TS, live HLS, an
// MKV movie), alternates Lumora's headless player and the mpv command line (--vo=null
// --ao=null, no config) on the same URL. Two moments are timed from the start of the player
// (creation of Lumora's player object / launch of the mpv process):
//   first frame  - the first decoded video frame reached the video output
//                  (mpv: "VO: [null] ..." line; Lumora: MPV_EVENT_VIDEO_RECONFIG)
//   playing      - playback started after the first frame
//                  (mpv: "playback restart complete"; Lumora: the player's playing event)
// Each is also timed from the open of the stream, which leaves out process start-up and player
// creation (mpv: its own clock, --msg-time, from "Done loading scripts.", where it starts on the
// file; Lumora: from the openUrl call). Printed as median and 90th percentile per stream, with
// the ratios Lumora / mpv.
//
// --cpu compares instead the CPU spent drawing: the app (this program started again with
// --cpu-app, the real Main.qml) playing the live TS in full screen and in the live preview, and
// the mpv command line with its GPU output in a window of the same size (cpu_comparison.h);
// --only full or --only preview measures one of the two.

#include "../common/bench_devserver.h"
#include "../common/mpv_command_line.h"
#include "cpu_app.h"
#include "cpu_comparison.h"
#include "platform/small_object_heap.h"
#include "player/mpv_library.h"
#include "player/player.h"
#include "player/view/scene_graph_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

struct Sample {
    double firstFrameMs = -1; // from player start
    double playingMs = -1;
    double openFrameMs = -1; // from the open of the stream
    double openPlayingMs = -1;
};

struct Stats {
    std::vector<double> firstFrame, playing, openFrame, openPlaying;
    int failures = 0;
    void add(const std::optional<Sample>& s) {
        if (!s || s->firstFrameMs < 0 || s->playingMs < 0 || s->openFrameMs < 0 ||
            s->openPlayingMs < 0) {
            ++failures;
            return;
        }
        firstFrame.push_back(s->firstFrameMs);
        playing.push_back(s->playingMs);
        openFrame.push_back(s->openFrameMs);
        openPlaying.push_back(s->openPlayingMs);
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5));
    return v[i];
}

// Lumora: a fresh headless player per round, like a screen opening; live channels open as the
// live screen opens them.
std::optional<Sample> runLumora(const QString& url, bool live) {
    QElapsedTimer clock;
    clock.start();
    Player player(Player::Options{.headless = true});
    if (player.isDisposed())
        return std::nullopt;
    // A second client on the same core sees the video output's reconfiguration without touching
    // the player's own event queue.
    mpv_handle* watcher = mpv().create_client(player.core()->handle(), "bench");
    std::atomic<qint64> firstFrameNs{-1};
    std::atomic<bool> stop{false};
    std::thread watch([&] {
        while (!stop) {
            mpv_event* e = mpv().wait_event(watcher, 0.05);
            if (e->event_id == MPV_EVENT_VIDEO_RECONFIG && firstFrameNs < 0)
                firstFrameNs = clock.nsecsElapsed();
            if (e->event_id == MPV_EVENT_SHUTDOWN)
                break;
        }
    });
    Sample s;
    QEventLoop loop;
    QObject::connect(&player, &Player::playingChanged, &loop, [&](bool playing) {
        if (playing && s.playingMs < 0) {
            s.playingMs = clock.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });
    QObject::connect(&player, &Player::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    const double openMs = clock.nsecsElapsed() / 1e6;
    if (live)
        player.openLive(url);
    else
        player.openUrl(url);
    loop.exec();
    stop = true;
    watch.join();
    mpv().destroy(watcher);
    if (firstFrameNs >= 0) {
        s.firstFrameMs = firstFrameNs / 1e6;
        s.openFrameMs = s.firstFrameMs - openMs;
    }
    if (s.playingMs >= 0)
        s.openPlayingMs = s.playingMs - openMs;
    return s;
}

// The mpv command line, timed from its launch by the lines it prints.
std::optional<Sample> runMpv(const QString& mpv, const QString& url) {
    const bench::MpvCommandLineRun run = bench::runMpvCommandLine(mpv, url);
    Sample s;
    s.firstFrameMs = run.firstFrameWall;
    s.playingMs = run.playingWall;
    s.openFrameMs = run.openToFrame();
    s.openPlayingMs = run.openToPlaying();
    return s;
}

} // namespace

namespace {

// The app side of --cpu: a GUI process of its own, made as the app's main() makes it.
int appForCpu(int argc, char** argv) {
    configureSmallObjectHeap();
    configureSceneGraph();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    const int form = args.indexOf(QStringLiteral("--cpu-app"));
    const int base = args.indexOf(QStringLiteral("--base"));
    if (form < 0 || form + 1 >= args.size() || base < 0 || base + 1 >= args.size())
        return 2;
    return bench::runAppForCpu(args[base + 1], args[form + 1] == QLatin1String("full"));
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--cpu-app") == 0)
            return appForCpu(argc, argv);
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    int rounds = 10;
    int seconds = 60;
    bool cpu = false;
    QString mpv = QStringLiteral("mpv");
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--cpu")
            cpu = true;
        if (i + 1 >= args.size())
            continue;
        if (args[i] == "--rounds")
            rounds = std::max(1, args[i + 1].toInt());
        if (args[i] == "--seconds")
            seconds = std::max(1, args[i + 1].toInt());
        if (args[i] == "--mpv")
            mpv = args[i + 1];
        if (args[i] == "--only")
            only = args[i + 1];
    }
#ifdef BENCH_DEVSERVER
    const QString media = QStringLiteral(BENCH_MEDIA_DIR);
    if (!QFile::exists(QDir(media).filePath(".stamp"))) {
        std::fprintf(stderr, "playback-bench: run scripts/make-media %s first\n",
                     qPrintable(media));
        return 1;
    }
    bench::BenchDevServer server;
    if (!server.start(QStringLiteral(BENCH_DEVSERVER), {QStringLiteral("--media"), media})) {
        std::fprintf(stderr, "playback-bench: lumora-devserver did not start\n");
        return 1;
    }
#else
    std::fprintf(stderr, "playback-bench: built without lumora-devserver\n");
    return 1;
#endif
    if (cpu) {
        return bench::runCpuComparison(
            {.self = QCoreApplication::applicationFilePath(),
             .base = server.base,
             .mpv = mpv,
             .seconds = seconds,
             .rounds = args.contains(QStringLiteral("--rounds")) ? rounds : 1,
             .full = only != QLatin1String("preview"),
             .preview = only != QLatin1String("full")});
    }
    QProcess version;
    version.start(mpv, {"--version"});
    version.waitForFinished(5000);
    const QString mpvVersion =
        QString::fromUtf8(version.readAllStandardOutput()).section('\n', 0, 0);

    std::printf("playback-bench: %d rounds per stream, alternating; times in ms\n", rounds);
    std::printf("  mpv command line: %s (--no-config --vo=null --ao=null)\n",
                qPrintable(mpvVersion));
    const lumora::MpvLibrary* libmpv = lumora::loadMpv();
    if (!libmpv) {
        std::fprintf(stderr, "playback-bench: %s\n", qPrintable(lumora::mpvLoadError()));
        return 1;
    }
    std::printf("  Lumora: headless player (null video and audio outputs), libmpv %lu.%lu\n\n",
                libmpv->client_api_version() >> 16, libmpv->client_api_version() & 0xffff);
    std::printf("%-10s %-7s | from player start:   %-25s| from open of the stream:\n", "", "", "");
    std::printf("%-10s %-7s | %9s %9s %9s %9s | %9s %9s %9s %9s | %5s\n", "stream", "who", "frame",
                "frame90", "play", "play90", "frame", "frame90", "play", "play90", "fails");

    const struct {
        const char* name;
        const char* path;
        bool live;
    } streams[] = {{"live TS", "/live/demo/demo/101.ts", true},
                   {"live HLS", "/live/demo/demo/102.m3u8", true},
                   {"movie MKV", "/movie/demo/demo/2001.mkv", false}};
    int worse = 0;
    for (const auto& stream : streams) {
        const QString url = server.base + QString::fromLatin1(stream.path);
        Stats lumora, cli;
        runLumora(url,
                  stream.live); // warm both paths once (disk cache, DNS-free loopback, codec init)
        runMpv(mpv, url);
        for (int r = 0; r < rounds; ++r) {
            if (r % 2 == 0) {
                lumora.add(runLumora(url, stream.live));
                cli.add(runMpv(mpv, url));
            } else {
                cli.add(runMpv(mpv, url));
                lumora.add(runLumora(url, stream.live));
            }
        }
        auto row = [&](const char* who, const Stats& s) {
            std::printf("%-10s %-7s | %9.1f %9.1f %9.1f %9.1f | %9.1f %9.1f %9.1f %9.1f | %5d\n",
                        stream.name, who, percentile(s.firstFrame, 0.5),
                        percentile(s.firstFrame, 0.9), percentile(s.playing, 0.5),
                        percentile(s.playing, 0.9), percentile(s.openFrame, 0.5),
                        percentile(s.openFrame, 0.9), percentile(s.openPlaying, 0.5),
                        percentile(s.openPlaying, 0.9), s.failures);
        };
        row("lumora", lumora);
        row("mpv", cli);
        const double startRatio =
            percentile(lumora.firstFrame, 0.5) / percentile(cli.firstFrame, 0.5);
        const double openRatio = percentile(lumora.openFrame, 0.5) / percentile(cli.openFrame, 0.5);
        std::printf("%-10s %-7s | first frame, median: %.2f from player start, %.2f from open "
                    "(target <= 1.20)\n\n",
                    stream.name, "ratio", startRatio, openRatio);
        if (openRatio > 1.2 || startRatio > 1.2)
            ++worse;
    }
    std::printf("streams over the 1.2 target: %d\n", worse);
    return 0;
}
