/*
 * Keeps the seasons and episodes of one series together with the search text and the selection,
 * and records likes, watched marks and resume positions. The public methods pack their arguments
 * into an event and pass it to add with the handler that serves it. Handlers publish an interim
 * status first; those that wait for the player or a timer then read the state afresh before
 * publishing the outcome. Episode records are changed in place, after the player repository has
 * been told.
 */
#include "state/episods_bloc.h"

#include "repositories/history_lists.h"
#include "repositories/history_marks.h"
#include "repositories/player_repository.h"
#include "repositories/series_details.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"

#include <algorithm>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace lumora {

using namespace std::chrono_literals;
using Status = EpisodsProcessStatus;

QString episodsProcessStatusName(EpisodsProcessStatus status) {
    switch (status) {
    case Status::INIT:
        return QStringLiteral("INIT");
    case Status::LOADING:
        return QStringLiteral("LOADING");
    case Status::LOADED:
        return QStringLiteral("LOADED");
    case Status::FAILED:
        return QStringLiteral("FAILED");
    case Status::SEARCH:
        return QStringLiteral("SEARCH");
    case Status::SELECTED_SEASON:
        return QStringLiteral("SELECTED_SEASON");
    case Status::SELECTED_EPISOD:
        return QStringLiteral("SELECTED_EPISOD");
    case Status::LIKE:
        return QStringLiteral("LIKE");
    case Status::LIKED:
        return QStringLiteral("LIKED");
    case Status::WATCH:
        return QStringLiteral("WATCH");
    case Status::WATCHED:
        return QStringLiteral("WATCHED");
    }
    return {};
}

namespace {

// Works on its own copy, so the current state stays as it is until the result is published.
EpisodsState withStatus(EpisodsState state, Status status) {
    state.status = status;
    return state;
}

// Compares ids exactly and returns the first match. The pointer is empty when no record matches,
// so callers test it before use.
EpisodPtr findEpisod(const EpisodList& episods, const QString& id) {
    for (const auto& e : episods) {
        if (e->id == id)
            return e;
    }
    return {};
}

} // namespace

EpisodsBloc::EpisodsBloc(UtilRepository& util, PlayerRepository& player, StorageRepository& storage)
    : Bloc(*this, QStringLiteral("EpisodsBloc")), util_(util), player_(player), storage_(storage) {}

void EpisodsBloc::loadEpisods(const ContentPtr& content, const QJsonObject& details) {
    // The handler takes the event by value, so its coroutine keeps a copy of its own and can read
    // it after a wait, when the reference given to this lambda may be gone.
    add(LoadEpisods{content, details}, [this](const LoadEpisods& e) { return onLoadEpisods(e); });
}
void EpisodsBloc::searchTitle(const QString& title) {
    add(SearchEpisodsTitle{title},
        [this](const SearchEpisodsTitle& e) { return onSearchEpisodsTitle(e); });
}
void EpisodsBloc::clear() {
    add(ClearEpisods{}, [this](const ClearEpisods& e) { return onClearEpisods(e); });
}
// The catalogue may be null, in which case the episode is recorded without telling the series
// side. The handler uses the pointer only before its wait.
void EpisodsBloc::liked(const QString& key, bool liked, ContentBloc* catalogue) {
    add(LikedEpisod{key, liked, catalogue},
        [this](const LikedEpisod& e) { return onLikedEpisod(e); });
}
void EpisodsBloc::watched(const QString& key, ContentBloc* catalogue) {
    add(WatchedEpisod{key, catalogue},
        [this](const WatchedEpisod& e) { return onWatchedEpisod(e); });
}
void EpisodsBloc::addToContinueEpisods(const QString& key, double progress) {
    add(AddToContinueEpisods{key, progress},
        [this](const AddToContinueEpisods& e) { return onAddToContinueEpisods(e); });
}
void EpisodsBloc::selectEpisod(bool isSeason, int index) {
    add(SelectEpisod{isSeason, index}, [this](const SelectEpisod& e) { return onSelectEpisod(e); });
}

EpisodsBloc::Built EpisodsBloc::buildFromDetails(const ContentModel& series,
                                                 const QJsonObject& details) const {
    // The stored lists are read anew for each build, so the episodes start with the marks held in
    // storage at that moment. Nothing is published here; an exception passes to onLoadEpisods,
    // which turns it into FAILED.
    const EpisodMarks marks{
        HistoryMarks::idSet(storage_.getStringData(storage_keys::favoriteEpisods)),
        HistoryMarks::idSet(storage_.getStringData(storage_keys::watchedEpisods)),
        HistoryMarks::resumeIndex(storage_.getStringData(storage_keys::continueWatchEpisods))};
    SeriesDetails built = seriesDetailsFrom(
        series, details, marks, util_.getText(QStringLiteral("season"), QStringLiteral("Season")));
    return Built{std::move(built.seasons), std::move(built.episods)};
}

BlocTask EpisodsBloc::onLoadEpisods(LoadEpisods event) {
    // The old lists are emptied before anything can fail, so a failed load does not leave another
    // series' episodes on show. The search text and both selected indexes are carried over.
    EpisodsState loading = withStatus(state(), Status::LOADING);
    loading.seasons = {};
    loading.episods = {};
    produce(std::move(loading));

    EpisodsState next = withStatus(state(), Status::LOADED);
    if (!event.content) {
        produce(withStatus(state(), Status::FAILED));
        co_return;
    }
    // For an M3U playlist the lists come with the content record and the details are not looked
    // at. A record without lists still ends as LOADED, with empty ones.
    if (AppGlobals::instance().isM3u) {
        next.seasons = event.content->seasons.value_or(SeasonList{});
        next.episods = event.content->episods.value_or(EpisodList{});
        produce(std::move(next));
        co_return;
    }
    try {
        // Both lists are built before either is put into the new state, so a failure halfway
        // cannot publish seasons without their episodes.
        Built built = buildFromDetails(*event.content, event.details);
        next.seasons = std::move(built.seasons);
        next.episods = std::move(built.episods);
    } catch (const std::exception&) {
        produce(withStatus(state(), Status::FAILED));
        co_return;
    }
    produce(std::move(next));
}

BlocTask EpisodsBloc::onSearchEpisodsTitle(SearchEpisodsTitle event) {
    EpisodsState next = withStatus(state(), Status::SEARCH);
    // Only the text is stored; the episode list keeps its full length.
    next.searchTitle = event.title;
    produce(std::move(next));
    co_return;
}

BlocTask EpisodsBloc::onClearEpisods(ClearEpisods) {
    EpisodsState next = withStatus(state(), Status::INIT);
    next.seasons = {};
    next.episods = {};
    next.searchTitle.clear();
    produce(std::move(next));
    co_return;
}

// True means the catalogue need not be told. The series' own list is asked first, and the episode
// list is read only if the series is not in it.
bool EpisodsBloc::seriesListed(const QString& seriesId, const QString& seriesKey,
                               const QString& episodKey) const {
    if (seriesId.isEmpty())
        return true; // no series to tell about
    if (history_lists::read(storage_.getStringData(seriesKey)).contains(seriesId))
        return true;
    // An episode of the same series already on record is enough. A series taken out of its own
    // list is therefore not put back by its next episode while an earlier one is still stored.
    const QStringList entries = history_lists::read(storage_.getStringData(episodKey));
    return std::any_of(entries.cbegin(), entries.cend(), [&seriesId](const QString& entry) {
        return history_lists::resumeKeyOf(entry) == seriesId;
    });
}

BlocTask EpisodsBloc::onLikedEpisod(LikedEpisod event) {
    produce(withStatus(state(), Status::LIKE));
    // The key "12-3-456" gives series "12" and episode "456"; the middle part is not used. A key
    // without a dash serves as both, and an empty key still yields one empty part, so first() and
    // last() have something to return.
    const QStringList parts = event.key.split(QLatin1Char('-'));
    const QString seriesId = parts.first();
    const QString episodId = parts.last();
    // Liking the first episode of a series makes the series a favourite too.
    if (event.liked && event.catalogue &&
        !seriesListed(seriesId, storage_keys::favoriteSeries, storage_keys::favoriteEpisods))
        event.catalogue->liked(ContentsType::series, seriesId, true);
    // The wanted value, not a toggle: a repeated or raced request leaves store and record agreeing.
    co_await player_.setLiked(ContentsType::episod, event.key, event.liked);
    // Read after the wait because a load or clear may have run meanwhile; a copy taken earlier
    // would bring the old lists back.
    EpisodsState next = withStatus(state(), Status::LIKED);
    const EpisodPtr episod = findEpisod(next.episods, episodId);
    // The player repository has already been told by now. If the episode is no longer in the lists
    // there is no record to mark, and no further state is published.
    if (!episod)
        co_return;
    episod->liked = event.liked;
    produce(std::move(next));
}

BlocTask EpisodsBloc::onWatchedEpisod(WatchedEpisod event) {
    produce(withStatus(state(), Status::WATCH));
    // Split as in onLikedEpisod. The series check comes before the wait so that it judges the
    // lists as they stood before this episode was recorded; a later check could find the episode's
    // own entry and take the series as known.
    const QStringList parts = event.key.split(QLatin1Char('-'));
    const QString seriesId = parts.first();
    const QString episodId = parts.last();
    // The first watched episode puts its series into the series history.
    if (event.catalogue &&
        !seriesListed(seriesId, storage_keys::watchedSeries, storage_keys::watchedEpisods))
        event.catalogue->watched(ContentsType::series, seriesId);
    co_await player_.watched(ContentsType::episod, event.key);
    EpisodsState next = withStatus(state(), Status::WATCHED);
    const EpisodPtr episod = findEpisod(next.episods, episodId);
    if (!episod)
        co_return;
    // Only ever set, never taken back here, so watching an episode again changes nothing in the
    // record.
    episod->watched = true;
    produce(std::move(next));
}

BlocTask EpisodsBloc::onAddToContinueEpisods(AddToContinueEpisods event) {
    produce(withStatus(state(), Status::WATCH));
    co_await player_.saveToContinueWatching(ContentsType::episod, event.key, event.progress);
    EpisodsState next = withStatus(state(), Status::WATCHED);
    // Here the id follows the last colon: "7:2:345" gives "345". Without a colon lastIndexOf
    // returns -1, the cut starts at 0 and the whole key is taken as the id.
    const EpisodPtr episod =
        findEpisod(next.episods, event.key.mid(event.key.lastIndexOf(QLatin1Char(':')) + 1));
    if (!episod)
        co_return;
    episod->progress = event.progress;
    produce(std::move(next));
}

BlocTask EpisodsBloc::onSelectEpisod(SelectEpisod event) {
    // Choosing what is already selected ends here without a state. The index is compared with the
    // season or the episode selection, depending on the kind of request.
    if (event.isSeason ? event.index == state().selectedSeasonIndex
                       : event.index == state().selectedEpisodIndex)
        co_return;
    // Published for season changes too, so that listeners see a status other than SELECTED_SEASON
    // between two of them. The pause gives them a turn before the new index arrives.
    produce(withStatus(state(), Status::SELECTED_EPISOD));
    co_await QCoro::sleepFor(10ms);
    if (event.isSeason) {
        EpisodsState next = withStatus(state(), Status::SELECTED_SEASON);
        // Two season changes within the pause would otherwise leave the second one unseen.
        const bool moved = next.selectedSeasonIndex != event.index;
        // Set only after the comparison above, which would otherwise find no difference. With
        // season 0 selected and 1 then 2 asked for within the pause, the second request finds 1
        // here and counts as moved.
        next.selectedSeasonIndex = event.index;
        // An episode selection does not outlive a season change; -1 stands for none.
        next.selectedEpisodIndex = -1;
        if (moved)
            deliver(std::move(next));
        else
            produce(std::move(next));
    } else {
        EpisodsState next = withStatus(state(), Status::SELECTED_EPISOD);
        // The season index stays as it was read after the pause, so a season change made meanwhile
        // is kept.
        next.selectedEpisodIndex = event.index;
        // Equal to the state before it under the rule, yet the players wait for it.
        deliver(std::move(next));
    }
}

} // namespace lumora
