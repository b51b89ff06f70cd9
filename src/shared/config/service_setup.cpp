/*
 * Registers the application's services and holds the directory the storage repository is built
 * with. Apart from AppConfig, they are built on first lookup, so setStoreDirectory must run before
 * anything first resolves StorageRepository, directly or through a service that depends on it.
 */
#include "shared/config/service_setup.h"

#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_config.h"
#include "shared/config/service_registry.h"
#include "state/localization_bloc.h"
#include "state/theme_bloc.h"

namespace lumora {
namespace {
QString& directory() {
    static QString dir;
    return dir;
}
} // namespace

void setStoreDirectory(const QString& dir) { directory() = dir; }
const QString& storeDirectory() { return directory(); }

void registerServices(ServiceRegistry& r) {
    AppConfig& config = AppConfig::instance();
    config.initialise();
    // The empty deleter leaves the object alone, since it is a function-local static that the
    // registry must not delete.
    r.registerSingleton<AppConfig>(std::shared_ptr<AppConfig>(&config, [](AppConfig*) {}));
    // May precede StorageRepository's registration because the factory runs only at lookup.
    r.registerLazySingleton<UtilRepository>([](ServiceRegistry& reg) {
        return std::make_shared<UtilRepository>(reg.get<StorageRepository>());
    });
    r.registerLazySingleton<StorageRepository>(
        [](ServiceRegistry&) { return std::make_shared<StorageRepository>(directory()); });
    r.registerLazySingleton<LocalizationBloc>([](ServiceRegistry& reg) {
        return std::make_shared<LocalizationBloc>(reg.get<StorageRepository>());
    });
    r.registerLazySingleton<ThemeBloc>([](ServiceRegistry& reg) {
        return std::make_shared<ThemeBloc>(reg.get<StorageRepository>());
    });
}

} // namespace lumora
