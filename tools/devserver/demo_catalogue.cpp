/*
 * Builds the small fixed catalogue that the server offers when no scale is set. The helpers turn
 * one table row into one record and derive times, plots and series ratings from the id and name,
 * so the content is the same on each run. demoCatalogue() fills the categories and items, adjusts
 * two series and calls index() last, which the lookups by id depend on. Between them the rows
 * cover optional fields, both ways of sending a rating and each SeriesShape.
 */
#include "catalogue.h"

namespace lumora::devserver {

namespace {

constexpr qint64 kAddedBase = 1704067200; // 2024-01-01

// The guide flag is separate from the guide id: channels 103 and 112 have an empty id but keep
// hasGuide, while 109 has neither.
Channel channel(qint64 id, const char* name, const char* category, int logo, int media,
                bool archive, const char* epgId, bool guide = true) {
    Channel c;
    c.id = id;
    c.name = QString::fromUtf8(name);
    c.categoryId = category;
    c.logo = logo;
    c.media = media;
    c.archive = archive;
    c.hasGuide = guide;
    c.epgChannelId = epgId;
    // Each id step is one hour, so a higher id counts as added later. Channel 101 lands 101 hours
    // after the base, on 2024-01-05 at 05:00 UTC.
    c.added = kAddedBase + id * 3600;
    return c;
}

Movie movie(qint64 id, const char* name, const char* category, int poster, const char* ext,
            double rating, bool ratingAsNumber, const char* genre, const char* year,
            const char* trailer = "") {
    Movie m;
    m.id = id;
    m.name = QString::fromUtf8(name);
    m.categoryId = category;
    m.poster = poster;
    // An empty extension is passed on as it is; film 2005 uses this to have no container
    // extension.
    m.extension = ext;
    m.rating = rating;
    m.ratingAsNumber = ratingAsNumber;
    m.added = kAddedBase + id * 600;
    m.trailer = trailer;
    m.genre = genre;
    // The year is text because it is only pasted into the date: "2019" gives "2019-03-14".
    m.releaseDate = QStringLiteral("%1-03-14").arg(QLatin1String(year));
    m.plot = QStringLiteral("%1 is a demo film of the Lumora development server. Its picture "
                            "is a test pattern; its two audio tracks are tones.")
                 .arg(m.name);
    m.cast = QStringLiteral("Ada Example, Ben Sample, Chloé Placeholder");
    m.director = QStringLiteral("Dana Director");
    return m;
}

Series series(qint64 id, const char* name, const char* category, int poster,
              std::vector<int> episodes, SeriesShape shape, const char* genre, const char* year) {
    Series s;
    s.id = id;
    s.name = QString::fromUtf8(name);
    s.categoryId = category;
    s.poster = poster;
    // The vector arrives by value and is moved on, which saves a second copy of the season list.
    s.episodesPerSeason = std::move(episodes);
    s.shape = shape;
    s.lastModified = kAddedBase + id * 900;
    // id % 5 runs from 0 to 4, so ratings lie between 6.5 and 8.5: series 301 gets 7.0, series 304
    // gets 8.5 and series 305 gets 6.5.
    s.rating = 6.5 + static_cast<double>(id % 5) * 0.5;
    s.genre = genre;
    s.releaseDate = QStringLiteral("%1-09-01").arg(QLatin1String(year));
    s.plot = QStringLiteral("%1: a demo series of the Lumora development server.").arg(s.name);
    s.cast = QStringLiteral("Eve Example, Finn Sample");
    return s;
}

} // namespace

Catalogue demoCatalogue() {
    Catalogue c;
    // Items refer to these ids as text. An id that is missing from the matching list makes the
    // category name lookup return an empty text.
    c.liveCategories = {
        {"1", "News"}, {"2", "Sports"}, {"3", "Kids"}, {"4", "Music"}, {"5", "XXX Adults"}};
    c.vodCategories = {{"11", "Action"},
                       {"12", "Drama"},
                       {"13", "Comedy"},
                       {"14", "Documentary"},
                       {"15", "Adult Movies"}};
    c.seriesCategories = {
        {"21", "Drama Series"}, {"22", "Crime"}, {"23", "Kids Series"}, {"24", "Adult Series"}};

    // Channel 111 has an adult name but sits in the Music category, while 112 sits in the adult
    // one. Filtering by category name alone would therefore let 111 through; film 2004 in Drama is
    // the same case.
    c.channels = {
        channel(101, "Lumora News", "1", 1, 1, true, "news.lumora"),
        channel(102, "World Report 24", "1", 1, 1, true, "world.lumora"),
        channel(103, "Business Today", "1", 0, 1, false, ""),
        channel(104, "Tägliche Nachrichten", "1", 1, 1, true, "nachrichten.lumora"),
        channel(105, "Weather & Traffic", "1", 1, 1, false, "weather.lumora"),
        channel(106, "Lumora Sports", "2", 2, 2, true, "sports.lumora"),
        channel(107, "Arena Live", "2", 2, 2, true, "arena.lumora"),
        channel(108, "Lumora Kids", "3", 3, 3, true, "kids.lumora"),
        channel(109, "Cartoon Corner", "3", 3, 3, false, "", false),
        channel(110, "Lumora Music", "4", 4, 4, true, "music.lumora"),
        channel(111, "XXX Late Show", "4", 4, 4, false, "late.lumora"),
        channel(112, "Night Adults", "5", 0, 2, false, ""),
    };

    c.movies = {
        movie(2001, "The Signal", "11", 1, "mkv", 7.4, false, "Action", "2019", "LumoraTrl01"),
        movie(2002, "Harbour of Glass", "12", 2, "mkv", 6.8, true, "Drama", "2021"),
        movie(2003, "Northern Lights Express", "11", 3, "mp4", 5.9, false, "Action", "2017"),
        movie(2004, "XXX Night", "12", 4, "mkv", 5.0, false, "Drama", "2020"),
        movie(2005, "Small Town Heroes", "13", 5, "", 6, true, "Comedy", "2015"),
        movie(2006, "Deep Blue Planet", "14", 6, "mkv", 8.1, false, "Documentary", "2022",
              "LumoraTrl02"),
        movie(2007, "Paper Moon Café", "13", 7, "mkv", 0, false, "Comedy", "2018"),
        movie(2008, "Midnight Adults", "15", 8, "mp4", 4.2, false, "Adult", "2016"),
        movie(2009, "Der lange Weg", "12", 1, "mkv", 7.0, false, "Drama", "2012"),
        movie(2010, "The Last Orbit", "11", 2, "mkv", 7.9, true, "Action", "2023", "LumoraTrl03"),
    };

    // The braces give the episodes of each season: {2, 3} is a first season of two and a second of
    // three. The parity of the id matters too, since episodesOf() gives odd series MKV files and
    // even ones MP4.
    c.series = {
        series(301, "Harbour Lights", "21", 3, {3, 3}, SeriesShape::KeyedBySeason, "Drama", "2021"),
        series(302, "The Cold Files", "22", 4, {2, 3}, SeriesShape::ListOfLists, "Crime", "2019"),
        series(303, "Starling Academy", "23", 5, {2, 2}, SeriesShape::SeasonMissingInList, "Kids",
               "2022"),
        series(304, "Night Shift Diaries", "21", 6, {4}, SeriesShape::NoSeasonList, "Drama",
               "2020"),
        series(305, "After Dark Adults", "24", 7, {2}, SeriesShape::KeyedBySeason, "Adult", "2018"),
        series(306, "Kommissar Berg", "22", 8, {3}, SeriesShape::KeyedBySeason, "Crime", "2016"),
    };
    // These are positions, not ids: 1 is series 302 and 3 is series 304. A row inserted above them
    // would move the changes to another series.
    c.series[1].trailer = "LumoraTrl04";
    c.series[3].episodesHaveInfo = false;
    c.series[3].hasLastModified = false;

    // The index holds positions rather than pointers, so it stays right when the catalogue is
    // returned and later moved into the server context.
    c.index();
    return c;
}

} // namespace lumora::devserver
