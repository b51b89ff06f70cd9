/*
 * Takes the app's main window, fed from `base`, through home and the live screen and, if asked, on
 * to full screen, until the video is drawing. It then prints one "ready" line and, each second, a
 * "frames" line to stdout. Each stage polls for its own sign of completion while the event loop
 * turns, because the next one looks up objects that stage creates. A stage that times out ends the
 * run with a reason on stderr and exit code 1.
 */
#include "cpu_app.h"

#include "../common/bench_main_window.h"
#include "player/mpv_library.h"
#include "player/player.h"
#include "player/view/video_view.h"
#include "state/content_bloc.h"
#include "views/navigation/navigator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <mutex>

namespace lumora::bench {
namespace {

// A nested event loop, not a sleep: the UI, timers and network replies this thread serves carry on
// during the wait.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// `done` runs at least twice even when it holds at once, so it must bear repeating. The last call
// also catches a condition met during the final 20 ms slice: with a limit of 10000, one that turns
// true at 10005 still counts.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        settle(20);
    return done();
}

int fail(const char* why) {
    std::fprintf(stderr, "playback-bench (app): %s\n", why);
    return 1;
}

QString mpvProperty(Player* player, const char* name) {
    if (!player || !player->core())
        return {};
    // mpv allocates this string, so it is copied first and then given back to mpv's own free. A
    // property with no value yields null, which becomes empty text.
    char* value = mpv().get_property_string(player->core()->handle(), name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    if (value)
        mpv().free(value);
    return text;
}

} // namespace

int runAppForCpu(const QString& base, bool full) {
    BenchMainWindow shell(base);
    MyApp& app = shell.app();
    QQuickWindow* window = shell.window();
    if (!window)
        return fail("Main.qml did not load");
    // The renderer, read once on the render thread.
    std::mutex rendererMutex;
    QByteArray renderer;
    // The direct connection runs the lambda on the thread that renders, where the OpenGL context
    // is current; a queued one would find none there. That thread may not be this one, hence the
    // mutex.
    QObject::connect(
        window, &QQuickWindow::beforeRendering, window,
        [&] {
            std::lock_guard lock(rendererMutex);
            if (!renderer.isEmpty() || !QOpenGLContext::currentContext())
                return;
            const auto* name = reinterpret_cast<const char*>(
                QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER));
            // "unknown" also counts as an answer: any non-empty name stops later frames from
            // asking again.
            renderer = name ? QByteArray(name) : QByteArray("unknown");
        },
        Qt::DirectConnection);
    QObject* stack = window->findChild<QObject*>(QStringLiteral("screenStack"));
    // The current item alone is not enough, since it can already be set while the page transition
    // runs.
    auto showing = [&](const char* name) {
        auto* item = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
        return item && item->objectName() == QLatin1String(name) &&
               !stack->property("busy").toBool() && !app.navigator()->opening();
    };
    if (!waitUntil(
            [&] {
                return showing("homeScreen") &&
                       app.contentBloc()->state().status == ContentProcessStatus::LOADED;
            },
            120000))
        return fail("the app did not reach home with a catalogue");

    app.navigator()->openContents(ContentsType::channel);
    QQuickItem* live = nullptr;
    if (!waitUntil(
            [&] {
                live = window->findChild<QQuickItem*>(QStringLiteral("channelsScreen"));
                return live && showing("contentsScreen");
            },
            30000))
        return fail("the live screen did not open");
    auto* screenModel = live->property("screenModel").value<QObject*>();
    Player* player = screenModel ? screenModel->property("player").value<Player*>() : nullptr;
    auto* preview = live->findChild<QQuickItem*>(QStringLiteral("preview"));
    if (!player || !preview)
        return fail("no preview on the live screen");
    if (!waitUntil([&] { return player->isPlaying(); }, 30000))
        return fail("the first channel did not play");

    QQuickItem* shown = preview;
    if (full) {
        // What a click on the preview does.
        QMetaObject::invokeMethod(preview, "toggleFullScreen");
        if (!waitUntil(
                [&] {
                    shown = preview->property("fullScreenPage").value<QQuickItem*>();
                    return shown != nullptr;
                },
                10000))
            return fail("full screen did not open");
    }
    auto* view = shown->property("videoItem").value<VideoView*>();
    if (!view || !waitUntil([&] { return view->isActive() && view->framesDrawn() > 25; }, 20000))
        return fail("the video view does not draw");
    settle(8000); // the bar (shown for 7 s after opening) hides, the stream settles
    // Item sizes are in device-independent pixels: a view 1280 wide at ratio 1.5 is reported as
    // 1920.
    const qreal ratio = window->effectiveDevicePixelRatio();
    QByteArray rendererName;
    {
        std::lock_guard lock(rendererMutex);
        rendererName = renderer;
    }
    std::printf("ready %d %d %s %s\n", qRound(view->width() * ratio),
                qRound(view->height() * ratio),
                qPrintable(screenModel->property("playUrl").toString()), rendererName.constData());
    // Stdout into a pipe is block-buffered, so without the flush a reader would wait long for this
    // line.
    std::fflush(stdout);
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("frames %d %s %d\n", view->framesDrawn(),
                    qPrintable(mpvProperty(player, "frame-drop-count")), view->framesDrawnDirect());
        std::fflush(stdout);
    });
    report.start(1000);
    QEventLoop untilEnded;
    // Nothing here quits this loop, which keeps the timer and the locals its lambda refers to
    // alive.
    untilEnded.exec(); // until the bench ends this process
    return 0;
}

} // namespace lumora::bench
