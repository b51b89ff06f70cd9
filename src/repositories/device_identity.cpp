/*
 * Loads the MAC address and the device identifier from the core box into AppGlobals; only when no
 * identifier is stored does it build one from the machine GUID and save it.
 */
#include "repositories/device_identity.h"

#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"

namespace lumora {

bool getDeviceId(StorageRepository& storage, const MachineGuidReader& readGuid) {
    auto& globals = AppGlobals::instance();
    globals.macAddress = storage.getCoreData(storage_keys::macAddress);
    const QString stored = storage.getCoreData(storage_keys::deviceId);
    if (!stored.isEmpty()) {
        globals.deviceId = stored;
        return true;
    }
    QString guid = readGuid ? readGuid() : QString();
    // With the braces dropped, "{ab-12}" is stored as "WINDOWS-ab-12".
    guid.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    globals.deviceId = QStringLiteral("WINDOWS-") + guid;
    storage.saveCoreData(storage_keys::deviceId, globals.deviceId);
    return true;
}

} // namespace lumora
