#include "support/journey/journey_state.h"

#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "support/devserver_process.h"
#include "views/my_app.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace lumora::test {

namespace keys = storage_keys;

namespace {

// The settings of the core box a journey may change (the device's own identity excepted).
const QStringList& coreKeys() {
    static const QStringList list{keys::recentPlaylistId,
                                  keys::contentUpdatePeriod,
                                  keys::contentCategoryViewMode,
                                  keys::sortChannelType,
                                  keys::streamFormat,
                                  keys::timeFormat,
                                  keys::subtitleEnabled,
                                  keys::subtitleSize,
                                  keys::subtitleColor,
                                  keys::subtitleBackgroundColor,
                                  keys::lockCode};
    return list;
}

// The user's history in the playlist's box, and the date its catalogue copy was saved (a
// journey that empties it makes the next load ask the server).
const QStringList& historyKeys() {
    static const QStringList list{
        keys::favoriteMovies,       keys::favoriteSeries,  keys::favoriteEpisods,
        keys::favoriteChannels,     keys::watchedMovies,   keys::watchedSeries,
        keys::watchedEpisods,       keys::watchedChannels, keys::continueWatchMovies,
        keys::continueWatchEpisods, keys::lockedChannels,  keys::savedContentUpdateDate};
    return list;
}

StorageRepository& storage() {
    return ServiceRegistry::instance().get<StorageRepository>();
}

QJsonObject credentials() {
    return QJsonObject{{"mac_address", AppGlobals::instance().macAddress},
                       {"device_key", AppGlobals::instance().deviceKey}};
}

// Long enough for a load from the stand-in under a sanitizer on two busy cores.
constexpr int kSettleMs = 30000;

} // namespace

QList<JourneyState::PortalPlaylist> JourneyState::portalPlaylists() const {
    const auto reply =
        httpPostJson(server_.url("/web/api/login"), QJsonDocument(credentials()).toJson());
    QList<PortalPlaylist> list;
    for (const QJsonValue& p :
         QJsonDocument::fromJson(reply.body).object().value("playlists").toArray()) {
        const QJsonObject o = p.toObject();
        list.append({QString::number(o.value("id").toInteger()), o.value("name").toString(),
                     o.value("url").toString()});
    }
    return list;
}

JourneyState::~JourneyState() {
    QObject::disconnect(selections_);
}

void JourneyState::keepHistoryOfSelected() {
    StorageRepository& store = storage();
    if (!store.hasDataStorage() || histories_.count(store.dataStorageName()))
        return;
    Values& history = histories_[store.dataStorageName()];
    for (const QString& key : historyKeys())
        history[key] = store.getStringData(key);
}

void JourneyState::keep() {
    StorageRepository& store = storage();
    core_.clear();
    for (const QString& key : coreKeys())
        core_[key] = store.getCoreData(key);
    languages_ = store.getCoreListData();
    languageCode_ = AppGlobals::instance().languageCode;
    MyApp& app = *MyApp::instance();
    playlistId_ = app.playListBloc().selectedPlaylistId();
    playlistUrl_.clear();
    const QVariantList appPlaylists = app.playListBloc().playlistsForView();
    for (const QVariant& p : appPlaylists) {
        const QVariantMap map = p.toMap();
        if (map.value("id").toString() == playlistId_)
            playlistUrl_ = map.value("url").toString();
    }
    histories_.clear();
    keepHistoryOfSelected();
    // Another playlist's box is kept as a journey first loads it, before the journey acts.
    QObject::disconnect(selections_);
    selections_ = QObject::connect(app.contentBloc(), &ContentBloc::stateChanged, app.contentBloc(),
                                   [this] { keepHistoryOfSelected(); });
    selectedChannel_ = app.contentBloc()->selectedChannelIndex();
    selectedChannelCategory_ = app.contentBloc()->selectedChannelCategoryIndex();
    // The portal's list, with the address the app was given for a protected one.
    portal_ = portalPlaylists();
    for (PortalPlaylist& kept : portal_) {
        for (const QVariant& p : appPlaylists) {
            const QVariantMap map = p.toMap();
            if (kept.url.isEmpty() && map.value("id").toString() == kept.id)
                kept.url = map.value("url").toString();
        }
    }
    kept_ = true;
}

// The device's playlists as they were, in their order: those from the first that differs on
// go, and the kept ones are added again (a protected one comes back unprotected: the web page
// cannot add a protected playlist). The kept selection follows its playlist's new id.
bool JourneyState::restorePortal(QStringList& restored) {
    const QList<PortalPlaylist> now = portalPlaylists();
    qsizetype same = 0;
    while (same < now.size() && same < portal_.size() && now[same].id == portal_[same].id &&
           now[same].name == portal_[same].name)
        ++same;
    if (same == now.size() && same == portal_.size())
        return false;
    for (qsizetype i = same; i < now.size(); ++i) {
        QJsonObject request = credentials();
        request.insert("playlist_id", now[i].id.toLongLong());
        httpPostJson(server_.url("/web/api/playlists/delete"), QJsonDocument(request).toJson());
    }
    for (qsizetype i = same; i < portal_.size(); ++i) {
        QJsonObject request = credentials();
        request.insert("name", portal_[i].name);
        request.insert("kind", "m3u");
        request.insert("url", portal_[i].url);
        httpPostJson(server_.url("/web/api/playlists"), QJsonDocument(request).toJson());
    }
    const QList<PortalPlaylist> added = portalPlaylists();
    for (qsizetype i = same; i < portal_.size() && i < added.size(); ++i) {
        if (portal_[i].id == playlistId_) {
            if (core_[storage_keys::recentPlaylistId] == playlistId_)
                core_[storage_keys::recentPlaylistId] = added[i].id;
            playlistId_ = added[i].id;
        }
        portal_[i].id = added[i].id;
    }
    restored << QStringLiteral("the device's playlists at the portal");
    return true;
}

// The kept playlist selected again (found by its address when the portal gave it a new id),
// its catalogue loaded. The box of the one the journey chose gets its history back first.
bool JourneyState::restorePlaylistSelection(QStringList& restored) {
    MyApp& app = *MyApp::instance();
    PlayListBloc& playlists = app.playListBloc();
    if (playlistId_.isEmpty() || playlists.selectedPlaylistId() == playlistId_)
        return true;
    QString id;
    for (const QVariant& p : playlists.playlistsForView()) {
        const QVariantMap map = p.toMap();
        if (map.value("id").toString() == playlistId_ ||
            (id.isEmpty() && map.value("url").toString() == playlistUrl_))
            id = map.value("id").toString();
    }
    if (id.isEmpty() || playlists.selectedPlaylistId() == id)
        return true;
    restoreHistory(restored);
    restored << QStringLiteral("the selected playlist");
    playlists.selectPlayList(id);
    ContentBloc& content = *app.contentBloc();
    return QTest::qWaitFor(
        [&] {
            return playlists.selectedPlaylistId() == id &&
                   content.status() == ContentProcessStatus::LOADED;
        },
        kSettleMs);
}

void JourneyState::restoreCore(QStringList& restored) {
    StorageRepository& store = storage();
    if (store.getCoreListData() != languages_) {
        store.saveCoreListData(languages_);
        restored << QStringLiteral("the stored languages");
    }
    if (AppGlobals::instance().languageCode != languageCode_) {
        LocalizationBloc& localization = *MyApp::instance()->localizationBloc();
        localization.selectLanguage(languageCode_);
        restored << QStringLiteral("the language");
        if (!QTest::qWaitFor([&] { return localization.selectedCode() == languageCode_; },
                             kSettleMs))
            restored << QStringLiteral("(the language did not follow)");
    }
    for (const auto& [key, value] : core_) {
        if (store.getCoreData(key) != value) {
            store.saveCoreData(key, value);
            restored << key;
        }
    }
}

bool JourneyState::restoreHistory(QStringList& restored) {
    StorageRepository& store = storage();
    if (!store.hasDataStorage())
        return false;
    const auto kept = histories_.find(store.dataStorageName());
    if (kept == histories_.end())
        return false;
    bool changed = false;
    for (const auto& [key, value] : kept->second) {
        if (store.getStringData(key) != value) {
            store.saveStringData(key, value);
            restored << key;
            changed = true;
        }
    }
    return changed;
}

// No search text and the channel selection of the start.
bool JourneyState::restoreBrowsing(QStringList& restored) {
    ContentBloc& content = *MyApp::instance()->contentBloc();
    const bool selection = content.selectedChannelIndex() != selectedChannel_ ||
                           content.selectedChannelCategoryIndex() != selectedChannelCategory_;
    if (selection || !content.searchTitleText().isEmpty()) {
        content.clearSearch(true);
        restored << QStringLiteral("the search text and the channel selection");
    }
    if (!content.secondSearchTitleText().isEmpty()) {
        content.clearSearch(false);
        restored << QStringLiteral("the search screen's text");
    }
    return QTest::qWaitFor(
        [&] {
            return content.searchTitleText().isEmpty() &&
                   content.secondSearchTitleText().isEmpty() &&
                   content.status() != ContentProcessStatus::SEARCH;
        },
        kSettleMs);
}

JourneyState::Restored JourneyState::restore(bool appShown) {
    Restored result;
    // A journey that stopped the server half-way leaves it stopped.
    if (!server_.running() && server_.restart())
        result.what << QStringLiteral("the stand-in server running");
    server_.clearFaults();
    if (!kept_)
        return result;
    if (restorePortal(result.what)) {
        // The app's list is the old one until its start-up runs again; the rest waits for it.
        restoreCore(result.what);
        result.restart = true;
        return result;
    }
    ContentBloc& content = *MyApp::instance()->contentBloc();
    if (appShown)
        result.settled = restorePlaylistSelection(result.what);
    restoreCore(result.what);
    // The catalogue is read again so that its records carry the history put back.
    if (restoreHistory(result.what) && appShown) {
        content.retryLoad();
        result.settled =
            QTest::qWaitFor([&] { return content.status() == ContentProcessStatus::LOADED; },
                            kSettleMs) &&
            result.settled;
    }
    if (appShown)
        result.settled = restoreBrowsing(result.what) && result.settled;
    return result;
}

} // namespace lumora::test
