#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumora::devserver {

struct Category {
    QString id; // panels send category ids as text
    QString name;
};

struct Channel {
    qint64 id = 0;
    QString name;
    QString categoryId;
    int logo = 0;  // images/logoN.png; 0: "stream_icon" is sent empty
    int media = 1; // live/channelN.ts
    bool archive = false;
    bool hasGuide = true;
    QString epgChannelId;
    qint64 added = 0;
};

struct Movie {
    qint64 id = 0;
    QString name;
    QString categoryId;
    int poster = 1;
    QString extension; // empty: "container_extension" is left out (the app then asks for mp4)
    double rating = 0;
    bool ratingAsNumber = false; // most panels send "7.4", some send 7.4
    qint64 added = 0;
    QString trailer;
    QString plot;
    QString cast;
    QString director;
    QString genre;
    QString releaseDate;
};

// How get_series_info lays out "seasons" and "episodes"; panels differ.
enum class SeriesShape {
    KeyedBySeason,       // "episodes": {"1": [...], "2": [...]}
    ListOfLists,         // "episodes": [[...], [...]]
    SeasonMissingInList, // keyed, but "seasons" leaves out season 1
    NoSeasonList,        // keyed, "seasons": []
};

struct Series {
    qint64 id = 0;
    QString name;
    QString categoryId;
    int poster = 1;
    std::vector<int> episodesPerSeason; // seasons 1..n, at most 9 seasons of 99 episodes
    SeriesShape shape = SeriesShape::KeyedBySeason;
    bool episodesHaveInfo = true; // without "info" the app falls back to the season cover
    bool hasLastModified = true;
    qint64 lastModified = 0;
    double rating = 0;
    QString trailer;
    QString plot;
    QString cast;
    QString genre;
    QString releaseDate;
};

struct Episode {
    qint64 id = 0;
    qint64 seriesId = 0;
    int season = 1;
    int number = 1;
    QString title;
    QString extension; // "mp4" or "mkv"
    int media = 1;     // series/episodeN.EXT
};

struct Catalogue {
    std::vector<Category> liveCategories;
    std::vector<Category> vodCategories;
    std::vector<Category> seriesCategories;
    std::vector<Channel> channels;
    std::vector<Movie> movies;
    std::vector<Series> series;

    const Channel* channel(qint64 id) const;
    const Movie* movie(qint64 id) const;
    const Series* seriesById(qint64 id) const;
    std::optional<Episode> episode(qint64 id) const;
    std::vector<Episode> episodesOf(const Series& s) const;
    // Category names by id, for M3U group titles; empty when unknown.
    QString liveCategoryName(const QString& id) const;
    QString vodCategoryName(const QString& id) const;
    QString seriesCategoryName(const QString& id) const;

    void index();

private:
    std::unordered_map<qint64, std::size_t> channelIndex_;
    std::unordered_map<qint64, std::size_t> movieIndex_;
    std::unordered_map<qint64, std::size_t> seriesIndex_;
    QHash<QString, QString> liveNames_, vodNames_, seriesNames_;
};

// Episode ids carry their series, season and number: series * 1000 + season * 100 + number.
qint64 episodeId(qint64 seriesId, int season, int number);

Catalogue demoCatalogue();
// Deterministic: the same N gives the same catalogue on every run.
Catalogue syntheticCatalogue(int movies);

} // namespace lumora::devserver
