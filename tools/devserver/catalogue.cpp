/*
 * Finds catalogue entries by id and works out a series' episodes on demand instead of storing
 * them. The lookups go through hash maps that index() fills with positions in the public vectors,
 * so index() has to run after the vectors are filled and again whenever elements are added,
 * removed or reordered. episode() takes apart the ids that episodeId() puts together; the two must
 * change together.
 */
#include "catalogue.h"

namespace lumora::devserver {

namespace {

// Episode titles, reused round-robin across every series.
const char* const kEpisodeTitles[] = {
    "Arrival",   "The Letter",     "Low Tide",   "Crossroads",    "Old Friends", "Night Watch",
    "Ausgleich", "Broken Compass", "Homecoming", "The Long Road", "Café Nord",   "Storm Warning",
    "Reunion",   "Second Chance",  "Echoes",     "Last Light",
};

QString lookup(const QHash<QString, QString>& names, const QString& id) {
    const auto it = names.find(id);
    return it == names.end() ? QString() : it.value();
}

} // namespace

// Series 301, season 2, episode 3 gives 301203. A number of 100 would spill into the season digit:
// season 1, number 100 equals season 2, number 0.
qint64 episodeId(qint64 seriesId, int season, int number) {
    return seriesId * 1000 + season * 100 + number;
}

void Catalogue::index() {
    channelIndex_.clear();
    movieIndex_.clear();
    seriesIndex_.clear();
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // emplace leaves an existing key alone, so the first of two entries with the same id is
        // the one found. The category names below are assigned, so there the last one wins.
        channelIndex_.emplace(channels[i].id, i);
    }
    for (std::size_t i = 0; i < movies.size(); ++i) {
        movieIndex_.emplace(movies[i].id, i);
    }
    for (std::size_t i = 0; i < series.size(); ++i) {
        seriesIndex_.emplace(series[i].id, i);
    }
    for (const Category& c : liveCategories) {
        liveNames_[c.id] = c.name;
    }
    for (const Category& c : vodCategories) {
        vodNames_[c.id] = c.name;
    }
    for (const Category& c : seriesCategories) {
        seriesNames_[c.id] = c.name;
    }
}

// The result points into the vector and is valid only until that vector changes or the catalogue
// is destroyed; an unknown id gives null.
const Channel* Catalogue::channel(qint64 id) const {
    const auto it = channelIndex_.find(id);
    return it == channelIndex_.end() ? nullptr : &channels[it->second];
}

const Movie* Catalogue::movie(qint64 id) const {
    const auto it = movieIndex_.find(id);
    return it == movieIndex_.end() ? nullptr : &movies[it->second];
}

const Series* Catalogue::seriesById(qint64 id) const {
    const auto it = seriesIndex_.find(id);
    return it == seriesIndex_.end() ? nullptr : &series[it->second];
}

QString Catalogue::liveCategoryName(const QString& id) const {
    return lookup(liveNames_, id);
}

QString Catalogue::vodCategoryName(const QString& id) const {
    return lookup(vodNames_, id);
}

QString Catalogue::seriesCategoryName(const QString& id) const {
    return lookup(seriesNames_, id);
}

std::vector<Episode> Catalogue::episodesOf(const Series& s) const {
    std::vector<Episode> out;
    // Odd series ids use MKV episodes (with a subtitle), even ones MP4.
    const bool mkv = s.id % 2 == 1;
    int running = 0;
    for (std::size_t si = 0; si < s.episodesPerSeason.size(); ++si) {
        const int season = static_cast<int>(si) + 1;
        for (int n = 1; n <= s.episodesPerSeason[si]; ++n) {
            Episode e;
            e.seriesId = s.id;
            e.season = season;
            e.number = n;
            e.id = episodeId(s.id, season, n);
            // running goes on across seasons, so a new season does not start the titles over.
            // Series 301 begins at 301 % 16 = 13, "Second Chance".
            const char* title = kEpisodeTitles[(s.id + running) % std::size(kEpisodeTitles)];
            e.title = QStringLiteral("%1 - S%2E%3 - %4")
                          .arg(s.name)
                          .arg(season, 2, 10, QLatin1Char('0'))
                          .arg(n, 2, 10, QLatin1Char('0'))
                          .arg(QString::fromUtf8(title));
            e.extension = mkv ? "mkv" : "mp4";
            // MKV episodes share media 3; MP4 episodes alternate, with 1 for odd numbers and 2 for
            // even ones.
            e.media = mkv ? 3 : 1 + (n + 1) % 2;
            out.push_back(e);
            ++running;
        }
    }
    return out;
}

std::optional<Episode> Catalogue::episode(qint64 id) const {
    const Series* s = seriesById(id / 1000);
    if (!s) {
        return std::nullopt;
    }
    const int season = static_cast<int>((id % 1000) / 100);
    const int number = static_cast<int>(id % 100);
    // The season is checked before it is used as an index: an id such as 301003 has season 0,
    // which would otherwise read before the start of the list.
    if (season < 1 || season > static_cast<int>(s->episodesPerSeason.size()) || number < 1 ||
        number > s->episodesPerSeason[static_cast<std::size_t>(season - 1)]) {
        return std::nullopt;
    }
    // The episode is picked from the full list because its title depends on how many episodes come
    // before it.
    for (const Episode& e : episodesOf(*s)) {
        if (e.id == id) {
            return e;
        }
    }
    return std::nullopt;
}

} // namespace lumora::devserver
