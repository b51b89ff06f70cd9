/*
 * Gives screen models their services and runs their first build. Each service accessor returns the
 * pointer held in services_, or looks it up and stores it there for the next call.
 * componentComplete() leaves the Made stage, runs any staged steps through runStep(), and
 * started() comes last.
 */
#include "views/screen/screen_model.h"

#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "state/bloc.h"
#include "views/my_app.h"

#include <QTimer>
#include <stdexcept>

namespace lumora {
namespace {

// A frame apart: a zero interval would run the steps back to back, before the next frame.
constexpr int frameMs = 16;

// The slot is a reference into services_, so the first lookup is written back. For globals, T is
// deduced as const AppGlobals.
template <class T> T& fromRegistry(T*& slot) {
    if (!slot)
        slot = &ServiceRegistry::instance().get<T>();
    return *slot;
}

MyApp& runningApp(MyApp*& slot) {
    if (!slot)
        slot = MyApp::instance();
    if (!slot)
        throw std::logic_error("a screen model needs MyApp or test services");
    return *slot;
}

} // namespace

ScreenModel::ScreenModel(QObject* parent) : QObject(parent), services_(ScreenServices::current()) {}

const AppGlobals& ScreenModel::globals() const {
    return fromRegistry(services_.globals);
}

bool ScreenModel::isM3u() const {
    return globals().isM3u;
}

UtilRepository& ScreenModel::util() const {
    return fromRegistry(services_.util);
}
StorageRepository& ScreenModel::storage() const {
    return fromRegistry(services_.storage);
}
PlayerRepository& ScreenModel::playerRepository() const {
    return fromRegistry(services_.player);
}
ContentRepository& ScreenModel::contentRepository() const {
    return fromRegistry(services_.content);
}
PlaylistRepository& ScreenModel::playlistRepository() const {
    return fromRegistry(services_.playlists);
}
MyApp& ScreenModel::app() const {
    return runningApp(services_.app);
}
// A holder put in place beforehand is returned without asking app(), so a test that supplies it
// needs no MyApp here. The accessors below follow the same pattern.
ContentBloc& ScreenModel::contentBloc() const {
    if (!services_.contentBloc)
        services_.contentBloc = app().contentBloc();
    return *services_.contentBloc;
}
EpisodsBloc& ScreenModel::episodsBloc() const {
    if (!services_.episodsBloc)
        services_.episodsBloc = app().episodsBloc();
    return *services_.episodsBloc;
}
PlayListBloc& ScreenModel::playListBloc() const {
    if (!services_.playListBloc)
        services_.playListBloc = &app().playListBloc();
    return *services_.playListBloc;
}
LocalizationBloc& ScreenModel::localizationBloc() const {
    if (!services_.localizationBloc)
        services_.localizationBloc = app().localizationBloc();
    return *services_.localizationBloc;
}
UserBloc& ScreenModel::userBloc() const {
    if (!services_.userBloc)
        services_.userBloc = &app().userBloc();
    return *services_.userBloc;
}

void ScreenModel::componentComplete() {
    if (stage_ != Stage::Made)
        return;
    stage_ = Stage::Building;
    // Without steps, started() runs inside this call, with no frame in between.
    if (steps_.empty()) {
        stage_ = Stage::Started;
        started();
        return;
    }
    runStep(0);
}

// Each call queues one timer shot, and the shot after the last step calls started(): two steps run
// after about 16 and 32 ms, started() after about 48. With the model as context object, a pending
// shot is dropped when the model is destroyed.
void ScreenModel::runStep(std::size_t next) {
    QTimer::singleShot(frameMs, this, [this, next] {
        if (next < steps_.size()) {
            steps_[next]();
            runStep(next + 1);
            return;
        }
        // Cleared only once no step is running; clearing from within a step would destroy the
        // function being called.
        steps_.clear();
        stage_ = Stage::Started;
        started();
    });
}

void ScreenModel::connectState(BlocBase& holder, std::function<void()> changed) {
    connect(&holder, &BlocBase::stateChanged, this, std::move(changed));
}

} // namespace lumora
