#include "state/episods_bloc.h"

#include "models/json_field.h"
#include "repositories/history_lists.h"
#include "repositories/history_marks.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"

#include <QJsonArray>
#include <algorithm>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace lumora {

using namespace std::chrono_literals;
using Status = EpisodsProcessStatus;
using json::Field;
using json::RecordError;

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

EpisodsState withStatus(EpisodsState state, Status status) {
    state.status = status;
    return state;
}

EpisodPtr findEpisod(const EpisodList& episods, const QString& id) {
    for (const auto& e : episods) {
        if (e->id == id)
            return e;
    }
    return {};
}

struct Group {
    QString key;
    QJsonArray episodes;
};

// Season groups of the details' "episodes": an object keyed by season number, or a list of
// per-season lists. The object's order is lost by the JSON reader, so integer keys are put in
// numeric order, which is how servers send them.
QList<Group> episodeGroups(const QJsonValue& episodes) {
    QList<Group> groups;
    if (episodes.isObject()) {
        const QJsonObject object = episodes.toObject();
        QStringList keys = object.keys();
        std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
            bool aNumber = false;
            bool bNumber = false;
            const qlonglong x = a.toLongLong(&aNumber);
            const qlonglong y = b.toLongLong(&bNumber);
            if (aNumber && bNumber)
                return x < y;
            return aNumber && !bNumber;
        });
        for (const QString& key : keys) {
            const QJsonValue value = object.value(key);
            if (!value.isArray())
                throw RecordError("a season's episodes are not a list");
            groups.append({key, value.toArray()});
        }
    } else if (episodes.isArray()) {
        for (const QJsonValue& value : episodes.toArray()) {
            const QJsonArray list = value.toArray();
            if (!value.isArray() || list.isEmpty() || !list.first().isObject())
                throw RecordError("an episode group is not a list of episodes");
            const QString key =
                Field::fromQt(list.first().toObject().value(QLatin1String("season"))).textForm();
            // A later group of the same season replaces the earlier one in its place.
            auto same = std::find_if(groups.begin(), groups.end(),
                                     [&key](const Group& g) { return g.key == key; });
            if (same != groups.end())
                same->episodes = list;
            else
                groups.append({key, list});
        }
    } else if (!episodes.isUndefined() && !episodes.isNull()) {
        throw RecordError("\"episodes\" is neither an object nor a list");
    }
    return groups;
}

} // namespace

EpisodsBloc::EpisodsBloc(UtilRepository& util, PlayerRepository& player, StorageRepository& storage)
    : Bloc(QStringLiteral("EpisodsBloc")), util_(util), player_(player), storage_(storage) {}

void EpisodsBloc::loadEpisods(const ContentPtr& content, const QJsonObject& details) {
    add(LoadEpisods{content, details}, [this](const LoadEpisods& e) { return onLoadEpisods(e); });
}
void EpisodsBloc::searchTitle(const QString& title) {
    add(SearchEpisodsTitle{title},
        [this](const SearchEpisodsTitle& e) { return onSearchEpisodsTitle(e); });
}
void EpisodsBloc::clear() {
    add(ClearEpisods{}, [this](const ClearEpisods& e) { return onClearEpisods(e); });
}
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
    const QJsonValue seasonsValue = details.value(QLatin1String("seasons"));
    if (details.isEmpty() || seasonsValue.isUndefined())
        throw RecordError("the details have no seasons");
    if (!seasonsValue.isArray())
        throw RecordError("\"seasons\" is not a list");
    SeasonList serverSeasons;
    for (const QJsonValue& value : seasonsValue.toArray()) {
        if (!value.isObject())
            throw RecordError("a season is not an object");
        serverSeasons.append(std::make_shared<SeasonModel>(value.toObject()));
    }
    auto serverSeason = [&serverSeasons](const QString& number) -> SeasonPtr {
        for (const auto& s : serverSeasons) {
            if (s->seasonNumber == number)
                return s;
        }
        return {};
    };

    const QString seriesKey = series.id;
    const QSet<QString> favorites =
        HistoryMarks::idSet(storage_.getStringData(storage_keys::favoriteEpisods));
    const QSet<QString> watched =
        HistoryMarks::idSet(storage_.getStringData(storage_keys::watchedEpisods));
    const QHash<QString, double> resume =
        HistoryMarks::resumeIndex(storage_.getStringData(storage_keys::continueWatchEpisods));
    const QString seasonWord = util_.getText(QStringLiteral("season"), QStringLiteral("Season"));

    Built built;
    for (const Group& group : episodeGroups(details.value(QLatin1String("episodes")))) {
        SeasonPtr season = serverSeason(group.key);
        if (!season) {
            bool isNumber = false;
            const int number = group.key.toInt(&isNumber);
            if (!isNumber)
                throw RecordError("a season without details has no number");
            season = std::make_shared<SeasonModel>(
                QJsonObject{{QStringLiteral("name"), seasonWord + QLatin1Char(' ') + group.key},
                            {QStringLiteral("season_number"), number},
                            {QStringLiteral("cover"), series.icon}});
        }
        built.seasons.append(season);

        for (const QJsonValue& value : group.episodes) {
            if (!value.isObject())
                throw RecordError("an episode is not an object");
            const QJsonObject object = value.toObject();
            QJsonObject e = object;
            e[QStringLiteral("series_id")] = seriesKey;
            QString title =
                json::textOrAbsent(Field::fromQt(object.value(QLatin1String("title"))), "title");
            if (title.isEmpty()) {
                const Field number = Field::fromQt(object.value(QLatin1String("episode_num")));
                title = series.title + QLatin1Char('-') +
                        (number.isAbsent() ? QString() : number.textForm());
            }
            e[QStringLiteral("title")] = title;
            const QJsonValue info = object.value(QLatin1String("info"));
            if (info.isObject()) {
                const json::QtMap infoMap(info.toObject());
                e[QStringLiteral("movie_image")] =
                    json::textOrAbsent(infoMap.get("movie_image"), "movie_image");
                e[QStringLiteral("overview")] =
                    json::textOrAbsent(infoMap.get("overview"), "overview");
            } else {
                // Only a season number sent as text can name a season.
                const QJsonValue seasonValue = object.value(QLatin1String("season"));
                const SeasonPtr own =
                    seasonValue.isString() ? serverSeason(seasonValue.toString()) : nullptr;
                e[QStringLiteral("movie_image")] = own ? own->cover : series.icon;
                e[QStringLiteral("overview")] = QString();
            }
            const QString id = Field::fromQt(object.value(QLatin1String("id"))).textForm();
            const QString entry = seriesKey + QLatin1Char('-') + id;
            e[QStringLiteral("liked")] = favorites.contains(entry);
            e[QStringLiteral("watched")] = watched.contains(entry);
            e[QStringLiteral("progress")] =
                HistoryMarks::resumeOf(resume, seriesKey + QLatin1Char(':') + id);
            built.episods.append(std::make_shared<EpisodModel>(e));
        }
    }
    return built;
}

BlocTask EpisodsBloc::onLoadEpisods(LoadEpisods event) {
    EpisodsState loading = withStatus(state(), Status::LOADING);
    loading.seasons = {};
    loading.episods = {};
    produce(std::move(loading));

    EpisodsState next = withStatus(state(), Status::LOADED);
    if (!event.content) {
        produce(withStatus(state(), Status::FAILED));
        co_return;
    }
    if (AppGlobals::instance().isM3u) {
        next.seasons = event.content->seasons.value_or(SeasonList{});
        next.episods = event.content->episods.value_or(EpisodList{});
        produce(std::move(next));
        co_return;
    }
    try {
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

bool EpisodsBloc::seriesListed(const QString& seriesId, const QString& seriesKey,
                               const QString& episodKey) const {
    if (seriesId.isEmpty())
        return true; // no series to tell about
    if (history_lists::read(storage_.getStringData(seriesKey)).contains(seriesId))
        return true;
    const QStringList entries = history_lists::read(storage_.getStringData(episodKey));
    return std::any_of(entries.cbegin(), entries.cend(), [&seriesId](const QString& entry) {
        return history_lists::resumeKeyOf(entry) == seriesId;
    });
}

BlocTask EpisodsBloc::onLikedEpisod(LikedEpisod event) {
    produce(withStatus(state(), Status::LIKE));
    const QStringList parts = event.key.split(QLatin1Char('-'));
    const QString seriesId = parts.first();
    const QString episodId = parts.last();
    // Liking the first episode of a series makes the series a favourite too.
    if (event.liked && event.catalogue &&
        !seriesListed(seriesId, storage_keys::favoriteSeries, storage_keys::favoriteEpisods))
        event.catalogue->liked(ContentsType::series, seriesId, true);
    // The wanted value, not a toggle: a repeated or raced request leaves store and record agreeing.
    co_await player_.setLiked(ContentsType::episod, event.key, event.liked);
    EpisodsState next = withStatus(state(), Status::LIKED);
    const EpisodPtr episod = findEpisod(next.episods, episodId);
    if (!episod)
        co_return;
    episod->liked = event.liked;
    produce(std::move(next));
}

BlocTask EpisodsBloc::onWatchedEpisod(WatchedEpisod event) {
    produce(withStatus(state(), Status::WATCH));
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
    episod->watched = true;
    produce(std::move(next));
}

BlocTask EpisodsBloc::onAddToContinueEpisods(AddToContinueEpisods event) {
    produce(withStatus(state(), Status::WATCH));
    co_await player_.saveToContinueWatching(ContentsType::episod, event.key, event.progress);
    EpisodsState next = withStatus(state(), Status::WATCHED);
    const EpisodPtr episod =
        findEpisod(next.episods, event.key.mid(event.key.lastIndexOf(QLatin1Char(':')) + 1));
    if (!episod)
        co_return;
    episod->progress = event.progress;
    produce(std::move(next));
}

BlocTask EpisodsBloc::onSelectEpisod(SelectEpisod event) {
    if (event.isSeason ? event.index == state().selectedSeasonIndex
                       : event.index == state().selectedEpisodIndex)
        co_return;
    produce(withStatus(state(), Status::SELECTED_EPISOD));
    co_await QCoro::sleepFor(10ms);
    if (event.isSeason) {
        EpisodsState next = withStatus(state(), Status::SELECTED_SEASON);
        // Two season changes within the pause would otherwise leave the second one unseen.
        const bool moved = next.selectedSeasonIndex != event.index;
        next.selectedSeasonIndex = event.index;
        next.selectedEpisodIndex = -1;
        if (moved)
            deliver(std::move(next));
        else
            produce(std::move(next));
    } else {
        EpisodsState next = withStatus(state(), Status::SELECTED_EPISOD);
        next.selectedEpisodIndex = event.index;
        // Equal to the state before it under the rule, yet the players wait for it.
        deliver(std::move(next));
    }
}

} // namespace lumora
