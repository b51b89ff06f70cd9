/*
 * Yields the machine's identifier as text: from the registry on Windows, elsewhere from the first
 * file with a valid id. A source that is missing or malformed gives an empty string, which moves
 * platformMachineGuid on to its next file.
 */
#include "platform/machine_guid.h"

#include <QFile>
#include <QSettings>

namespace lumora {

QString guidFromMachineId(QByteArrayView fileContents) {
    // Trimming drops the line's newline, so 33 bytes become the 32 required.
    const QByteArray hex = fileContents.toByteArray().trimmed().toUpper();
    if (hex.size() != 32)
        return {};
    for (char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return {};
    }
    // Cut into 8-4-4-4-12 digits: 0123456789abcdef0123456789abcdef becomes
    // 01234567-89AB-CDEF-0123-456789ABCDEF.
    const QString s = QString::fromLatin1(hex);
    return s.mid(0, 8) + QLatin1Char('-') + s.mid(8, 4) + QLatin1Char('-') + s.mid(12, 4) +
           QLatin1Char('-') + s.mid(16, 4) + QLatin1Char('-') + s.mid(20, 12);
}

QString machineGuidFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is one line of 32 hex digits; never read more than a line's worth.
    return guidFromMachineId(file.read(64));
}

QString platformMachineGuid() {
#ifdef Q_OS_WIN
    QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"),
                  QSettings::Registry64Format);
    const QVariant value = key.value(QStringLiteral("MachineId"));
    // A missing value has no string type and so also ends up empty.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
#else
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const QString guid = machineGuidFromFile(QString::fromLatin1(path));
        if (!guid.isEmpty())
            return guid;
    }
    return {};
#endif
}

} // namespace lumora
