// screens-bench [--runs N] [--scale N] [--scroll-cards N] [--trace]
//
// The movie section of the contents browser on a large catalogue, timed as the user sees it:
// lumora-devserver serves --scale N (N movies, N/5 series), the app's own Main.qml runs offscreen
// over the real services, and each step is timed from the action to the first frame shown after
// the card list took the change. Steps: opening the Movies section until the first cards are laid
// out, switching category, each of the five orders, each keystroke of a search typed into the
// browser's box. Beside each, the longest time the UI event loop went without serving a 1 ms
// timer during the step (the longest stall). Then the grid is scrolled through --scroll-cards
// cards (default 20000; 0 skips it) with the process's memory printed on the way. Figures only,
// printed "name: value unit".

#include "../common/bench_devserver.h"
#include "../common/bench_main_window.h"
#include "../common/event_trace.h"
#include "../common/event_wait.h"
#include "app/service_setup.h"
#include "lists/content_list_model.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "state/content_bloc.h"
#include "views/contents/content_screen_model.h"
#include "views/my_app.h"
#include "views/navigation/navigator.h"
#include "views/pictures/picture_network.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

QElapsedTimer clock_;
double now() {
    return double(clock_.nsecsElapsed()) / 1e6;
}

bench::TracingApplication* tracer() {
    return static_cast<bench::TracingApplication*>(QCoreApplication::instance());
}

// CPU time of the calling (UI) thread: the work itself, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The longest gap between two runs of a 1 ms timer: how long the UI thread kept the event loop
// from turning, in wall time and in the thread's own CPU time (on a shared machine the wall
// time also holds the waits for a free core).
class StallWatch : public QObject {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            const double t = now();
            const double cpu = threadCpuMs();
            if (t - last_ > longest_)
                longestAt_ = tracer()->nowNs() - qint64((t - last_) * 1e6);
            longest_ = std::max(longest_, t - last_);
            longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
            last_ = t;
            lastCpu_ = cpu;
        });
        timer_.start();
    }
    void reset() {
        tracer()->clear();
        last_ = now();
        lastCpu_ = threadCpuMs();
        longest_ = 0;
        longestCpu_ = 0;
    }
    double longest() const { return longest_; }
    // With --trace: what the UI thread ran in the longest gap.
    void printLongest(const char* name) const {
        if (tracer()->tracing())
            tracer()->printWindow(name, longestAt_, longestAt_ + qint64(longest_ * 1e6));
    }
    double longestCpu() const { return longestCpu_; }

private:
    QTimer timer_;
    double last_ = 0;
    double lastCpu_ = 0;
    double longest_ = 0;
    double longestCpu_ = 0;
    qint64 longestAt_ = 0; // on the tracer's clock
};

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    return bench::runUntil(done, timeoutMs);
}

// Times of the frames shown and of the card list's changes.
struct Marks {
    double lastFrame = -1;
    double lastChange = -1;
    int changes = 0;
};

std::map<QString, std::vector<double>> figures;

void record(const QString& name, double value) {
    figures[name].push_back(value);
}

void print() {
    for (auto& [name, values] : figures) {
        std::sort(values.begin(), values.end());
        std::printf("%s: %.1f ms (max %.1f, %zu runs)\n", qPrintable(name),
                    values[values.size() / 2], values.back(), values.size());
    }
}

class Bench {
public:
    Bench(QQuickWindow& window, MyApp& app) : window_(window), app_(app) {
        QObject::connect(
            &window_, &QQuickWindow::beforeSynchronizing, &window_,
            [this] { drawsOnUiThread_ = QThread::currentThread() == qApp->thread(); },
            Qt::DirectConnection);
        QObject::connect(
            &window_, &QQuickWindow::frameSwapped, &window_,
            [this] {
                if (QThread::currentThread() != qApp->thread())
                    return;
                marks_.lastFrame = now();
            },
            Qt::DirectConnection);
        // Drawn on a thread of its own: the frame's time comes through the UI thread's queue.
        QObject::connect(&window_, &QQuickWindow::frameSwapped, &window_, [this] {
            if (!drawsOnUiThread_)
                marks_.lastFrame = now();
        });
    }
    bool drawsOnUiThread() const { return drawsOnUiThread_; }

    QQuickItem* current() const {
        if (!stack_)
            stack_ = window_.findChild<QQuickItem*>(QStringLiteral("screenStack"));
        return stack_ ? stack_->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    bool showing(const char* name) const {
        QQuickItem* item = current();
        return item && item->objectName() == QLatin1String(name) && !app_.navigator()->opening();
    }

    // Runs `action` and waits until a frame was shown after the card list's last change (and
    // `ready` holds); records the time from the action to that frame and the longest stall.
    // Without `ready`, the step needs a change of the card list; with it (a search keystroke that
    // may leave the list as it is), `ready` and a frame after the action and after any change
    // (the list models filter in the same turn as the state arrives).
    bool step(const QString& name, const std::function<void()>& action,
              const std::function<bool()>& ready = {}) {
        marks_.changes = 0;
        marks_.lastChange = -1;
        watch_.reset();
        const double start = now();
        action();
        const bool done = waitUntil(
            [&] {
                if (!ready)
                    return marks_.changes > 0 && marks_.lastFrame > marks_.lastChange;
                return ready() && marks_.lastFrame > std::max(start, marks_.lastChange);
            },
            20000);
        if (!done) {
            std::fprintf(stderr, "screens-bench: %s did not finish\n", qPrintable(name));
            return false;
        }
        const double shown = marks_.lastFrame - start;
        // A little longer, for a change that comes late.
        waitUntil([&] { return now() - start > shown + 30; }, 1000);
        record(name, shown);
        recordStalls(name);
        return true;
    }

    bool run() {
        ContentScreenModel* grid = nullptr;
        QQuickItem* cardGrid = nullptr;
        auto firstCardLaidOut = [&] {
            QQuickItem* browser = current();
            if (!browser || browser->objectName() != QLatin1String("contentsScreen"))
                return false;
            auto* body = browser->findChild<QQuickItem*>(QStringLiteral("contentScreen"));
            cardGrid = browser->findChild<QQuickItem*>(QStringLiteral("cardGrid"));
            if (!body || !cardGrid)
                return false;
            grid = body->property("screenModel").value<ContentScreenModel*>();
            if (!grid || grid->cards()->count() == 0)
                return false;
            watchCards(grid->cards());
            QQuickItem* first = nullptr;
            QMetaObject::invokeMethod(cardGrid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first),
                                      Q_ARG(int, 0));
            return first != nullptr;
        };
        // Opening: counted as one change, shown when a frame follows the first laid-out card.
        marks_.changes = 0;
        watch_.reset();
        const double start = now();
        app_.navigator()->openContents(ContentsType::movie);
        if (!waitUntil(firstCardLaidOut, 20000)) {
            std::fprintf(stderr, "screens-bench: no cards\n");
            return false;
        }
        const double laidOut = now();
        waitUntil([&] { return marks_.lastFrame > laidOut; }, 5000);
        record(QStringLiteral("open_movies_to_first_cards"), marks_.lastFrame - start);
        // The stalls of the whole opening: cards made after the first ones and the page
        // transition count too.
        waitUntil([] { return false; }, 300);
        recordStalls(QStringLiteral("open_movies_to_first_cards"));

        // Categories: the largest real ones, in turn (rows after the three virtual ones).
        const int categoryRows = grid->categories()->rowCount();
        for (int row = 3; row < std::min(categoryRows, 6); ++row)
            step(QStringLiteral("category_switch"), [&] { grid->chooseCategory(row); });
        step(QStringLiteral("category_switch_to_all"), [&] { grid->chooseCategory(1); });

        static const char* const orders[] = {"number", "added", "rating", "a_z", "z_a"};
        for (int order : {1, 2, 3, 4, 0})
            step(QStringLiteral("sort_%1").arg(QLatin1String(orders[order])),
                 [&] { grid->setSortOrder(order); });

        // A search typed into the browser's box, key by key.
        auto* field = current()->findChild<QQuickItem*>(QStringLiteral("searchField"));
        if (!field)
            return false;
        field->forceActiveFocus();
        const QString query = QStringLiteral("silent");
        for (int i = 0; i < query.size(); ++i) {
            const QString text = query.mid(i, 1);
            const int code = Qt::Key_A + (text[0].unicode() - 'a');
            const QString typed = query.left(i + 1);
            step(
                QStringLiteral("search_keystroke_%1").arg(i + 1),
                [&] {
                    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
                    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
                    QGuiApplication::sendEvent(&window_, &press);
                    QGuiApplication::sendEvent(&window_, &release);
                },
                [&] { return app_.contentBloc()->state().searchTitle == typed; });
        }
        // Leave (clears the search) and wait for the home screen.
        app_.navigator()->back();
        return waitUntil([&] { return showing("homeScreen"); }, 10000);
    }

    // Opens the Movies section and scrolls its grid down through `cards` cards, a page per
    // frame, printing the process's memory every `every` cards: delegates are recycled and
    // pictures dropped, so it should stay flat.
    bool scrollMemory(int cards, int every) {
        waitUntil([] { return false; }, 500); // the way back home ends its transition
        // The whole catalogue, not the last search's results.
        app_.contentBloc()->clearSearch(true);
        waitUntil([&] { return app_.contentBloc()->state().searchTitle.isEmpty(); }, 5000);
        app_.navigator()->openContents(ContentsType::movie);
        QQuickItem* cardGrid = nullptr;
        ContentScreenModel* grid = nullptr;
        if (!waitUntil(
                [&] {
                    QQuickItem* browser = current();
                    auto* body =
                        browser ? browser->findChild<QQuickItem*>(QStringLiteral("contentScreen"))
                                : nullptr;
                    cardGrid = browser ? browser->findChild<QQuickItem*>(QStringLiteral("cardGrid"))
                                       : nullptr;
                    grid =
                        body ? body->property("screenModel").value<ContentScreenModel*>() : nullptr;
                    return cardGrid && grid && grid->cards()->count() >= cards &&
                           showing("contentsScreen");
                },
                20000)) {
            std::fprintf(stderr, "screens-bench: no grid to scroll (screen %s, %d cards)\n",
                         current() ? qPrintable(current()->objectName()) : "none",
                         grid ? grid->cards()->count() : -1);
            return false;
        }
        const int columns = std::max(1, grid->columns());
        const double rowHeight = cardGrid->property("cellHeight").toDouble();
        const double page = cardGrid->height();
        const double origin = cardGrid->property("originY").toDouble();
        auto printMemory = [](int at) {
            std::printf("scroll_memory_at_%d_cards: rss %.0f MB, peak %.0f MB\n", at,
                        memoryKb("VmRSS:") / 1024.0, memoryKb("VmHWM:") / 1024.0);
        };
        printMemory(0);
        const double end = origin + double(cards / columns) * rowHeight;
        int nextPrint = every;
        QElapsedTimer took;
        took.start();
        for (double y = origin; y < end; y += page) {
            cardGrid->setProperty("contentY", y);
            const double asked = now();
            waitUntil([&] { return marks_.lastFrame > asked; }, 2000);
            const int passed = int((y - origin) / rowHeight) * columns;
            if (passed >= nextPrint) {
                printMemory(nextPrint);
                nextPrint += every;
            }
        }
        std::printf("scroll_time: %.1f s for %d cards\n", took.elapsed() / 1000.0, cards);
        // Pictures still arriving for the last pages, then the memory once the grid rests.
        for (int rest : {2, 10}) {
            waitUntil([] { return false; }, 1000 * rest);
            std::printf("scroll_memory_after_rest_%ds: rss %.0f MB, peak %.0f MB\n", rest,
                        memoryKb("VmRSS:") / 1024.0, memoryKb("VmHWM:") / 1024.0);
        }
        // Delegates made for the grid (recycled ones included), and the memory once the JS
        // heap was collected: what stays is held, not garbage.
        QQuickItem* content = cardGrid->property("contentItem").value<QQuickItem*>();
        std::printf("scroll_card_items_at_rest: %d\n",
                    content ? int(content->childItems().size()) : -1);
        qmlEngine(cardGrid)->collectGarbage();
        waitUntil([] { return false; }, 500);
        std::printf("scroll_memory_after_js_gc: rss %.0f MB\n", memoryKb("VmRSS:") / 1024.0);
        app_.navigator()->back();
        return waitUntil([&] { return showing("homeScreen"); }, 10000);
    }

private:
    static double memoryKb(const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
        }
        return 0;
    }
    void recordStalls(const QString& name) {
        watch_.printLongest(qPrintable(name));
        record(name + QStringLiteral("_longest_stall"), watch_.longest());
        record(name + QStringLiteral("_longest_stall_cpu"), watch_.longestCpu());
    }
    void watchCards(ContentListModel* cards) {
        if (watched_ == cards)
            return;
        watched_ = cards;
        auto changed = [this] {
            marks_.lastChange = now();
            ++marks_.changes;
        };
        QObject::connect(cards, &QAbstractItemModel::modelReset, &window_, changed);
        QObject::connect(cards, &QAbstractItemModel::layoutChanged, &window_, changed);
        QObject::connect(cards, &QAbstractItemModel::rowsInserted, &window_, changed);
        QObject::connect(cards, &QAbstractItemModel::rowsRemoved, &window_, changed);
        QObject::connect(cards, &QAbstractItemModel::dataChanged, &window_, changed);
    }

    QQuickWindow& window_;
    MyApp& app_;
    StallWatch watch_;
    Marks marks_;
    ContentListModel* watched_ = nullptr;
    mutable QQuickItem* stack_ = nullptr;
    std::atomic<bool> drawsOnUiThread_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TracingApplication qtApp(argc, argv);
    // --trace: after each step, what the UI thread ran during its longest gap.
    qtApp.setTracing(qtApp.arguments().contains(QStringLiteral("--trace")));
    std::setlocale(LC_NUMERIC, "C");
    clock_.start();
    int runs = 3;
    int scale = 100000;
    int scrollCards = 20000;
    const QStringList args = qtApp.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--scale")
            scale = std::max(10, args[i + 1].toInt());
        else if (args[i] == "--scroll-cards")
            scrollCards = std::max(0, args[i + 1].toInt());
    }
    const QString media = QStringLiteral(BENCH_MEDIA_DIR);
    if (!QFile::exists(QDir(media).filePath(".stamp"))) {
        std::fprintf(stderr, "screens-bench: run scripts/make-media %s first\n", qPrintable(media));
        return 1;
    }
    bench::BenchDevServer server;
    if (!server.start(QStringLiteral(BENCH_DEVSERVER),
                      {QStringLiteral("--media"), media, QStringLiteral("--scale"),
                       QString::number(scale)})) {
        std::fprintf(stderr, "screens-bench: lumora-devserver did not start\n");
        return 1;
    }

    bench::BenchMainWindow shell(server.base);
    MyApp& app = shell.app();
    QQuickWindow* window = shell.window();
    if (!window) {
        std::fprintf(stderr, "screens-bench: no main window\n");
        return 1;
    }
    window->resize(1280, 720);
    window->show();

    Bench bench(*window, app);
    const double loadStart = now();
    if (!waitUntil(
            [&] {
                return bench.showing("homeScreen") &&
                       app.contentBloc()->state().status == ContentProcessStatus::LOADED;
            },
            180000)) {
        std::fprintf(stderr, "screens-bench: the catalogue did not load\n");
        return 1;
    }
    const ContentState& state = app.contentBloc()->state();
    std::printf("movies: %lld records, series: %lld records (start-up and load %.0f ms)\n",
                static_cast<long long>(state.movies.size()),
                static_cast<long long>(state.series.size()), now() - loadStart);
    for (int i = 0; i < runs; ++i) {
        if (!bench.run())
            return 1;
    }
    std::printf("frames drawn on the %s\n",
                bench.drawsOnUiThread() ? "UI thread" : "render thread");
    print();
    std::fflush(stdout);
    const int cards = std::min<int>(scrollCards, int(state.movies.size()));
    if (cards > 0 && !bench.scrollMemory(cards, std::max(1000, cards / 10)))
        return 1;
    return 0;
}
