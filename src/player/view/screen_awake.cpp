/*
 * Counts holders and acts only when the count leaves or returns to zero. The first hold resets the
 * idle state, starts the 30 s timer and asks the bus for an Inhibit; the last release undoes this.
 * The timer bridges the wait for the bus: a cookie stops it, an error leaves it running.
 */
#include "player/view/screen_awake.h"

#include "player/view/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QLibrary>
#include <QTimer>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace lumora {
namespace {

// No lock guards this, so hold() and release() belong on the application's thread, where the timer
// lives too.
int count = 0;

#if QT_CONFIG(xcb)
// Resolved at run time: libX11 is already loaded by Qt's xcb platform, and the core build does
// not link it.
void resetX11ScreenSaver() {
    using Fn = int (*)(void*);
    static Fn reset =
        reinterpret_cast<Fn>(QLibrary::resolve(QStringLiteral("X11"), 6, "XResetScreenSaver"));
    static Fn flush = reinterpret_cast<Fn>(QLibrary::resolve(QStringLiteral("X11"), 6, "XFlush"));
    // Null when Qt runs on another platform than xcb, such as Wayland; the reset then does
    // nothing.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!reset || !x11 || !x11->display())
        return;
    reset(x11->display());
    // Xlib buffers requests; without the flush the reset could wait there until other X traffic.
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

// The desktop's idle inhibitor on the session bus. The calls are asynchronous: the UI thread
// never waits on the bus. A release that comes while the Inhibit is still on its way gives the
// cookie back as soon as it arrives.
class BusInhibit {
public:
    static constexpr const char* service = "org.freedesktop.ScreenSaver";
    static constexpr const char* path = "/org/freedesktop/ScreenSaver";

    void want(bool wanted) {
        wanted_ = wanted;
        if (wanted)
            request();
        else
            giveBack();
    }
    bool inForce() const { return cookie_.has_value(); }

private:
    static QDBusMessage call(const char* method) {
        return QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                              QLatin1String(service), QLatin1String(method));
    }

    void request() {
        // One Inhibit at a time. With hold, release, hold before the answer, the second hold sends
        // nothing: the first call's cookie arrives, finds wanted_ true and is kept.
        if (pending_ || cookie_)
            return;
        const auto bus = sessionBus();
        if (!bus)
            return;
        QDBusMessage message = call("Inhibit");
        message << QStringLiteral("Lumora") << QStringLiteral("Playing a video");
        pending_ = true;
        auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(message), qApp);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                         [this](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             pending_ = false;
                             QDBusPendingReply<uint> reply = *w;
                             if (reply.isError())
                                 return; // no such service: the X11 reset goes on
                             cookie_ = reply.value();
                             // The last holder may have left during the call; a cookie kept then
                             // would block blanking with nobody playing.
                             if (!wanted_)
                                 giveBack();
                             else
                                 keepAliveTimer()->stop();
                         });
    }

    void giveBack() {
        if (!cookie_)
            return;
        QDBusMessage message = call("UnInhibit");
        message << *cookie_;
        // Cleared before sending, so a repeated release cannot return the same cookie twice and
        // the next request() starts anew.
        cookie_.reset();
        if (const auto bus = sessionBus())
            bus->asyncCall(message);
    }

    bool wanted_ = false;
    bool pending_ = false;
    std::optional<uint> cookie_;
};

BusInhibit& busInhibit() {
    static BusInhibit inhibit;
    return inhibit;
}

} // namespace

void ScreenAwake::hold() {
    if (count++ > 0)
        return;
#ifdef Q_OS_WIN
    // ES_CONTINUOUS makes the state last until the next such call. It belongs to the calling
    // thread, so release() must run on the same one.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
#endif
#if QT_CONFIG(xcb)
    resetX11ScreenSaver();
#endif
    // Started before the bus is asked, since the reply is what stops it.
    keepAliveTimer()->start();
    busInhibit().want(true);
}

void ScreenAwake::release() {
    // A surplus release is ignored, so the count never goes negative. With two holders the first
    // release leaves 1 and returns; the second reaches 0 and goes on.
    if (count == 0 || --count > 0)
        return;
#ifdef Q_OS_WIN
    SetThreadExecutionState(ES_CONTINUOUS);
#endif
    keepAliveTimer()->stop();
    busInhibit().want(false);
}

int ScreenAwake::holders() {
    return count;
}

bool ScreenAwake::inhibitedOnBus() {
    return busInhibit().inForce();
}

} // namespace lumora
