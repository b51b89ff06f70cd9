/*
 * Counts the holders that want the display awake and turns the platform's idle blocking on with
 * the first and off with the last. Hold and release belong on one thread, because the count is a
 * plain int and Windows keeps the execution state per thread.
 */
#include "player/view/screen_awake.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace lumora {
namespace {

int count = 0;

#if QT_CONFIG(xcb)
// Resolved at run time: libX11 is already loaded by Qt's xcb platform, and the core build does
// not link it.
void resetX11ScreenSaver() {
    using Fn = int (*)(void*);
    static Fn reset =
        reinterpret_cast<Fn>(QLibrary::resolve(QStringLiteral("X11"), 6, "XResetScreenSaver"));
    static Fn flush = reinterpret_cast<Fn>(QLibrary::resolve(QStringLiteral("X11"), 6, "XFlush"));
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The interface is null when Qt runs on a platform other than xcb, such as Wayland; there is
    // then no idle timer to reset.
    if (!reset || !x11 || !x11->display())
        return;
    reset(x11->display());
    if (flush)
        flush(x11->display());
}
#endif

QTimer* keepAliveTimer() {
    static QTimer* timer = [] {
        auto* t = new QTimer(qApp);
        t->setInterval(30000);
#if QT_CONFIG(xcb)
        QObject::connect(t, &QTimer::timeout, resetX11ScreenSaver);
#endif
        return t;
    }();
    return timer;
}

} // namespace

void ScreenAwake::hold() {
    if (count++ > 0)
        return;
#ifdef Q_OS_WIN
    // ES_CONTINUOUS makes the request last until the next such call.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
#endif
#if QT_CONFIG(xcb)
    resetX11ScreenSaver();
#endif
    keepAliveTimer()->start();
}

void ScreenAwake::release() {
    // A release at zero stops here, so the count never goes negative. With two holders, the first
    // release goes from 2 to 1 and returns.
    if (count == 0 || --count > 0)
        return;
#ifdef Q_OS_WIN
    SetThreadExecutionState(ES_CONTINUOUS);
#endif
    keepAliveTimer()->stop();
}

int ScreenAwake::holders() {
    return count;
}

} // namespace lumora
