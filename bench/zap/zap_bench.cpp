// zap-bench [--rounds N] [--mpv PATH] [--burst SECONDS] [--window] [--sound-server]
//           [--set NAME=VALUE]... [--trace]
//
// Starts lumora-devserver on a free loopback port, loads its demo catalogue through the real
// catalogue state holder and opens the live channels screen model with a headless player, as
// the live screen does. Each round opens row 1 of "all" and lets it play for 1.5 s (untimed),
// then selects row 2 and times, from the selectChannel call:
//   first frame - the first decoded video frame of the new channel reached the video output
//                 (the first MPV_EVENT_VIDEO_RECONFIG after the new file loaded, or the playback
//                 start when that comes first: with the render API a picture of the same size
//                 needs no reconfiguration)
//   playing     - playback of the new channel started (MPV_EVENT_PLAYBACK_RESTART after it)
// Alternating with the zaps, the mpv command line (--vo=null --ao=null, no config) opens the
// same addresses; its times run on its own clock from the open of the stream ("Done loading
// scripts."), which leaves out its process start-up. Done for the live TS and the live HLS
// addresses; printed as median and 90th percentile with the ratio zap / mpv.
// --window draws the player into a window through its video view (mpv's render API and the
// audio outputs the app finds on the machine), the app's own path; it needs a display, e.g.
// xvfb-run. --trace prints mpv's log (verbose) with the bench's clock and each selection to
// stderr. --burst sets how many seconds of a live stream the stand-in sends at once before pacing
// (its default: 3); with 0 the player always reads at the live edge. --set sets one of mpv's
// options on the player's core before its first file, in place of the app's choice: "--set ao=" is
// mpv's own probe of every audio output it knows, instead of the ones the app found on the machine.
// --sound-server starts a PulseAudio server of the bench's own (a null sink, played at real time)
// before the player is made, as a desktop's sound server: the app then picks it as its audio
// output.

#include "../common/bench_devserver.h"
#include "../common/mpv_command_line.h"
#include "graph_services.h"
#include "player/media_outputs.h"
#include "player/mpv_library.h"
#include "player/player.h"
#include "player/view/video_view.h"
#include "private_sound_server.h"
#include "support/app_graph.h"
#include "views/channels/channels_screen_model.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace lumora;

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5));
    return v[i];
}

// The player's events as seen by a second client on its core, stamped on one clock.
class EventWatch {
public:
    EventWatch(const MpvCorePtr& core, const QElapsedTimer& clock)
        : handle_(mpv().create_client(core->handle(), "zap-bench")), clock_(clock),
          thread_([this] { run(); }) {}
    // mpv's log from now on, each line stamped on the bench's clock, to stderr.
    void trace() {
        tracing_ = true;
        mpv().request_log_messages(handle_, "v");
    }
    ~EventWatch() {
        stop_ = true;
        thread_.join();
        mpv().destroy(handle_);
    }
    // Times (ns on the clock) of the new file's first frame and playback start after `since`;
    // -1 while not seen. `steps` gets the start and the load of the new file.
    std::pair<qint64, qint64> after(qint64 since, std::pair<qint64, qint64>* steps = nullptr) {
        std::lock_guard lock(mutex_);
        qint64 started = -1, loaded = -1, frame = -1, playing = -1;
        for (const auto& [id, at] : events_) {
            if (at < since)
                continue;
            if (id == MPV_EVENT_START_FILE && started < 0)
                started = at;
            else if (id == MPV_EVENT_FILE_LOADED && loaded < 0)
                loaded = at;
            else if (id == MPV_EVENT_VIDEO_RECONFIG && loaded >= 0 && frame < 0)
                frame = at;
            else if (id == MPV_EVENT_PLAYBACK_RESTART && loaded >= 0 && playing < 0)
                playing = at;
        }
        // Drawing through the render API, a channel of the same picture size as the one before
        // reconfigures nothing; its first frame then shows by the playback start, which mpv
        // reports right after drawing it.
        if (playing >= 0 && (frame < 0 || frame > playing))
            frame = playing;
        if (steps)
            *steps = {started, loaded};
        return {frame, playing};
    }

private:
    void run() {
        while (!stop_) {
            mpv_event* e = mpv().wait_event(handle_, 0.05);
            if (e->event_id == MPV_EVENT_SHUTDOWN)
                break;
            if (e->event_id == MPV_EVENT_NONE)
                continue;
            if (e->event_id == MPV_EVENT_LOG_MESSAGE) {
                const auto* m = static_cast<const mpv_event_log_message*>(e->data);
                std::fprintf(stderr, "%10.1f [%s] %s", clock_.nsecsElapsed() / 1e6, m->prefix,
                             m->text);
                continue;
            }
            if (tracing_)
                std::fprintf(stderr, "%10.1f event %d\n", clock_.nsecsElapsed() / 1e6,
                             int(e->event_id));
            {
                std::lock_guard lock(mutex_);
                events_.emplace_back(e->event_id, clock_.nsecsElapsed());
            }
            // The waiting UI thread sleeps in its event loop, as the app's does; wake it.
            if (auto* dispatcher = QCoreApplication::instance()->thread()->eventDispatcher())
                dispatcher->wakeUp();
        }
    }

    mpv_handle* handle_;
    const QElapsedTimer& clock_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> tracing_{false};
    std::mutex mutex_;
    std::vector<std::pair<int, qint64>> events_;
    std::thread thread_;
};

// mpv's first frame and playback start, from its open of the stream, on its own clock (ms).
std::pair<double, double> runMpv(const QString& mpv, const QString& url) {
    const bench::MpvCommandLineRun run = bench::runMpvCommandLine(mpv, url);
    return {run.openToFrame(), run.openToPlaying()};
}

// Sleeps in the event loop between checks: a loop that polls would take one of the machine's
// cores from mpv's threads, which the app's idle UI thread never does.
void waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    QTimer tick; // bounds each sleep, for the timeout
    tick.start(20);
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

// How long the zapped channel plays again before the next zap.
constexpr int playBeforeZapMs = 1500;

int main(int argc, char** argv) {
    bool window = false, trace = false, soundServer = false;
    for (int i = 1; i < argc; ++i) {
        window = window || std::strcmp(argv[i], "--window") == 0;
        trace = trace || std::strcmp(argv[i], "--trace") == 0;
        soundServer = soundServer || std::strcmp(argv[i], "--sound-server") == 0;
    }
    std::unique_ptr<QCoreApplication> app;
    if (window) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::setlocale(LC_NUMERIC, "C");
    int rounds = 10;
    QString mpvPath = QStringLiteral("mpv");
    QString burst; // the stand-in's own default unless given
    // Options set on the player's core before its first file, in place of the app's choice.
    std::vector<std::pair<QByteArray, QByteArray>> coreOptions;
    const QStringList args = app->arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--rounds")
            rounds = std::max(1, args[i + 1].toInt());
        if (args[i] == "--mpv")
            mpvPath = args[i + 1];
        if (args[i] == "--burst")
            burst = args[i + 1];
        if (args[i] == "--set") {
            const QByteArray option = args[i + 1].toUtf8();
            const qsizetype eq = option.indexOf('=');
            if (eq > 0)
                coreOptions.emplace_back(option.left(eq), option.mid(eq + 1));
        }
    }
#ifdef BENCH_DEVSERVER
    const QString media = QStringLiteral(BENCH_MEDIA_DIR);
    if (!QFile::exists(QDir(media).filePath(".stamp"))) {
        std::fprintf(stderr, "zap-bench: run scripts/make-media %s first\n", qPrintable(media));
        return 1;
    }
    bench::BenchDevServer server;
    QStringList serverArgs{QStringLiteral("--media"), media};
    if (!burst.isEmpty())
        serverArgs << QStringLiteral("--live-burst-seconds") << burst;
    if (!server.start(QStringLiteral(BENCH_DEVSERVER), serverArgs)) {
        std::fprintf(stderr, "zap-bench: lumora-devserver did not start\n");
        return 1;
    }
#else
    std::fprintf(stderr, "zap-bench: built without lumora-devserver\n");
    return 1;
#endif
    bench::PrivateSoundServer sound;
    if (soundServer) {
        const QString why = sound.start();
        if (!why.isEmpty()) {
            std::fprintf(stderr, "zap-bench: --sound-server: %s\n", qPrintable(why));
            return 1;
        }
    }
    if (!loadMpv()) {
        std::fprintf(stderr, "zap-bench: %s\n", qPrintable(mpvLoadError()));
        return 1;
    }

    test::AppGraph graph;
    ScopedScreenServices services{test::servicesOf(graph)};
    graph.storage.openDataStorageNow(QStringLiteral("zap"));
    AppGlobals& g = AppGlobals::instance();
    g.xtreamHost = server.base;
    g.xtreamUser = QStringLiteral("demo");
    g.xtreamPassword = QStringLiteral("demo");
    g.xtreamApiUrl = server.base + QStringLiteral("/player_api.php?username=demo&password=demo");
    g.isM3u = false;
    graph.contentBloc.loadContents();
    waitUntil([&] { return graph.contentBloc.state().status == ContentProcessStatus::LOADED; },
              30000);
    if (graph.contentBloc.state().channels.size() < 3) {
        std::fprintf(stderr, "zap-bench: the catalogue did not load\n");
        return 1;
    }

    if (window && Player::defaultHeadless()) {
        std::fprintf(stderr, "zap-bench: --window needs a display (run it under xvfb-run)\n");
        return 1;
    }
    std::printf("zap-bench: %d zaps per stream kind, alternating with the mpv command line; "
                "times in ms; %s\n",
                rounds,
                window ? "the player draws into a window through its video view, as in the app"
                       : "headless player (null video and audio outputs)");
    if (window)
        std::printf("zap-bench: the player's audio outputs: %s\n",
                    coreOptions.empty() ? machineMediaOutputs().audio.constData()
                                        : "as --set gives");
    std::printf("%-9s %-26s | %8s %8s | %8s %8s | %5s\n", "stream", "who", "frame", "frame90",
                "play", "play90", "fails");
    int worse = 0;
    for (const char* extension : {"ts", "m3u8"}) {
        g.liveExtension = QString::fromLatin1(extension);
        QElapsedTimer clock;
        clock.start();
        ChannelsScreenModel live(new Player(Player::Options{.headless = !window}));
        for (const auto& [name, value] : coreOptions) {
            const char* set[] = {"set", name.constData(), value.constData(), nullptr};
            if (!live.player()->core() || mpv().command(live.player()->core()->handle(), set) < 0)
                std::fprintf(stderr, "zap-bench: mpv refused %s=%s\n", name.constData(),
                             value.constData());
        }
        // In the app the preview's view exists before the first channel opens.
        std::unique_ptr<QQuickWindow> view;
        if (window) {
            view = std::make_unique<QQuickWindow>();
            view->resize(960, 540);
            auto* video = new VideoView(view->contentItem());
            video->setSize(view->size());
            video->setPlayer(live.player());
            view->show();
        }
        EventWatch watch(live.player()->core(), clock);
        if (trace)
            watch.trace();
        live.classBegin(); // as QML does once the properties are set
        live.componentComplete();
        // The first channel of "all" plays on its own; wait for it so each zap leaves a stream
        // that plays, as a user's does.
        waitUntil([&] { return live.player()->isPlaying(); }, 20000);
        std::vector<double> zapFrame, zapPlaying, zapStarted, zapLoaded, cliFrame, cliPlaying;
        int zapFails = 0, cliFails = 0;
        qint64 opened = -1; // when the screen model handed the player the new address
        QObject::connect(live.player(), &Player::playlistChanged,
                         [&] { opened = clock.nsecsElapsed(); });
        std::vector<double> zapOpened;
        auto zap = [&](int row) {
            const qint64 since = clock.nsecsElapsed();
            if (trace)
                std::fprintf(stderr, "%10.1f ==== select row %d\n", since / 1e6, row);
            live.selectChannel(row);
            zapOpened.push_back((opened - since) / 1e6);
            std::pair<qint64, qint64> seen{-1, -1}, steps{-1, -1};
            waitUntil(
                [&] {
                    seen = watch.after(since, &steps);
                    return seen.second >= 0;
                },
                20000);
            if (seen.first < 0 || seen.second < 0) {
                ++zapFails;
                return;
            }
            zapFrame.push_back((seen.first - since) / 1e6);
            zapPlaying.push_back((seen.second - since) / 1e6);
            zapStarted.push_back((steps.first - since) / 1e6);
            zapLoaded.push_back((steps.second - since) / 1e6);
        };
        // mpv opens the address the zap just played, with the zapped channel paused so the two
        // do not share the cores.
        auto cli = [&] {
            live.player()->pause();
            const auto [frame, playing] = runMpv(mpvPath, live.playUrl());
            if (frame < 0 || playing < 0) {
                ++cliFails;
                return;
            }
            cliFrame.push_back(frame);
            cliPlaying.push_back(playing);
        };
        // A user zaps away from a channel that plays since it was opened, never paused: its
        // reading is as far ahead as the server's first burst, or at the live edge. So each
        // timed zap leaves row 1, opened (untimed) and played for a while just before.
        auto watchAWhile = [&](int row) {
            const qint64 since = clock.nsecsElapsed();
            live.selectChannel(row);
            waitUntil([&] { return watch.after(since).second >= 0; }, 20000);
            QElapsedTimer played;
            played.start();
            waitUntil([&] { return played.elapsed() >= playBeforeZapMs; }, playBeforeZapMs + 100);
        };
        for (int r = 0; r < rounds; ++r) {
            watchAWhile(1);
            zap(2);
            cli();
        }
        const char* kind = std::strcmp(extension, "ts") == 0 ? "live TS" : "live HLS";
        std::printf("%-9s %-26s | %8.1f %8.1f | %8.1f %8.1f | %5d\n", kind, "zap (select -> frame)",
                    percentile(zapFrame, 0.5), percentile(zapFrame, 0.9),
                    percentile(zapPlaying, 0.5), percentile(zapPlaying, 0.9), zapFails);
        std::printf("%-9s %-26s | %8.1f %8.1f | %8.1f %8.1f | %5d\n", kind, "mpv (open -> frame)",
                    percentile(cliFrame, 0.5), percentile(cliFrame, 0.9),
                    percentile(cliPlaying, 0.5), percentile(cliPlaying, 0.9), cliFails);
        std::printf("%-9s %-26s | player opened %.1f, new file started %.1f, loaded %.1f "
                    "(medians)\n",
                    kind, "zap steps", percentile(zapOpened, 0.5), percentile(zapStarted, 0.5),
                    percentile(zapLoaded, 0.5));
        // Every zap in round order, so a second mode shows, with when its new file started.
        auto samples = [](const std::vector<double>& v) {
            QString line;
            for (double x : v)
                line += QString::asprintf(" %.0f", x);
            return line;
        };
        std::printf("%-9s %-26s |%s\n", kind, "zap frames", qPrintable(samples(zapFrame)));
        std::printf("%-9s %-26s |%s\n", kind, "zap new file started",
                    qPrintable(samples(zapStarted)));
        std::printf("%-9s %-26s |%s\n", kind, "mpv frames", qPrintable(samples(cliFrame)));
        const double ratio = percentile(zapFrame, 0.5) / percentile(cliFrame, 0.5);
        std::printf("%-9s %-26s | first frame, median: %.2f (target <= 1.20)\n\n", kind, "ratio",
                    ratio);
        if (!(ratio <= 1.2))
            ++worse;
    }
    std::printf("stream kinds over the 1.2 target: %d\n", worse);
    return 0;
}
