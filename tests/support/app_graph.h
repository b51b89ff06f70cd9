#pragma once

// The repositories and state holders wired as the app wires them, over a real store in a
// throw-away directory. Tests take the pieces they need by reference; the process-wide values
// they change come back as they were when the graph goes.

#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"

#include <QTemporaryDir>

namespace lumora::test {

// Puts AppGlobals back as it was.
class RestoredGlobals {
public:
    RestoredGlobals() : globals_(AppGlobals::instance()) {}
    ~RestoredGlobals() { AppGlobals::instance() = globals_; }
    RestoredGlobals(const RestoredGlobals&) = delete;
    RestoredGlobals& operator=(const RestoredGlobals&) = delete;

private:
    AppGlobals globals_;
};

struct AppGraph {
    AppGraph() { storage.openCoreStorageNow(); }

    RestoredGlobals restored;
    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    DataEncodeRepository encoder;
    PlayerRepository player{util, storage};
    ContentRepository content{storage, util};
    PlaylistRepository playlists{storage, util, encoder};
    ContentBloc contentBloc{player, storage, content};
    EpisodsBloc episodsBloc{util, player, storage};
};

} // namespace lumora::test
