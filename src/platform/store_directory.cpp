/*
 * Finds the per-user data directory and creates it with access for its owner alone, or gives empty
 * text when either step fails.
 */
#include "platform/store_directory.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace lumora {

bool makeOwnerOnlyDirectory(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    // This also narrows a directory that existed with wider permissions.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

QString prepareStoreDirectory() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty() || !makeOwnerOnlyDirectory(dir))
        return {};
    return dir;
}

} // namespace lumora
