#pragma once

#include <QString>

namespace lumora {

// File name (without directory) of the box with this name. Box names come from the portal, so
// the mapping must neither leave the store directory nor let two names share a file, also on
// case-insensitive file systems and with names that Windows reserves ("CON", "nul").
QString boxFileName(const QString& boxName);

} // namespace lumora
