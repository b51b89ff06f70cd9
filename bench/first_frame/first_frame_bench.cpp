// first-frame-bench [--runs N] [--lumora PATH]
//
// From exec to the first frame on screen, for Lumora and for an empty Qt Quick window of the same
// Qt and size (empty-quick-window), started alternately in the same run, each after one untimed
// start. Run it under a display (xvfb-run). A frame is counted when Qt Quick's render loop reports
// it (QSG_RENDER_TIMING: its "frame rendered" line follows the buffer swap), for both programs
// alike. Lumora runs on its own temporary data directory, kept across its runs as a user's is.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from start() to the first frame line on stderr; -1 when none came.
double firstFrameMs(const QString& program, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(program, {});
    double ms = -1;
    QByteArray err;
    while (timer.elapsed() < 30000 && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(5);
        err += child.readAllStandardError();
        if (err.contains(" rendered ")) {
            ms = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    child.terminate();
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished(3000);
    }
    if (ms < 0)
        std::fprintf(stderr, "first-frame-bench: no frame from %s:\n%s\n", qPrintable(program),
                     err.right(2000).constData());
    return ms;
}

struct Spread {
    double median = -1, min = -1, max = -1;
};
Spread spread(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOptions({{"runs", "starts of each program (median is printed)", "n", "7"},
                    {"lumora", "another lumora binary (an older build, for a before figure)",
                     "path", QStringLiteral(BENCH_LUMORA)}});
    cli.addHelpOption();
    cli.process(app);
    const int runs = std::max(1, cli.value("runs").toInt());

    QTemporaryDir data;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QSG_RENDER_TIMING"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    const QString lumora = cli.value("lumora");
    const QString empty = QStringLiteral(BENCH_EMPTY_WINDOW);
    firstFrameMs(empty, env); // untimed: the files in the page cache, the store made
    firstFrameMs(lumora, env);
    std::vector<double> emptyMs;
    std::vector<double> lumoraMs;
    for (int i = 0; i < runs; ++i) {
        const double e = firstFrameMs(empty, env);
        const double l = firstFrameMs(lumora, env);
        if (e < 0 || l < 0)
            return 1;
        emptyMs.push_back(e);
        lumoraMs.push_back(l);
    }
    const Spread e = spread(emptyMs);
    const Spread l = spread(lumoraMs);
    std::printf("empty_window_first_frame: %.1f ms (min %.1f, max %.1f)\n", e.median, e.min, e.max);
    std::printf("lumora_first_frame: %.1f ms (min %.1f, max %.1f)\n", l.median, l.min, l.max);
    std::printf("lumora_vs_empty_window: %.2f x\n", l.median / e.median);
    return 0;
}
