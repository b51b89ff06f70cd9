/*
 * Builds a series' season and episode lists from the server's details answer. Episodes are first
 * sorted into groups by season key; each group is then matched to a server season record, or given
 * a made-up one, and its episodes are copied with added fields before becoming models. Group order
 * therefore decides the order of both result lists. Anything malformed throws, so a caller gets
 * either the whole result or none of it.
 */
#include "repositories/series_details.h"

#include "repositories/history_marks.h"

#include <QJsonArray>
#include <algorithm>

namespace lumora {

using json::Field;
using json::RecordError;

namespace {

// One season's raw episodes. The key is the season number as text, because it is compared with
// SeasonModel's seasonNumber as text.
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
        // Integer keys compare by value and come before all others, so "10", "2", "x" becomes "2",
        // "10", "x". Two non-integer keys count as equal and keep their relative order through the
        // stable sort.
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
            // The order of these tests matters: first() may only be called on a list that is not
            // empty.
            if (!value.isArray() || list.isEmpty() || !list.first().isObject())
                throw RecordError("an episode group is not a list of episodes");
            // The first episode speaks for the whole group; the season values of the others are
            // not compared with it.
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
        // Missing or null episodes are accepted and give no groups, which leaves both result lists
        // empty.
        throw RecordError("\"episodes\" is neither an object nor a list");
    }
    return groups;
}

} // namespace

SeriesDetails seriesDetailsFrom(const ContentModel& series, const QJsonObject& details,
                                const EpisodMarks& marks, const QString& seasonWord) {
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
    // Finds the first server season with this number, or a null pointer, which callers must test
    // before use.
    auto serverSeason = [&serverSeasons](const QString& number) -> SeasonPtr {
        for (const auto& s : serverSeasons) {
            if (s->seasonNumber == number)
                return s;
        }
        return {};
    };

    const QString seriesKey = series.id;

    SeriesDetails built;
    for (const Group& group : episodeGroups(details.value(QLatin1String("episodes")))) {
        SeasonPtr season = serverSeason(group.key);
        if (!season) {
            // A made-up season needs an integer key: "3" with the season word "Season" gives the
            // name "Season 3", while an empty or non-numeric key throws.
            bool isNumber = false;
            const int number = group.key.toInt(&isNumber);
            if (!isNumber)
                throw RecordError("a season without details has no number");
            season = std::make_shared<SeasonModel>(
                QJsonObject{{QStringLiteral("name"), seasonWord + QLatin1Char(' ') + group.key},
                            {QStringLiteral("season_number"), number},
                            {QStringLiteral("cover"), series.icon}});
        }
        // Seasons enter the result only through a group, so a server season without an episode
        // group is left out.
        built.seasons.append(season);

        for (const QJsonValue& value : group.episodes) {
            if (!value.isObject())
                throw RecordError("an episode is not an object");
            const QJsonObject object = value.toObject();
            // The changes go into a copy, while reads below still use the server's object. Fields
            // set here replace any the server sent under the same name.
            QJsonObject e = object;
            e[QStringLiteral("series_id")] = seriesKey;
            QString title =
                json::textOrAbsent(Field::fromQt(object.value(QLatin1String("title"))), "title");
            if (title.isEmpty()) {
                const Field number = Field::fromQt(object.value(QLatin1String("episode_num")));
                // An untitled episode 4 of "Harbour" becomes "Harbour-4"; without an episode
                // number the title ends at the dash.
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
                // The picture falls back from the season's cover to the series icon only when no
                // season matched; a matched season with an empty cover keeps it empty.
                e[QStringLiteral("movie_image")] = own ? own->cover : series.icon;
                e[QStringLiteral("overview")] = QString();
            }
            const QString id = Field::fromQt(object.value(QLatin1String("id"))).textForm();
            // The two kinds of mark use different separators: for series 12 and episode 345,
            // favorites and watched are looked up as "12-345", the resume position as "12:345".
            // Changing either form would lose the matching marks.
            const QString entry = seriesKey + QLatin1Char('-') + id;
            e[QStringLiteral("liked")] = marks.favorites.contains(entry);
            e[QStringLiteral("watched")] = marks.watched.contains(entry);
            e[QStringLiteral("progress")] =
                HistoryMarks::resumeOf(marks.resume, seriesKey + QLatin1Char(':') + id);
            built.episods.append(std::make_shared<EpisodModel>(e));
        }
    }
    return built;
}

} // namespace lumora
