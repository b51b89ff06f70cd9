/*
 * Wires the program's shared objects into a ServiceRegistry and holds the store directory they
 * start from. Two process-wide instances go in ready-made; the repositories and state holders go
 * in as factories that pull their own dependencies from the registry when first asked for.
 * Start-up has to choose the directory before anything requests the storage, directly or through a
 * service that depends on it.
 */
#include "app/service_setup.h"

#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_config.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "state/localization_bloc.h"
#include "state/playlist_bloc.h"
#include "state/theme_bloc.h"
#include "state/user_bloc.h"

namespace lumora {
namespace {
// A function-local static is constructed on first use, so the path can be set or read at any point
// of start-up. It is empty until set.
QString& directory() {
    static QString dir;
    return dir;
}
} // namespace

void setStoreDirectory(const QString& dir) {
    directory() = dir;
}
// The reference is to the static itself, so a caller that keeps it sees later changes; copy it to
// hold on to a value.
const QString& storeDirectory() {
    return directory();
}

void registerServices(ServiceRegistry& r) {
    AppConfig& config = AppConfig::instance();
    config.initialise();
    // The empty deleter keeps the shared_ptr from destroying an instance the registry does not
    // own.
    r.registerSingleton<AppConfig>(std::shared_ptr<AppConfig>(&config, [](AppConfig*) {}));
    // The process's one record of plain values, which the screens reach through their services.
    r.registerSingleton<AppGlobals>(
        std::shared_ptr<AppGlobals>(&AppGlobals::instance(), [](AppGlobals*) {}));
    // StorageRepository is registered further down, which works because this body runs on the
    // first request, not here.
    r.registerLazySingleton<UtilRepository>([](ServiceRegistry& reg) {
        return std::make_shared<UtilRepository>(reg.get<StorageRepository>());
    });
    r.registerLazySingleton<PlaylistRepository>([](ServiceRegistry& reg) {
        return std::make_shared<PlaylistRepository>(reg.get<StorageRepository>(),
                                                    reg.get<UtilRepository>(),
                                                    reg.get<DataEncodeRepository>());
    });
    // Calling directory() inside the lambda defers the read; capturing its value here would freeze
    // the path as it stood at registration.
    r.registerLazySingleton<StorageRepository>(
        [](ServiceRegistry&) { return std::make_shared<StorageRepository>(directory()); });
    r.registerLazySingleton<PlayerRepository>([](ServiceRegistry& reg) {
        return std::make_shared<PlayerRepository>(reg.get<UtilRepository>(),
                                                  reg.get<StorageRepository>());
    });
    r.registerLazySingleton<ContentRepository>([](ServiceRegistry& reg) {
        return std::make_shared<ContentRepository>(reg.get<StorageRepository>(),
                                                   reg.get<UtilRepository>());
    });
    r.registerLazySingleton<DataEncodeRepository>(
        [](ServiceRegistry&) { return std::make_shared<DataEncodeRepository>(); });
    // The state holders are registered too, but screens reach them through MyApp, which owns
    // its own instance of each.
    r.registerLazySingleton<PlayListBloc>([](ServiceRegistry& reg) {
        return std::make_shared<PlayListBloc>(reg.get<PlaylistRepository>());
    });
    // Dependencies must stay free of cycles, since each get may run another factory: this one
    // leads to the player and content repositories, then utilities, then storage, which asks for
    // nothing.
    r.registerLazySingleton<ContentBloc>([](ServiceRegistry& reg) {
        return std::make_shared<ContentBloc>(reg.get<PlayerRepository>(),
                                             reg.get<StorageRepository>(),
                                             reg.get<ContentRepository>());
    });
    r.registerLazySingleton<EpisodsBloc>([](ServiceRegistry& reg) {
        return std::make_shared<EpisodsBloc>(reg.get<UtilRepository>(), reg.get<PlayerRepository>(),
                                             reg.get<StorageRepository>());
    });
    r.registerLazySingleton<LocalizationBloc>([](ServiceRegistry& reg) {
        return std::make_shared<LocalizationBloc>(reg.get<StorageRepository>());
    });
    r.registerLazySingleton<ThemeBloc>([](ServiceRegistry& reg) {
        return std::make_shared<ThemeBloc>(reg.get<StorageRepository>());
    });
    r.registerLazySingleton<UserBloc>(
        [](ServiceRegistry&) { return std::make_shared<UserBloc>(); });
}

} // namespace lumora
