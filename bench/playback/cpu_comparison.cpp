#include "cpu_comparison.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace lumora::bench {
namespace {

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        settle(50);
    return done();
}

// User and system time of a process and all its threads, in clock ticks; -1 when it is gone.
qint64 cpuTicks(qint64 pid) {
    if (pid <= 0)
        return -1;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // After the command name in parentheses: state is field 3, utime 14 and stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// The X server this bench draws on (xvfb-run's Xvfb): its process, found by the display number.
qint64 xServerPid() {
    QString display = qEnvironmentVariable("DISPLAY");
    display = display.section('.', 0, 0);
    if (display.isEmpty())
        return -1;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = file.readAll().split('\0');
        if (!args.isEmpty() && args[0].endsWith("Xvfb") && args.contains(display.toUtf8()))
            return pid.toLongLong();
    }
    return -1;
}

struct Measure {
    double cpu = -1;         // % of one core, the player's process with all its threads
    double xServer = -1;     // % of one core, the X server meanwhile
    double fps = -1;         // frames drawn per second
    qint64 dropped = -1;     // frames mpv dropped meanwhile
    double directShare = -1; // of the app's frames, the part drawn straight into the window
};

// Samples the process and the X server over `seconds`, while `frames` reads the counters.
Measure measure(qint64 pid, int seconds, const std::function<std::pair<qint64, qint64>()>& frames) {
    static const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    const qint64 xPid = xServerPid();
    Measure m;
    const auto [frames0, dropped0] = frames();
    const qint64 cpu0 = cpuTicks(pid), x0 = cpuTicks(xPid);
    QElapsedTimer wall;
    wall.start();
    settle(seconds * 1000);
    const auto [frames1, dropped1] = frames();
    const qint64 cpu1 = cpuTicks(pid), x1 = cpuTicks(xPid);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    if (cpu0 >= 0 && cpu1 >= 0)
        m.cpu = 100.0 * (cpu1 - cpu0) / ticksPerSecond / elapsed;
    if (x0 >= 0 && x1 >= 0)
        m.xServer = 100.0 * (x1 - x0) / ticksPerSecond / elapsed;
    if (frames0 >= 0 && frames1 >= 0)
        m.fps = (frames1 - frames0) / elapsed;
    if (dropped0 >= 0 && dropped1 >= 0)
        m.dropped = dropped1 - dropped0;
    return m;
}

struct AppRun {
    std::optional<Measure> measured;
    int width = 0, height = 0;
    QString url;
    QString renderer;
};

// The app side: this bench started again, as a child on the same display.
AppRun runApp(const CpuComparisonOptions& o, bool full) {
    AppRun run;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    qint64 frames = -1, dropped = -1, direct = -1;
    bool ready = false;
    QByteArray pending;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        pending += child.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(nl).split(' ');
            pending.remove(0, nl + 1);
            if (words.size() >= 4 && words[0] == "ready") {
                run.width = words[1].toInt();
                run.height = words[2].toInt();
                run.url = QString::fromUtf8(words[3]);
                run.renderer = QString::fromUtf8(words.mid(4).join(' '));
                ready = true;
            } else if (words.size() >= 3 && words[0] == "frames") {
                frames = words[1].toLongLong();
                dropped = words[2].toLongLong();
                direct = words.size() >= 4 ? words[3].toLongLong() : -1;
            }
        }
    });
    child.start(o.self, {QStringLiteral("--cpu-app"),
                         full ? QStringLiteral("full") : QStringLiteral("preview"),
                         QStringLiteral("--base"), o.base});
    if (!waitUntil([&] { return ready && frames >= 0; }, 180000)) {
        std::fprintf(stderr, "playback-bench: the app did not reach its playing %s\n",
                     full ? "full screen" : "preview");
    } else {
        const qint64 frames0 = frames, direct0 = direct;
        run.measured = measure(child.processId(), o.seconds, [&] {
            return std::pair{frames, dropped};
        });
        if (run.measured && direct0 >= 0 && direct >= 0 && frames > frames0)
            run.measured->directShare = double(direct - direct0) / double(frames - frames0);
    }
    child.terminate();
    if (!child.waitForFinished(10000))
        child.kill();
    child.waitForFinished(3000);
    return run;
}

// Reads one property over mpv's JSON IPC; -1 when it does not answer.
double mpvNumber(QLocalSocket& socket, const char* name) {
    if (socket.state() != QLocalSocket::ConnectedState)
        return -1;
    QJsonObject request{{"command", QJsonArray{"get_property", name}}};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    QElapsedTimer t;
    t.start();
    QByteArray line;
    while (t.elapsed() < 3000) {
        if (!socket.canReadLine() && !socket.waitForReadyRead(200))
            continue;
        while (socket.canReadLine()) {
            const QJsonObject answer = QJsonDocument::fromJson(socket.readLine()).object();
            if (answer.contains(QStringLiteral("event")))
                continue; // events are interleaved with answers
            return answer.value(QStringLiteral("error")).toString() == QLatin1String("success")
                       ? answer.value(QStringLiteral("data")).toDouble()
                       : -1;
        }
    }
    return -1;
}

// The mpv command line drawing the stream with its GPU output in a window of the given size.
std::optional<Measure> runMpv(const CpuComparisonOptions& o, const QString& url, int width,
                              int height) {
    QTemporaryDir dir;
    const QString ipc = QDir(dir.path()).filePath(QStringLiteral("mpv.sock"));
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mpv.setStandardOutputFile(QProcess::nullDevice());
    mpv.start(o.mpv,
              {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
               QStringLiteral("--gpu-sw"), QStringLiteral("--ao=null"), QStringLiteral("--no-osc"),
               QStringLiteral("--no-border"),
               QStringLiteral("--geometry=%1x%2+0+0").arg(width).arg(height),
               QStringLiteral("--input-ipc-server=") + ipc, QStringLiteral("--really-quiet"), url});
    QLocalSocket socket;
    std::optional<Measure> m;
    const bool playing = waitUntil(
        [&] {
            if (socket.state() != QLocalSocket::ConnectedState) {
                socket.connectToServer(ipc);
                socket.waitForConnected(200);
            }
            return mpvNumber(socket, "estimated-frame-number") > 25;
        },
        60000);
    if (!playing) {
        std::fprintf(stderr, "playback-bench: mpv did not play %s\n", qPrintable(url));
    } else {
        settle(8000); // the same settling as the app's
        // Frames are counted by the app; mpv tells its rate (its frame number restarts with
        // each loop of the stand-in's stream).
        m = measure(mpv.processId(), o.seconds, [&] {
            return std::pair{qint64(-1), qint64(mpvNumber(socket, "frame-drop-count"))};
        });
        if (m)
            m->fps = mpvNumber(socket, "estimated-vf-fps");
    }
    socket.abort();
    mpv.terminate();
    if (!mpv.waitForFinished(10000))
        mpv.kill();
    mpv.waitForFinished(3000);
    return m;
}

void printRow(const char* who, const std::optional<Measure>& m) {
    if (!m) {
        std::printf("  %-7s failed\n", who);
        return;
    }
    std::printf("  %-7s %6.1f %% of a core   X server %5.1f %%   %5.1f frames/s, %lld dropped", who,
                m->cpu, m->xServer, m->fps, qlonglong(m->dropped));
    if (m->directShare >= 0)
        std::printf(", %.0f %% straight into the window", 100 * std::min(1.0, m->directShare));
    std::printf("\n");
}

} // namespace

int runCpuComparison(const CpuComparisonOptions& o) {
    std::printf(
        "playback-bench --cpu: the stand-in's live TS, %d s each, alternating, %d round(s)\n",
        o.seconds, o.rounds);
    std::printf("  Lumora: the real Main.qml, Live opened, the first channel in the preview or "
                "in full screen\n");
    std::printf(
        "  mpv: %s --no-config --vo=gpu --gpu-sw --ao=null --no-osc, a window of the same size\n",
        qPrintable(o.mpv));
    std::printf("  CPU: user + system time of the process and all its threads, in %% of one "
                "core; the X server's the same way\n\n");
    int failures = 0;
    AppRun sized[2]; // the last app run per form: mpv takes its size and address
    for (int round = 0; round < o.rounds; ++round) {
        for (const bool full : {true, false}) {
            if (!(full ? o.full : o.preview))
                continue;
            const char* name = full ? "full window" : "live preview";
            const double target = full ? 1.3 : 2.0;
            std::optional<Measure> lumora, cli;
            AppRun& app = sized[full ? 1 : 0];
            // Who goes first alternates between rounds; the first round starts with the app,
            // which gives the size.
            if (round % 2 == 1 && app.width > 0) {
                cli = runMpv(o, app.url, app.width, app.height);
                app = runApp(o, full);
            } else {
                app = runApp(o, full);
                if (app.measured)
                    cli = runMpv(o, app.url, app.width, app.height);
            }
            lumora = app.measured;
            std::printf("%s, %dx%d, round %d (%s):\n", name, app.width, app.height, round + 1,
                        qPrintable(app.renderer));
            printRow("lumora", lumora);
            printRow("mpv", cli);
            if (lumora && cli && cli->cpu > 0) {
                std::printf("  ratio   %.2f (target <= %.1f); with the X server %.2f\n\n",
                            lumora->cpu / cli->cpu, target,
                            (lumora->cpu + lumora->xServer) / (cli->cpu + cli->xServer));
            } else {
                ++failures;
                std::printf("\n");
            }
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace lumora::bench
