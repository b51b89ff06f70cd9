#pragma once

#include "catalogue.h"
#include "connection_limits.h"
#include "faults.h"
#include "media_library.h"
#include "options.h"
#include "portal_store.h"
#include "request_counter.h"

#include <memory>

namespace lumora::devserver {

// What the route groups share. Built once before the server listens; the catalogue is
// read-only afterwards, the store and the faults lock themselves.
struct ServerContext {
    Options options;
    QString publicUrl; // http://HOST:PORT, no trailing slash
    Catalogue catalogue;
    std::unique_ptr<MediaLibrary> media;
    std::unique_ptr<PortalStore> store;
    std::unique_ptr<FaultSwitches> faults;
    RequestCounter requests;
    ConnectionLimits connections{requests};
};

} // namespace lumora::devserver
