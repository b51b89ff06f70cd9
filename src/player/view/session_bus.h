#pragma once

#include <QDBusConnection>
#include <optional>

namespace lumora {

// The desktop session's bus, when the session has one: its address in the environment, or the
// per-user bus socket in the runtime directory. Without either there is none; in particular no
// bus is started on the X display for Lumora (libdbus's autolaunch), which would outlive it.
std::optional<QDBusConnection> sessionBus();

} // namespace lumora
