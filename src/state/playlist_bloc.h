#pragma once

#include "models/playlist_model.h"
#include "state/bloc.h"

#include <QObject>
#include <QPromise>
#include <QVariantList>
#include <memory>
#include <optional>

namespace lumora {

class AppContext;
class PlaylistRepository;

// In a class of its own (never made) so that QML sees the statuses as one enumeration.
class playlist_status : public QObject {
    Q_OBJECT
public:
    enum class PlayListProcessStatus { INIT, UPDATED, SELECTED };
    Q_ENUM(PlayListProcessStatus)
};
using PlayListProcessStatus = playlist_status::PlayListProcessStatus;

struct PlayListState {
    PlayListProcessStatus status = PlayListProcessStatus::INIT;
    std::optional<PlayListList> playlists;     // absent until the first update
    std::optional<QString> selectedPlaylistId; // absent until the first selection
    bool operator==(const PlayListState&) const = default;
};

struct UpdatePlayList {
    PlayListList playlists;
    QString toString() const {
        return QStringLiteral("UpdatePlayList(%1 playlists)").arg(playlists.size());
    }
};

struct SelectPlayList {
    AppContext* context = nullptr;
    QString playlistId;
    // Set by the first selection after authentication, which has selected already.
    bool alreadySelected = false;
    // Told once the selection has finished, whether it worked; may be absent.
    std::shared_ptr<QPromise<bool>> finished;
    QString toString() const {
        return QStringLiteral("SelectPlayList(%1, alreadySelected: %2)")
            .arg(playlistId, alreadySelected ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

// The device's playlists and which one is active.
class PlayListBloc : public lumora::BlocBase, public Bloc<PlayListState> {
    Q_OBJECT
    Q_PROPERTY(QVariantList playlists READ playlistsForView NOTIFY stateChanged)
    Q_PROPERTY(QString selectedPlaylistId READ selectedPlaylistId NOTIFY stateChanged)
    Q_PROPERTY(
        lumora::playlist_status::PlayListProcessStatus status READ status NOTIFY stateChanged)
public:
    // The default context serves selections asked for from QML.
    PlayListBloc(PlaylistRepository& repository, AppContext* defaultContext = nullptr);

    void updatePlayList(PlayListList playlists);
    void selectPlayList(AppContext& context, const QString& playlistId, bool alreadySelected);
    Q_INVOKABLE void selectPlayList(const QString& playlistId);
    // The same selection, yielding once it has finished: whether it worked.
    QCoro::Task<bool> selectAndWait(AppContext& context, QString playlistId);

    // Each playlist as a map with "id", "title", "url", "isProtected".
    QVariantList playlistsForView() const;
    QString selectedPlaylistId() const { return state().selectedPlaylistId.value_or(QString()); }
    PlayListProcessStatus status() const { return state().status; }

private:
    BlocTask onUpdate(UpdatePlayList event);
    BlocTask onSelect(SelectPlayList event);

    PlaylistRepository& repository_;
    AppContext* defaultContext_;
};

} // namespace lumora
