/*
 * Turns playlist updates and selections into events and publishes the outcome as state. Each way
 * of selecting ends in onSelect, which lets the repository make the switch, unless the event says
 * it is already made, and then records the id. A caller that must know the outcome waits on a
 * promise carried inside the event.
 */
#include "state/playlist_bloc.h"

#include "repositories/playlist_repository.h"

#include <QVariantMap>
#include <qcoro/qcorofuture.h>

namespace lumora {

PlayListBloc::PlayListBloc(PlaylistRepository& repository, AppContext* defaultContext)
    : Bloc(*this, QStringLiteral("PlayListBloc")), repository_(repository),
      defaultContext_(defaultContext) {}

void PlayListBloc::updatePlayList(PlayListList playlists) {
    add(UpdatePlayList{std::move(playlists)},
        [this](UpdatePlayList e) { return onUpdate(std::move(e)); });
}

void PlayListBloc::selectPlayList(AppContext& context, const QString& playlistId,
                                  bool alreadySelected) {
    add(SelectPlayList{&context, playlistId, alreadySelected, {}},
        [this](SelectPlayList e) { return onSelect(std::move(e)); });
}

void PlayListBloc::selectPlayList(const QString& playlistId) {
    // Without a default context, a request from QML is dropped.
    if (defaultContext_)
        selectPlayList(*defaultContext_, playlistId, false);
}

QCoro::Task<bool> PlayListBloc::selectAndWait(AppContext& context, QString playlistId) {
    // A QPromise cannot be copied, so sharing it keeps the event copyable. The future is taken
    // before the event leaves and yields the one bool that onSelect adds.
    auto finished = std::make_shared<QPromise<bool>>();
    QFuture<bool> result = finished->future();
    finished->start();
    add(SelectPlayList{&context, playlistId, false, finished},
        [this](SelectPlayList e) { return onSelect(std::move(e)); });
    co_return co_await result;
}

BlocTask PlayListBloc::onUpdate(UpdatePlayList event) {
    // Starting from a copy of the state keeps the selected id while the list is replaced, even if
    // the new list lacks that id.
    PlayListState next = state();
    next.status = PlayListProcessStatus::UPDATED;
    next.playlists = std::move(event.playlists);
    produce(std::move(next));
    co_return;
}

BlocTask PlayListBloc::onSelect(SelectPlayList event) {
    if (!event.alreadySelected) {
        // A selection that stopped early leaves the previous one in force.
        if (!co_await repository_.select(*event.context, event.playlistId, false)) {
            if (event.finished) {
                event.finished->addResult(false);
                event.finished->finish();
            }
            co_return;
        }
    }
    // Copied only after the await, so the new state includes anything that changed while the
    // repository was working.
    PlayListState next = state();
    next.status = PlayListProcessStatus::SELECTED;
    next.selectedPlaylistId = event.playlistId;
    produce(std::move(next));
    if (event.finished) {
        event.finished->addResult(true);
        event.finished->finish();
    }
}

QVariantList PlayListBloc::playlistsForView() const {
    QVariantList list;
    // Before the first update the list is absent, and the view gets an empty one.
    for (const PlayListModel& p : state().playlists.value_or(PlayListList())) {
        list.append(QVariantMap{{QStringLiteral("id"), p.id},
                                {QStringLiteral("title"), p.title},
                                {QStringLiteral("url"), p.url},
                                {QStringLiteral("isProtected"), p.isProtected}});
    }
    return list;
}

} // namespace lumora
