#pragma once

namespace lumora {

struct AppGlobals;
class ContentBloc;
class ContentRepository;
class EpisodsBloc;
class LocalizationBloc;
class MyApp;
class PlayerRepository;
class PlaylistRepository;
class PlayListBloc;
class StorageRepository;
class UserBloc;
class UtilRepository;

// What a screen model works with: the repositories, the state holders and the process's plain
// values (which kind of playlist is active, the device's identity). A member left null is taken
// from the app when first asked (repositories and values from the registry, state holders from
// MyApp), so a screen never builds a state holder it does not use.
struct ScreenServices {
    const AppGlobals* globals = nullptr;
    UtilRepository* util = nullptr;
    StorageRepository* storage = nullptr;
    PlayerRepository* player = nullptr;
    ContentRepository* content = nullptr;
    PlaylistRepository* playlists = nullptr;
    MyApp* app = nullptr;
    ContentBloc* contentBloc = nullptr;
    EpisodsBloc* episodsBloc = nullptr;
    PlayListBloc* playListBloc = nullptr;
    LocalizationBloc* localizationBloc = nullptr;
    UserBloc* userBloc = nullptr;

    // The services screen models made from now on receive; tests put their own in place.
    static const ScreenServices& current();
};

// Puts test services in place for as long as it lives, then restores the previous ones, so no
// test leaves the process changed.
class ScopedScreenServices {
public:
    explicit ScopedScreenServices(const ScreenServices& services);
    ~ScopedScreenServices();
    ScopedScreenServices(const ScopedScreenServices&) = delete;
    ScopedScreenServices& operator=(const ScopedScreenServices&) = delete;

private:
    const ScreenServices* previous_;
    ScreenServices services_;
};

} // namespace lumora
