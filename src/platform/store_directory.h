#pragma once

#include <QString>

namespace lumora {

// The per-user application data directory, created owner-only. Not the temporary directory:
// systems clean that one, and with it favourites, history, the PIN and the device identifier.
// Returns an empty text when the directory cannot be created.
QString prepareStoreDirectory();
bool makeOwnerOnlyDirectory(const QString& path);

} // namespace lumora
