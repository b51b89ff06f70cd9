// rest-memory-bench [--scale N] [--settle MS]
//
// Memory at rest, as the system counts it (/proc/PID/smaps_rollup: resident, proportional and
// private memory, and the part of it in transparent huge pages). Lumora as start-up builds it
// (the real Main.qml and services on a fresh store) reaches home against lumora-devserver (the
// demo catalogue, or --scale N), settles, and is measured; then Live, Movies, Series and Search
// are each opened and closed again and it is measured at home once more. Beside it, in the same
// run, an empty Qt Quick window of the same Qt and size (empty-quick-window) after the same
// settling, and the size of the catalogue's JSON (the six answers, fetched by curl in a process of
// its own). Run it under a display (xvfb-run): both draw with OpenGL.
#include "../common/bench_devserver.h"
#include "../common/bench_main_window.h"
#include "platform/small_object_heap.h"
#include "state/content_bloc.h"
#include "views/my_app.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <clocale>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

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
        settle(10);
    return done();
}

struct Memory {
    double rss = -1, pss = -1, privateMb = -1, hugeMb = -1;
};
Memory memoryOf(const QString& pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory m;
    if (!file.open(QIODevice::ReadOnly))
        return m;
    double privateKb = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const double kb = parts[1].toDouble();
        if (parts[0] == "Rss:")
            m.rss = kb / 1024;
        else if (parts[0] == "Pss:")
            m.pss = kb / 1024;
        else if (parts[0] == "Private_Clean:" || parts[0] == "Private_Dirty:")
            privateKb += kb;
        else if (parts[0] == "AnonHugePages:")
            m.hugeMb = kb / 1024;
    }
    m.privateMb = privateKb / 1024;
    return m;
}
// The bytes of the six Xtream answers the app loads, fetched outside this process.
double catalogueJsonMb(const QString& base) {
    const char* actions[] = {"get_vod_categories",  "get_series_categories",
                             "get_live_categories", "get_vod_streams",
                             "get_series",          "get_live_streams"};
    double bytes = 0;
    for (const char* action : actions) {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {"-s", "-o", "/dev/null", "-w", "%{size_download}",
                    QStringLiteral("%1/player_api.php?username=demo&password=demo&action=%2")
                        .arg(base, QLatin1String(action))});
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
            return -1;
        bytes += curl.readAllStandardOutput().trimmed().toDouble();
    }
    return bytes / (1024.0 * 1024.0);
}

void print(const char* name, const Memory& m) {
    std::printf("%s: rss %.1f MB, pss %.1f MB, private %.1f MB (huge pages %.1f MB)\n", name, m.rss,
                m.pss, m.privateMb, m.hugeMb);
    std::fflush(stdout);
}

QObject* child(QObject* root, const char* name) {
    return root ? root->findChild<QObject*>(QLatin1String(name)) : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    configureSmallObjectHeap(); // as the app's main() does
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    int scale = 0;
    int settleMs = 5000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--scale")
            scale = std::max(0, args[i + 1].toInt());
        if (args[i] == "--settle")
            settleMs = std::max(0, args[i + 1].toInt());
    }
    std::printf("heap: %s\n", qPrintable(smallObjectHeapName()));

    // The floor first, while this process is still small: the empty window after the same wait.
    Memory floor;
    {
        QProcess empty;
        empty.start(QStringLiteral(BENCH_EMPTY_WINDOW), {});
        if (!empty.waitForStarted(5000))
            return 1;
        settle(settleMs);
        floor = memoryOf(QString::number(empty.processId()));
        print("empty_window_at_rest", floor);
        empty.terminate();
        empty.waitForFinished(5000);
    }

    lumora::bench::BenchDevServer server;
    QStringList extra{"--media", QStringLiteral(BENCH_MEDIA_DIR)};
    if (scale > 0)
        extra << "--scale" << QString::number(scale);
    if (!server.start(QStringLiteral(BENCH_DEVSERVER), extra)) {
        std::fprintf(stderr, "rest-memory-bench: lumora-devserver did not start\n");
        return 1;
    }
    lumora::bench::BenchMainWindow shell(server.base);
    MyApp& myApp = shell.app();
    QQuickWindow* window = shell.window();
    if (!window)
        return 1;
    QObject* stack = nullptr;
    auto showing = [&](const char* name) {
        if (!stack)
            stack = child(window, "screenStack");
        auto* item = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
        return item && item->objectName() == QLatin1String(name) &&
               !stack->property("busy").toBool() && !myApp.navigator()->opening();
    };
    ContentBloc& catalogue = *myApp.contentBloc();
    if (!waitUntil(
            [&] {
                return showing("homeScreen") &&
                       catalogue.state().status == ContentProcessStatus::LOADED;
            },
            120000)) {
        std::fprintf(stderr, "rest-memory-bench: the app did not reach home with a catalogue\n");
        return 1;
    }
    const double json = catalogueJsonMb(server.base);
    std::printf("catalogue: %lld channels, %lld movies, %lld series, %.3f MB of JSON\n",
                qlonglong(catalogue.state().channels.size()),
                qlonglong(catalogue.state().movies.size()),
                qlonglong(catalogue.state().series.size()), json);
    settle(settleMs);
    const QString self = QString::number(QCoreApplication::applicationPid());
    const Memory home = memoryOf(self);
    print("lumora_home_at_rest", home);
    std::printf("lumora_home_vs_empty_window: rss %.2f x, private %.2f x\n", home.rss / floor.rss,
                home.privateMb / floor.privateMb);
    // The catalogue's own share: what is above the empty window, against its JSON.
    if (scale > 0)
        std::printf("lumora_home_minus_empty_window_vs_json: rss %.2f x, private %.2f x\n",
                    (home.rss - floor.rss) / json, (home.privateMb - floor.privateMb) / json);

    Navigator& navigator = *myApp.navigator();
    struct Section {
        const char* name;
        std::function<bool()> open;
        const char* screen;
    };
    const Section sections[] = {
        {"live", [&] { return navigator.openContents(ContentsType::channel); }, "contentsScreen"},
        {"movies", [&] { return navigator.openContents(ContentsType::movie); }, "contentsScreen"},
        {"series", [&] { return navigator.openContents(ContentsType::series); }, "contentsScreen"},
        {"search", [&] { return navigator.openSearch(); }, "searchScreen"},
    };
    for (const auto& [name, open, screen] : sections) {
        open();
        waitUntil([&] { return showing(screen); }, 30000);
        settle(2000);
        print(qPrintable(QStringLiteral("lumora_%1_open").arg(QLatin1String(name))),
              memoryOf(self));
        myApp.navigator()->back();
        waitUntil([&] { return showing("homeScreen"); }, 30000);
        settle(500);
    }
    settle(settleMs);
    const Memory back = memoryOf(self);
    print("lumora_home_after_sections", back);
    std::printf("lumora_home_after_sections_minus_home: rss %.1f MB, private %.1f MB\n",
                back.rss - home.rss, back.privateMb - home.privateMb);
    return 0;
}
