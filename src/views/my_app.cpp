/*
 * Builds the state holders on demand with repositories from the service registry, and passes the
 * portal and playlist flows' calls on to them, to the navigator or to toasts. Reading playlists,
 * selection or expiry builds nothing: until the holder exists, the answer is empty. Calls that
 * change something go through the building getters instead. The first instance is kept in a
 * function-local pointer, which instance() hands out and that instance's destructor clears.
 */
#include "views/my_app.h"

#include "player/mpv_core_maker.h"
#include "player/mpv_library.h"
#include "player/player.h"
#include "repositories/content_repository.h"
#include "repositories/failure_sentences.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "state/localization_bloc.h"
#include "state/playlist_bloc.h"
#include "state/theme_bloc.h"
#include "state/user_bloc.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThreadPool>

namespace lumora {
namespace {

// Fills the slot on the first call and returns the same object from then on. Without CppOwnership
// the QML engine may claim a parentless object returned by a method call and delete it while the
// unique_ptr still holds it.
template <class T> T* owned(std::unique_ptr<T>& slot, auto&& build) {
    if (!slot) {
        slot = build();
        QQmlEngine::setObjectOwnership(slot.get(), QQmlEngine::CppOwnership);
    }
    return slot.get();
}

ServiceRegistry& registry() {
    return ServiceRegistry::instance();
}

// Returns a reference to the pointer, so the constructor and destructor can write it as well as
// read it.
MyApp*& firstApp() {
    static MyApp* app = nullptr;
    return app;
}

} // namespace

MyApp::MyApp(QObject* parent) : QObject(parent) {
    if (!firstApp())
        firstApp() = this;
}

void MyApp::preparePlayerAfterFirstFrame(QQuickWindow* window) {
    // playerPrepared_ is set in the frame handler, not here, so two calls before the first frame
    // both connect; the check inside lets just one of them start the worker.
    if (firstApp() != this || !window || playerPrepared_)
        return;
    // Opening libmpv takes ~100 ms (two hundred libraries) and making a core 4-8 ms; done ahead,
    // the screens with a player do not wait for them. Before the first frame it would hold the
    // dynamic loader while the window loads its own libraries.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (playerPrepared_)
                return;
            playerPrepared_ = true;
            // The headless setting is read here and copied into the job. The worker then uses
            // nothing of this MyApp, which may be gone before the job ends.
            QThreadPool::globalInstance()->start([headless = Player::defaultHeadless()] {
                if (loadMpv())
                    enableSpareMpvCore(headless);
            });
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

MyApp::~MyApp() {
    // A later MyApp leaves the pointer and the spare core alone when it goes, since both serve the
    // first one.
    if (firstApp() == this) {
        firstApp() = nullptr;
        discardSpareMpvCore();
    }
}

MyApp* MyApp::instance() {
    return firstApp();
}

LocalizationBloc* MyApp::localizationBloc() {
    return owned(localization_, [] {
        return std::make_unique<LocalizationBloc>(registry().get<StorageRepository>());
    });
}

ThemeBloc* MyApp::themeBloc() {
    return owned(theme_,
                 [] { return std::make_unique<ThemeBloc>(registry().get<StorageRepository>()); });
}

PlayListBloc& MyApp::playListBloc() {
    return *owned(playList_, [this] {
        return std::make_unique<PlayListBloc>(registry().get<PlaylistRepository>(), this);
    });
}

EpisodsBloc* MyApp::episodsBloc() {
    return owned(episods_, [] {
        return std::make_unique<EpisodsBloc>(registry().get<UtilRepository>(),
                                             registry().get<PlayerRepository>(),
                                             registry().get<StorageRepository>());
    });
}

UserBloc& MyApp::userBloc() {
    return *owned(user_, [] { return std::make_unique<UserBloc>(); });
}

ContentBloc* MyApp::contentBloc() {
    return owned(content_, [] {
        return std::make_unique<ContentBloc>(registry().get<PlayerRepository>(),
                                             registry().get<StorageRepository>(),
                                             registry().get<ContentRepository>());
    });
}

// Empty both before the holder is made and while its state has no playlists set.
PlayListList MyApp::playlists() const {
    return playList_ ? playList_->state().playlists.value_or(PlayListList()) : PlayListList();
}

void MyApp::updatePlaylists(PlayListList playlists) {
    playListBloc().updatePlayList(std::move(playlists));
}

void MyApp::markSelected(const QString& playlistId) {
    playListBloc().selectPlayList(*this, playlistId, true);
}

// The id is taken by value because the coroutine can suspend and outlive the caller's string,
// which a reference would leave dangling.
QCoro::Task<bool> MyApp::selectPlaylist(QString playlistId) {
    co_return co_await playListBloc().selectAndWait(*this, playlistId);
}

QString MyApp::selectedPlaylistId() const {
    return playList_ ? playList_->selectedPlaylistId() : QString();
}

QString MyApp::expireAt() const {
    return user_ ? user_->expireAt() : QString();
}

void MyApp::updateExpired(const QString& expireAt) {
    userBloc().updateExpired(expireAt);
}

UtilRepository* MyApp::util() {
    // This object comes from the registry and not from a slot, so owned() does not cover it; the
    // ownership is set on each call, before the pointer is handed out.
    auto* util = &registry().get<UtilRepository>();
    QQmlEngine::setObjectOwnership(util, QQmlEngine::CppOwnership);
    return util;
}

void MyApp::loadContents(const QString& m3uUrl) {
    contentBloc()->loadContents(m3uUrl);
}

void MyApp::clearContents() {
    contentBloc()->clear();
}

void MyApp::showHomeScreen() {
    // macAddress and deviceKey are read straight from AppGlobals, so bindings read them again only
    // when this signal goes out.
    emit identityChanged();
    navigator_.showHome();
    tellStoreNotices();
}

void MyApp::tellStoreNotices() {
    auto& storage = registry().get<StorageRepository>();
    UtilRepository* utilities = util();
    const TextLookup text = [utilities](const QString& key, const QString& fallback) {
        return utilities->getText(key, fallback);
    };
    for (const StoreNotice& notice : storage.takeStoreNotices())
        utilities->showToast(storeNoticeSentence(notice, storage.directory(), text), -1, 600);
}

void MyApp::reportProblem(const StartupProblem& problem) {
    emit identityChanged();
    // During a reload the count goes 1, 2, 1, so a problem in between still reaches a splash
    // screen. At 0 nobody listens for the signal and the message is shown as a toast.
    if (splashListeners_ > 0) {
        emit startupProblem(problem);
        return;
    }
    util()->showToast(problem.message, -1, 500);
}

QString MyApp::macAddress() const {
    return registry().get<AppGlobals>().macAddress;
}
QString MyApp::deviceKey() const {
    return registry().get<AppGlobals>().deviceKey;
}

void MyApp::reload() {
    navigator_.showSplash();
}

void MyApp::flushStore() {
    registry().get<StorageRepository>().flush();
}

void MyApp::exitApp() {
    // The flush comes first because exit() only tells the event loop to return; by then the store
    // has been written.
    flushStore();
    QCoreApplication::exit(0);
}

} // namespace lumora
