/*
 * Looks for signs of a session bus once per process, then checks the connection on every call.
 */
#include "player/view/session_bus.h"

#include <QFileInfo>
#include <QtGlobal>

namespace lumora {

std::optional<QDBusConnection> sessionBus() {
    static const bool present = [] {
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return true;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
    }();
    if (!present)
        return std::nullopt;
    // Reached only with a bus present, as this call may otherwise try to start one.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

} // namespace lumora
