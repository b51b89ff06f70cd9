#pragma once

#include <QString>

namespace lumora {

class ServiceRegistry;

// Fills the registry in its fixed order. Repositories are lazy singletons; the store directory
// is read when the storage is first built, after start-up has chosen it.
void registerServices(ServiceRegistry& registry);
void setStoreDirectory(const QString& directory);
const QString& storeDirectory();

} // namespace lumora
