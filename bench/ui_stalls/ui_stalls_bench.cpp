// ui-stalls-bench [--scale N] [--runs N] [--trace]
//
// Runs the real app (Main.qml, the real services and store) against lumora-devserver with its
// synthetic catalogue (--scale 100000: 100k movies, 20k series, 50k channels) and measures the
// longest stall of the UI thread, while:
//   open_live_section    - the contents browser opens on live TV (categories, channels, the
//                          preview's first channel, its guide request), until it has settled
//   switch_category_*    - the live screen shows another category (a small one, then "all")
//   search_keystroke_N   - the N-th letter typed into the search screen's box, until the three
//                          result rows are laid out
//   splash_endless_*     - Reload from home while the movie list never ends: the splash's
//                          longest gap between two frames until the answer is refused at its
//                          bound and home shows (--splash-only: this scenario alone)
// A stall is the longest gap between the ticks of a 1 ms timer on the UI thread over the
// action and the second after it (a frame is 16 ms), in wall time and in the UI thread's CPU
// time. Printed per run, then the median and the worst run.

#include "../common/bench_devserver.h"
#include "../common/bench_main_window.h"
#include "../common/event_trace.h"
#include "../common/event_wait.h"
#include "app/service_setup.h"
#include "repositories/content_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "state/content_bloc.h"
#include "views/my_app.h"
#include "views/pictures/picture_network.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

// CPU time of the calling (UI) thread: the work itself, whatever else the machine runs.
qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Stall {
    double wallMs = 0;
    double cpuMs = 0; // the UI thread's CPU time over the same gap
};

bench::TracingApplication* tracer() {
    return static_cast<bench::TracingApplication*>(QCoreApplication::instance());
}

// The longest gap between the ticks of a 1 ms timer on the UI thread: how long the thread was
// busy with something else at a stretch. On a shared machine the wall time also holds waits for
// a free core; the CPU time of the longest gaps is the thread's own work.
class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (now - last_ > longest_)
                longestAt_ = tracer()->nowNs() - (now - last_);
            longest_ = std::max(longest_, now - last_);
            longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
            last_ = now;
            lastCpu_ = cpu;
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        lastCpu_ = threadCpuNs();
        longest_ = 0;
        longestCpu_ = 0;
        timer_.start();
    }
    Stall stop(const char* name) {
        timer_.stop();
        if (tracer()->tracing()) {
            tracer()->printWindow(name, longestAt_, longestAt_ + longest_);
            tracer()->clear();
        }
        return {longest_ / 1e6, longestCpu_ / 1e6};
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longest_ = 0;
    qint64 longestCpu_ = 0;
    qint64 longestAt_ = 0; // on the tracer's clock
};

// The longest gap between two frames the window swapped while `counting` holds (the splash's
// loader animates, so it draws a frame at every vsync tick while it shows).
class FrameGapMeter {
public:
    FrameGapMeter(QQuickWindow* window, std::function<bool()> counting)
        : counting_(std::move(counting)) {
        connection_ = QObject::connect(window, &QQuickWindow::frameSwapped, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (!counting_()) {
                last_ = -1;
                return;
            }
            if (last_ >= 0)
                longest_ = std::max(longest_, now - last_);
            last_ = now;
            ++frames_;
        });
        clock_.start();
    }
    ~FrameGapMeter() { QObject::disconnect(connection_); }
    double longestMs() const { return longest_ / 1e6; }
    int frames() const { return frames_; }

private:
    std::function<bool()> counting_;
    QMetaObject::Connection connection_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 longest_ = 0;
    int frames_ = 0;
};

void waitUntil(const std::function<bool()>& done, int timeoutMs) {
    bench::runUntil(done, timeoutMs);
}
void settle(int ms) {
    bench::runFor(ms);
}

// Runs `action`, then lets the event loop run until `done` and one more second; the stall.
Stall measure(const char* name, const std::function<void()>& action,
              const std::function<bool()>& done) {
    StallMeter meter;
    tracer()->clear();
    meter.start();
    QTimer::singleShot(0, action);
    settle(5);
    waitUntil(done, 30000);
    settle(1000);
    return meter.stop(name);
}

// A rule of the stand-in's fault switches (POST /admin/faults?QUERY); true when it was armed.
bool armFault(const QString& base, const QString& query) {
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(base + QStringLiteral("/admin/faults?") + query));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    request.setRawHeader("X-Lumora-Admin", "bench");
    QNetworkReply* reply = net.post(request, QByteArray());
    bench::runUntil([&] { return reply->isFinished(); }, 5000);
    const bool ok = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201;
    reply->deleteLater();
    return ok;
}

QObject* child(QObject* root, const char* name) {
    return root ? root->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    bench::TracingApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    int scale = 100000;
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--scale")
            scale = std::max(0, args[i + 1].toInt());
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
    }
    // --trace: after each action, what the UI thread ran during its longest gap.
    app.setTracing(args.contains(QStringLiteral("--trace")));
    const bool splashOnly = args.contains(QStringLiteral("--splash-only"));
#ifdef BENCH_DEVSERVER
    bench::BenchDevServer server;
    QStringList extra{"--media", QStringLiteral(BENCH_MEDIA_DIR)};
    if (scale > 0)
        extra << "--scale" << QString::number(scale);
    if (!server.start(QStringLiteral(BENCH_DEVSERVER), extra)) {
        std::fprintf(stderr, "ui-stalls-bench: lumora-devserver did not start\n");
        return 1;
    }
#else
    std::fprintf(stderr, "ui-stalls-bench: built without lumora-devserver\n");
    return 1;
#endif
    bench::BenchMainWindow shell(server.base);
    MyApp& myApp = shell.app();
    QQuickWindow* window = shell.window();
    if (!window) {
        std::fprintf(stderr, "ui-stalls-bench: the main window could not be created\n");
        return 1;
    }
    app.traceFrames(window);
    QObject* stack = nullptr;
    auto current = [&] {
        if (!stack)
            stack = child(window, "screenStack");
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    };
    auto showing = [&](const char* name) {
        QQuickItem* item = current();
        return item && item->objectName() == QLatin1String(name) && stack &&
               !stack->property("busy").toBool() && !myApp.navigator()->opening();
    };
    ContentBloc& catalogue = *myApp.contentBloc();
    QElapsedTimer loadClock;
    loadClock.start();
    waitUntil([&] { return showing("homeScreen"); }, 120000);
    waitUntil([&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 120000);
    if (!showing("homeScreen") || catalogue.state().status != ContentProcessStatus::LOADED) {
        std::fprintf(stderr,
                     "ui-stalls-bench: the app did not reach home with a catalogue (screen %s, "
                     "catalogue %s)\n",
                     current() ? qPrintable(current()->objectName()) : "none",
                     qPrintable(contentProcessStatusName(catalogue.state().status)));
        return 1;
    }
    const ContentState& state = catalogue.state();
    std::printf("ui-stalls-bench: %lld channels, %lld movies, %lld series (home after %.1f s); "
                "longest UI-thread stall in ms, target < 16\n",
                qlonglong(state.channels.size()), qlonglong(state.movies.size()),
                qlonglong(state.series.size()), loadClock.elapsed() / 1000.0);
    settle(2000);

    std::map<std::string, std::vector<Stall>> stalls;
    std::vector<std::string> order;
    auto record = [&](const std::string& name, Stall stall) {
        if (!stalls.count(name))
            order.push_back(name);
        stalls[name].push_back(stall);
    };
    const QString word = QStringLiteral("news");
    for (int run = 0; run < (splashOnly ? 0 : runs); ++run) {
        // The live section from home, as its tile opens it.
        QObject* live = nullptr;
        record("open_live_section",
               measure(
                   "open_live_section",
                   [&] { myApp.navigator()->openContents(ContentsType::channel); },
                   [&] {
                       // Cheap checks first: these run on the thread being measured.
                       if (!showing("contentsScreen"))
                           return false;
                       if (!live)
                           live = child(current(), "channelsScreen");
                       QObject* model =
                           live ? live->property("screenModel").value<QObject*>() : nullptr;
                       return model && model->property("selectedChannelRow").toInt() >= 0;
                   }));
        QObject* model = live ? live->property("screenModel").value<QObject*>() : nullptr;
        if (!model) {
            std::fprintf(stderr, "ui-stalls-bench: the live section did not open\n");
            return 1;
        }
        // From "all" to the first real category (row 3, after the three virtual ones) and back,
        // so that every run opens on "all" as the first did.
        QObject* categories = model->property("categories").value<QObject*>();
        int allRow = -1;
        QMetaObject::invokeMethod(categories, "rowOf", Q_RETURN_ARG(int, allRow),
                                  Q_ARG(QString, QStringLiteral("all")));
        if (allRow < 0 || model->property("selectedCategoryRow").toInt() != allRow) {
            std::fprintf(stderr, "ui-stalls-bench: the live section did not open on \"all\"\n");
            return 1;
        }
        for (const auto& [name, row] :
             {std::pair{"switch_category_small", 3}, std::pair{"switch_category_all", allRow}}) {
            record(name, measure(
                             name,
                             [&, row = row] {
                                 QMetaObject::invokeMethod(model, "selectCategory",
                                                           Q_ARG(int, row));
                             },
                             [] { return true; }));
        }
        waitUntil([&] { return !myApp.navigator()->opening(); }, 5000);
        myApp.navigator()->back();
        waitUntil([&] { return showing("homeScreen"); }, 10000);

        // The search screen, its box holding the keys; one letter at a time.
        myApp.navigator()->openSearch();
        waitUntil([&] { return showing("searchScreen"); }, 10000);
        settle(500);
        QObject* search = current()->property("screenModel").value<QObject*>();
        for (int i = 0; i < word.size(); ++i) {
            const QString typed = word.left(i + 1);
            const std::string name = "search_keystroke_" + std::to_string(i + 1);
            record(name, measure(
                             name.c_str(),
                             [&, i] {
                                 QKeyEvent press(QEvent::KeyPress,
                                                 word.at(i).unicode() - 'a' + Qt::Key_A,
                                                 Qt::NoModifier, word.mid(i, 1));
                                 QKeyEvent release(QEvent::KeyRelease,
                                                   word.at(i).unicode() - 'a' + Qt::Key_A,
                                                   Qt::NoModifier, word.mid(i, 1));
                                 QCoreApplication::sendEvent(window, &press);
                                 QCoreApplication::sendEvent(window, &release);
                             },
                             [&] { return search->property("searchText").toString() == typed; }));
        }
        if (search->property("searchText").toString() != word) {
            std::fprintf(stderr, "ui-stalls-bench: the search box did not take the keys\n");
            return 1;
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &escape);
        waitUntil([&] { return showing("homeScreen"); }, 10000);
        settle(1000);
    }
    // A refresh landing under the open movie browser, the list answers read on the UI thread
    // and on the reader thread in turn.
    auto& content = ServiceRegistry::instance().get<ContentRepository>();
    auto& storage = ServiceRegistry::instance().get<StorageRepository>();
    const qsizetype allMovies = catalogue.state().movies.size();
    for (int run = 0; run < (splashOnly ? 0 : runs); ++run) {
        for (const bool onUiThread : {true, false}) {
            const char* name =
                onUiThread ? "refresh_lands_read_on_ui" : "refresh_lands_read_off_ui";
            myApp.navigator()->openContents(ContentsType::movie);
            QObject* grid = nullptr;
            waitUntil(
                [&] {
                    if (!showing("contentsScreen"))
                        return false;
                    grid = child(current(), "contentScreen");
                    QObject* model =
                        grid ? grid->property("screenModel").value<QObject*>() : nullptr;
                    QObject* cards = model ? model->property("cards").value<QObject*>() : nullptr;
                    return cards && cards->property("count").toInt() > 0;
                },
                20000);
            if (!grid) {
                std::fprintf(stderr, "ui-stalls-bench: the movie browser did not open\n");
                return 1;
            }
            settle(1000);
            content.httpClient().setListsReadOnCallingThread(onUiThread);
            storage.saveStringData(storage_keys::savedContentUpdateDate, QString());
            if (!armFault(
                    server.base,
                    QStringLiteral("fault=stall&stall_ms=1500&path=/player_api.php&count=6"))) {
                std::fprintf(stderr, "ui-stalls-bench: the stand-in did not take the fault\n");
                return 1;
            }
            bool sawLoading = false;
            record(name, measure(
                             name, [&] { catalogue.retryLoad(); },
                             [&] {
                                 const auto status = catalogue.state().status;
                                 sawLoading = sawLoading || status == ContentProcessStatus::LOADING;
                                 return sawLoading && status == ContentProcessStatus::LOADED;
                             }));
            if (catalogue.state().movies.size() != allMovies) {
                std::fprintf(stderr, "ui-stalls-bench: the refresh did not load every movie\n");
                return 1;
            }
            myApp.navigator()->back();
            waitUntil([&] { return showing("homeScreen"); }, 10000);
            settle(1000);
        }
    }
    content.httpClient().setListsReadOnCallingThread(false);

    // Reload from home while the movie list never ends: the splash shows until the answer has
    // grown to the list bound and is refused, then the load goes on without it. Read on the UI
    // thread (as every answer was read before) and on the reader thread, in turn.
    std::vector<std::pair<std::string, double>> frameGaps;
    for (int run = 0; run < runs; ++run) {
        for (const bool onUiThread : {true, false}) {
            const std::string name =
                onUiThread ? "splash_endless_read_on_ui" : "splash_endless_read_off_ui";
            content.httpClient().setListsReadOnCallingThread(onUiThread);
            // The refresh made due, so that the lists are downloaded.
            storage.saveStringData(storage_keys::savedContentUpdateDate, QString());
            if (!armFault(server.base, QStringLiteral("fault=endless&path=/player_api.php&"
                                                      "action=get_vod_streams&count=1"))) {
                std::fprintf(stderr, "ui-stalls-bench: the stand-in did not take the fault\n");
                return 1;
            }
            bool sawSplash = false;
            FrameGapMeter frames(window, [&] {
                sawSplash = sawSplash || showing("splashScreen");
                return sawSplash && current() && current()->objectName() == "splashScreen";
            });
            QElapsedTimer took;
            took.start();
            record(name, measure(
                             name.c_str(), [&] { myApp.reload(); },
                             [&] {
                                 return sawSplash && showing("homeScreen") &&
                                        catalogue.state().status == ContentProcessStatus::LOADED;
                             }));
            if (!sawSplash || !showing("homeScreen")) {
                std::fprintf(stderr, "ui-stalls-bench: the reload did not reach home\n");
                return 1;
            }
            std::printf("%s run %d: %.1f s on the splash, %d frames, longest frame gap %.1f ms; "
                        "movies: %s\n",
                        name.c_str(), run + 1, took.elapsed() / 1000.0, frames.frames(),
                        frames.longestMs(),
                        catalogue.movieFailure().isEmpty() ? "loaded"
                                                           : qPrintable(catalogue.movieFailure()));
            frameGaps.emplace_back(name, frames.longestMs());
            settle(1000);
        }
    }
    content.httpClient().setListsReadOnCallingThread(false);

    for (const bool cpu : {false, true}) {
        std::printf("\n%-26s", cpu ? "UI-thread CPU, ms" : "wall, ms");
        for (int run = 0; run < runs; ++run)
            std::printf(" %7s%d", "run", run + 1);
        std::printf(" %8s %8s\n", "median", "worst");
        for (const std::string& name : order) {
            std::vector<double> v;
            for (const Stall& stall : stalls[name])
                v.push_back(cpu ? stall.cpuMs : stall.wallMs);
            std::printf("%-26s", name.c_str());
            for (double ms : v)
                std::printf(" %8.1f", ms);
            std::vector<double> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            std::printf(" %8.1f %8.1f\n", sorted[sorted.size() / 2], sorted.back());
        }
    }
    std::printf("\n%-26s", "splash frame gap, ms");
    for (int run = 0; run < runs; ++run)
        std::printf(" %7s%d", "run", run + 1);
    std::printf(" %8s %8s   target < 100\n", "median", "worst");
    for (const char* name : {"splash_endless_read_on_ui", "splash_endless_read_off_ui"}) {
        std::vector<double> v;
        for (const auto& [scenario, ms] : frameGaps)
            if (scenario == name)
                v.push_back(ms);
        std::printf("%-26s", name);
        for (double ms : v)
            std::printf(" %8.1f", ms);
        std::sort(v.begin(), v.end());
        std::printf(" %8.1f %8.1f\n", v[v.size() / 2], v.back());
    }
    ServiceRegistry::instance().get<StorageRepository>().flush();
    return 0;
}
