// guide-grid-bench [--runs N] [--scale N] [--shot FILE]
//
// The TV guide grid on a large catalogue, timed as the user sees it: lumora-devserver serves
// --scale N (N/2 live channels, each with an eight-day guide), the app's own Main.qml runs
// offscreen over the real services and shows the live screen on "all"; then each run opens the
// TV guide and times it to the first frame that shows programme cells (and to all rows in view
// filled), sends the keys a remote sends (Down, Up, Right, Left, PageDown, PageUp, Home) as key
// events into the window, and scrolls the time line a day forward and back. Beside each step,
// the longest time the UI event loop went without serving a 1 ms timer (the longest stall), and
// the process's resident memory with the guide open against the live screen's. Figures only,
// printed "name: value unit"; --shot saves the window with the guide open.

#include "../common/bench_devserver.h"
#include "../common/bench_main_window.h"
#include "../common/event_wait.h"
#include "lists/channel_list_model.h"
#include "lists/guide_grid_model.h"
#include "state/content_bloc.h"
#include "views/guide/guide_screen_model.h"
#include "views/my_app.h"
#include "views/navigation/navigator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <algorithm>
#include <clocale>
#include <cstdio>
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

// The longest gap between two runs of a 1 ms timer: how long the UI thread kept the event loop
// from turning.
class StallWatch : public QObject {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const double t = now();
            longest_ = std::max(longest_, t - last_);
            last_ = t;
        });
        timer_.start();
    }
    void reset() {
        last_ = now();
        longest_ = 0;
    }
    double longest() const { return longest_; }

private:
    QTimer timer_;
    double last_ = 0;
    double longest_ = 0;
};

std::map<QString, std::vector<double>> figures;

void record(const QString& name, double value) {
    figures[name].push_back(value);
}

double memoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

class Bench {
public:
    Bench(QQuickWindow& window, MyApp& app) : window_(window), app_(app) {
        QObject::connect(&window_, &QQuickWindow::frameSwapped, &window_,
                         [this] { lastFrame_ = now(); });
    }

    QQuickItem* current() const {
        auto* stack = window_.findChild<QQuickItem*>(QStringLiteral("screenStack"));
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    bool showing(const char* name) const {
        QQuickItem* item = current();
        return item && item->objectName() == QLatin1String(name) && !app_.navigator()->opening();
    }
    // Runs the event loop until a frame was shown after `since`.
    void frameAfter(double since) {
        bench::runUntil([&] { return lastFrame_ > since; }, 5000, 1);
    }

    bool openLive() {
        // The contents browser on its live section, as Home's Live tile opens it.
        app_.navigator()->openContents(ContentsType::channel);
        return bench::runUntil(
            [&] {
                QQuickItem* browser = current();
                if (!browser || browser->objectName() != QLatin1String("contentsScreen"))
                    return false;
                auto* live = browser->findChild<QQuickItem*>(QStringLiteral("channelsScreen"));
                if (!live)
                    return false;
                auto* channels = live->property("screenModel").value<QObject*>();
                return channels && channels->property("selectedChannel").isValid() &&
                       !app_.navigator()->opening();
            },
            60000);
    }

    bool run(const QString& shot) {
        // Opening: to the first frame with programme cells, and to every row in view filled.
        watch_.reset();
        const double start = now();
        app_.navigator()->openTvGuide(QStringLiteral("all"));
        GuideScreenModel* guide = nullptr;
        auto anyRow = [&] {
            QQuickItem* screen = current();
            if (!screen || screen->objectName() != QLatin1String("guideScreen"))
                return false;
            guide = screen->property("screenModel").value<GuideScreenModel*>();
            if (!guide)
                return false;
            const GuideGridModel* grid = guide->grid();
            for (int row = grid->firstRow(); row < grid->firstRow() + grid->visibleRows(); ++row)
                if (grid->hasRowPrograms(row))
                    return true;
            return false;
        };
        if (!bench::runUntil(anyRow, 20000, 1)) {
            std::fprintf(stderr, "guide-grid-bench: no programmes in the guide\n");
            return false;
        }
        const double firstRow = now();
        frameAfter(firstRow);
        record(QStringLiteral("open_guide_to_first_cells"), lastFrame_ - start);
        GuideGridModel* grid = guide->grid();
        auto allRows = [&] {
            for (int row = grid->firstRow(); row < grid->firstRow() + grid->visibleRows(); ++row)
                if (!grid->hasRowPrograms(row))
                    return false;
            return true;
        };
        bench::runUntil(allRows, 20000, 1);
        const double filled = now();
        frameAfter(filled);
        record(QStringLiteral("open_guide_to_all_rows_in_view"), lastFrame_ - start);
        // The stalls of the whole opening, the page transition included.
        bench::runFor(300);
        record(QStringLiteral("open_guide_longest_stall"), watch_.longest());
        record(QStringLiteral("channels_in_guide"), guide->channels()->count());
        record(QStringLiteral("cells_in_view"), grid->rowCount());
        const double guideMemory = memoryMb();
        record(QStringLiteral("memory_guide_open_above_live_screen_MB"), guideMemory - liveMemory);
        if (!shot.isEmpty())
            window_.grabWindow().save(shot);

        // Keys, each to the frame that shows it; the guides of the rows reached load meanwhile.
        const std::pair<const char*, int> keys[] = {
            {"key_down", Qt::Key_Down},          {"key_down", Qt::Key_Down},
            {"key_right", Qt::Key_Right},        {"key_right", Qt::Key_Right},
            {"key_left", Qt::Key_Left},          {"key_up", Qt::Key_Up},
            {"key_page_down", Qt::Key_PageDown}, {"key_page_down", Qt::Key_PageDown},
            {"key_down", Qt::Key_Down},          {"key_right", Qt::Key_Right},
            {"key_page_up", Qt::Key_PageUp},     {"key_home", Qt::Key_Home},
        };
        for (const auto& [name, key] : keys) {
            watch_.reset();
            const double at = now();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QGuiApplication::sendEvent(&window_, &press);
            QGuiApplication::sendEvent(&window_, &release);
            frameAfter(at);
            record(QString::fromLatin1(name), lastFrame_ - at);
            bench::runFor(20);
            record(QString::fromLatin1(name) + QStringLiteral("_longest_stall"), watch_.longest());
            // The guides of rows newly in view, asked after 150 ms of rest, come in meanwhile.
            watch_.reset();
            bench::runFor(400);
            record(QStringLiteral("guides_arriving_longest_stall"), watch_.longest());
        }
        // The time line a day on and back.
        for (const int day : {86400, -86400}) {
            const QString name =
                day > 0 ? QStringLiteral("time_day_forward") : QStringLiteral("time_day_back");
            watch_.reset();
            const double at = now();
            grid->scrollTime(day);
            frameAfter(at);
            record(name, lastFrame_ - at);
            bench::runFor(20);
            record(name + QStringLiteral("_longest_stall"), watch_.longest());
            bench::runFor(400);
        }
        record(QStringLiteral("guide_requests_made"), guide->requestsMade());

        app_.navigator()->back();
        const bool back = bench::runUntil([&] { return showing("channelsScreen"); }, 10000);
        bench::runFor(500); // the way back ends its transition
        return back;
    }

    double liveMemory = 0;

private:
    QQuickWindow& window_;
    MyApp& app_;
    StallWatch watch_;
    double lastFrame_ = -1;
};

// How often the stand-in was asked for a path.
int requestsTo(const QString& base, const QString& path) {
    QNetworkAccessManager network;
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl(base + QStringLiteral("/admin/requests?path=") + path)));
    bench::runUntil([&] { return reply->isFinished(); }, 5000);
    const int count =
        QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("count")).toInt(-1);
    reply->deleteLater();
    return count;
}

void print() {
    for (auto& [name, values] : figures) {
        std::sort(values.begin(), values.end());
        const bool count = !name.contains(QLatin1String("_MB")) &&
                           (name.startsWith(QLatin1String("channels")) ||
                            name.startsWith(QLatin1String("cells")) ||
                            name.startsWith(QLatin1String("guide_requests")));
        const char* unit = name.endsWith(QLatin1String("_MB")) ? "MB" : count ? "" : "ms";
        std::printf("%s: %.1f %s (max %.1f, %zu samples)\n", qPrintable(name),
                    values[values.size() / 2], unit, values.back(), values.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qtApp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    clock_.start();
    int runs = 3;
    int scale = 100000;
    QString shot;
    const QStringList args = qtApp.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--scale")
            scale = std::max(10, args[i + 1].toInt());
        else if (args[i] == "--shot")
            shot = args[i + 1];
    }
    const QString media = QStringLiteral(BENCH_MEDIA_DIR);
    if (!QFile::exists(QDir(media).filePath(".stamp"))) {
        std::fprintf(stderr, "guide-grid-bench: run scripts/make-media %s first\n",
                     qPrintable(media));
        return 1;
    }
    bench::BenchDevServer server;
    if (!server.start(QStringLiteral(BENCH_DEVSERVER),
                      {QStringLiteral("--media"), media, QStringLiteral("--scale"),
                       QString::number(scale)})) {
        std::fprintf(stderr, "guide-grid-bench: lumora-devserver did not start\n");
        return 1;
    }
    bench::BenchMainWindow shell(server.base);
    MyApp& app = shell.app();
    QQuickWindow* window = shell.window();
    if (!window) {
        std::fprintf(stderr, "guide-grid-bench: no main window\n");
        return 1;
    }
    window->resize(1280, 720);
    window->show();

    Bench bench(*window, app);
    if (!bench::runUntil(
            [&] {
                return bench.showing("homeScreen") &&
                       app.contentBloc()->state().status == ContentProcessStatus::LOADED;
            },
            180000)) {
        std::fprintf(stderr, "guide-grid-bench: the catalogue did not load\n");
        return 1;
    }
    std::printf("live channels: %lld\n",
                static_cast<long long>(app.contentBloc()->state().channels.size()));
    if (!bench.openLive()) {
        std::fprintf(stderr, "guide-grid-bench: no live screen\n");
        return 1;
    }
    bench::runFor(2000); // the preview's first picture and the live screen's guide
    bench.liveMemory = memoryMb();
    std::printf("memory_live_screen: %.0f MB\n", bench.liveMemory);
    for (int i = 0; i < runs; ++i) {
        if (!bench.run(i == 0 ? shot : QString()))
            return 1;
    }
    print();
    // Channels without a short guide make the account's XMLTV guide be fetched (in the
    // background, once per refresh period).
    std::printf("stand-in requests: get_simple_data_table and others %d, xmltv.php %d\n",
                requestsTo(server.base, QStringLiteral("/player_api.php")),
                requestsTo(server.base, QStringLiteral("/xmltv.php")));
    return 0;
}
