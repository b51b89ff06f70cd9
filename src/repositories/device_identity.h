#pragma once

#include "platform/machine_guid.h"

namespace lumora {

class StorageRepository;

// Works out the installation's identifier and puts it, with the stored MAC address, into
// AppGlobals. The identifier is kept in the core box on the first run and reused unchanged
// afterwards, so the portal always sees the same device. Always yields true.
bool getDeviceId(StorageRepository& storage,
                 const MachineGuidReader& readGuid = platformMachineGuid);

} // namespace lumora
