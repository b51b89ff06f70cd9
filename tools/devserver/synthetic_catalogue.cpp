/*
 * Builds a made-up catalogue whose size follows from one number, movieCount. Categories come first
 * because each item is then given one of their ids; movies, series and channels follow, and
 * index() runs last on the filled lists. One 64-bit hash of an item's position is shifted and
 * reduced to choose most of its attributes, so no random state is carried between items. Changing
 * a shift, a modulus or the length of a word list therefore changes the generated data.
 */
#include "catalogue.h"

#include <algorithm>

namespace lumora::devserver {

namespace {

// splitmix64: a fixed, portable sequence, so a given scale always yields the same catalogue.
quint64 mix(quint64 x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// N is deduced from the array, so r may be any value and the result is still a valid entry.
template <std::size_t N> const char* pick(const char* const (&list)[N], quint64 r) {
    return list[r % N];
}

const char* const kRegions[] = {"EN", "UK", "US", "DE", "FR", "ES", "IT", "NL",
                                "PL", "TR", "AR", "PT", "SE", "GR", "IN", "CA"};
const char* const kGenres[] = {"Action",  "Drama",   "Comedy",   "Thriller", "Horror",
                               "Romance", "Sci-Fi",  "Family",   "Western",  "Crime",
                               "History", "Music",   "Mystery",  "War",      "Animation",
                               "Sport",   "Fantasy", "Biography"};
const char* const kLiveGroups[] = {"News",  "Sports", "Kids",   "Music",   "Movies",
                                   "Docs",  "Local",  "Events", "Weather", "Religion",
                                   "Radio", "Series", "Comedy", "Cooking", "Travel"};
const char* const kAdjectives[] = {
    "Silent", "Broken", "Golden",  "Hidden",  "Last",     "Crimson", "Frozen",   "Distant",
    "Wild",   "Lost",   "Burning", "Endless", "Quiet",    "Iron",    "Electric", "Northern",
    "Secret", "Hollow", "Bright",  "Falling", "Restless", "Savage",  "Gentle",   "Midnight",
    "Velvet", "Paper",  "Glass",   "Stolen",  "Rising",   "Fading",  "Ancient",  "Little"};
const char* const kNouns[] = {
    "Harbour",  "Signal",  "Garden", "Empire", "River",   "Witness", "Kingdom", "Orbit",
    "Frontier", "Promise", "Shadow", "Letter", "Station", "Island",  "Horizon", "Mirror",
    "Engine",   "Circus",  "Valley", "Crown",  "Voyage",  "Summer",  "Winter",  "Stranger",
    "Canyon",   "Lantern", "Bridge", "Tide",   "Forest",  "Hotel",   "Machine", "Detective"};
const char* const kStations[] = {"Central", "One",     "Plus",  "Max",  "Prime",  "Star",
                                 "Vision",  "Channel", "World", "Live", "Select", "Nova"};
// The empty entry stands for a channel name without a quality suffix.
const char* const kQualities[] = {"HD", "FHD", "SD", "4K", "HEVC", ""};

int clampCount(int value, int low, int high) {
    return std::clamp(value, low, high);
}

// Regions vary fastest: with kGenres, i 0 is "EN | Action" and i 16 is "EN | Drama". After all 288
// pairs a number is added, so i 288 would be "EN | Action 2". The result has count + 1 entries
// with the adult one last, which categoryFor relies on.
std::vector<Category> categories(int count, qint64 firstId, const char* const* groups,
                                 std::size_t groupCount, const char* adultName) {
    std::vector<Category> out;
    for (int i = 0; i < count; ++i) {
        const char* region = kRegions[static_cast<std::size_t>(i) % std::size(kRegions)];
        const char* group =
            groups[(static_cast<std::size_t>(i) / std::size(kRegions)) % groupCount];
        const int round = i / static_cast<int>(std::size(kRegions) * groupCount);
        QString name = QStringLiteral("%1 | %2").arg(QLatin1String(region), QLatin1String(group));
        if (round > 0) {
            name += QStringLiteral(" %1").arg(round + 1);
        }
        out.push_back({QString::number(firstId + i), name});
    }
    out.push_back({QString::number(firstId + count), QString::fromLatin1(adultName)});
    return out;
}

// The low bits of r choose the adjective and the bits from 8 up the noun. The serial numbers
// repeats: 0 to 1023 get no suffix, 1024 to 2047 get " 2".
QString title(quint64 r, qint64 serial) {
    QString t = QStringLiteral("The %1 %2")
                    .arg(QLatin1String(pick(kAdjectives, r)), QLatin1String(pick(kNouns, r >> 8)));
    const qint64 sequel = serial / static_cast<qint64>(std::size(kAdjectives) * std::size(kNouns));
    if (sequel > 0) {
        t += QStringLiteral(" %1").arg(sequel + 1);
    }
    return t;
}

// Every 97th item lives in the adult category; item 7 carries an adult title in a normal one.
QString categoryFor(const std::vector<Category>& cats, quint64 r, int index) {
    if (index % 97 == 96) {
        return cats.back().id;
    }
    // Leaves out the last, adult entry. The lower limits passed to clampCount ensure at least two
    // normal categories, so the divisor is not 0.
    return cats[r % (cats.size() - 1)].id;
}

} // namespace

Catalogue syntheticCatalogue(int movieCount) {
    Catalogue c;
    // A movieCount of 5000 gives 1000 series and 2500 channels; 0 still gives one of each.
    const int seriesCount = std::max(1, movieCount / 5);
    const int channelCount = std::max(1, movieCount / 2);

    // The id ranges stay apart because the upper limits are far below the gaps between first ids:
    // 1000 to 1150, 3000 to 3080 and 5000 to 5120, adult entries included.
    c.vodCategories = categories(clampCount(movieCount / 40, 3, 150), 1000, kGenres,
                                 std::size(kGenres), "XXX | Adult Movies");
    c.seriesCategories = categories(clampCount(seriesCount / 10, 2, 80), 3000, kGenres,
                                    std::size(kGenres), "Adult Series");
    c.liveCategories = categories(clampCount(channelCount / 25, 2, 120), 5000, kLiveGroups,
                                  std::size(kLiveGroups), "XXX | Adults");

    // Distinct titles: a permutation of the adjective/noun pairs, then numbered sequels.
    const qint64 pairs = static_cast<qint64>(std::size(kAdjectives) * std::size(kNouns));
    c.movies.reserve(static_cast<std::size_t>(movieCount));
    for (int i = 0; i < movieCount; ++i) {
        // Each kind of item starts at its own multiple of 2^32, so movie, series and channel i get
        // different hash inputs.
        const quint64 r = mix(0x100000000ULL + static_cast<quint64>(i));
        // 37 is odd and so shares no factor with 1024: the first 1024 movies use each pair once.
        // Movie 1 gets pair 37, adjective 5 and noun 1, "The Crimson Signal"; movie 1025 gets the
        // same pair and becomes "The Crimson Signal 2".
        const qint64 pair = (static_cast<qint64>(i) * 37) % pairs;
        Movie m;
        m.id = 1000000 + i + 1;
        // Packs the pair the way title unpacks it. The literal 32 has to equal the length of both
        // word lists.
        m.name = title(static_cast<quint64>(pair % 32) | static_cast<quint64>(pair / 32) << 8, i);
        if (i == 7) {
            m.name = QStringLiteral("XXX ") + m.name;
        }
        m.categoryId = categoryFor(c.vodCategories, r, i);
        m.poster = 1 + static_cast<int>(r % 8);
        // About one movie in 11 has no extension, which Streams::movie serves as mp4; of the rest
        // about a third are mp4.
        m.extension = (r >> 12) % 11 == 0 ? QString() : ((r >> 16) % 3 == 0 ? "mp4" : "mkv");
        // Tenths from 0.0 to 9.0.
        m.rating = static_cast<double>((r >> 20) % 91) / 10.0;
        m.ratingAsNumber = (r >> 28) % 4 == 0;
        m.added = 1500000000 + static_cast<qint64>((r >> 32) % 250000000);
        m.genre = QLatin1String(pick(kGenres, r >> 36));
        // Days stop at 28, so the date exists in every month.
        m.releaseDate = QStringLiteral("%1-%2-%3")
                            .arg(1970 + (r >> 40) % 55)
                            .arg(1 + (r >> 44) % 12, 2, 10, QLatin1Char('0'))
                            .arg(1 + (r >> 48) % 28, 2, 10, QLatin1Char('0'));
        m.plot = QStringLiteral("Synthetic film number %1.").arg(i + 1);
        m.cast = QStringLiteral("Cast %1").arg((r >> 52) % 1000);
        m.director = QStringLiteral("Director %1").arg((r >> 56) % 100);
        // Only four bits are left, and 0, 5, 10 and 15 pass, so about one movie in four has a
        // trailer.
        if ((r >> 60) % 5 == 0) {
            m.trailer = QStringLiteral("Trl%1").arg(i, 8, 10, QLatin1Char('0'));
        }
        c.movies.push_back(std::move(m));
    }

    c.series.reserve(static_cast<std::size_t>(seriesCount));
    for (int i = 0; i < seriesCount; ++i) {
        const quint64 r = mix(0x200000000ULL + static_cast<quint64>(i));
        // Another odd step, so series also use each pair once per 1024 but in a different order
        // from movies.
        const qint64 pair = (static_cast<qint64>(i) * 53) % pairs;
        Series s;
        s.id = i + 1;
        s.name = title(static_cast<quint64>(pair % 32) | static_cast<quint64>(pair / 32) << 8, i);
        if (i == 7) {
            s.name = QStringLiteral("Adult ") + s.name;
        }
        s.categoryId = categoryFor(c.seriesCategories, r, i);
        s.poster = 1 + static_cast<int>(r % 8);
        const int seasons = 1 + static_cast<int>((r >> 8) % 4);
        for (int k = 0; k < seasons; ++k) {
            // Each season reads r three bits further up and gets 2 to 8 episodes.
            s.episodesPerSeason.push_back(2 + static_cast<int>((r >> (12 + 3 * k)) % 7));
        }
        // Taken from the index, not the hash, so any four consecutive series cover the values 0 to
        // 3.
        s.shape = static_cast<SeriesShape>(i % 4);
        s.episodesHaveInfo = (r >> 30) % 3 != 0;
        s.hasLastModified = (r >> 32) % 13 != 0;
        s.lastModified = 1500000000 + static_cast<qint64>((r >> 34) % 250000000);
        s.rating = static_cast<double>((r >> 20) % 91) / 10.0;
        s.genre = QLatin1String(pick(kGenres, r >> 40));
        s.releaseDate = QStringLiteral("%1-09-01").arg(1990 + (r >> 44) % 35);
        s.plot = QStringLiteral("Synthetic series number %1.").arg(i + 1);
        s.cast = QStringLiteral("Cast %1").arg((r >> 50) % 1000);
        c.series.push_back(std::move(s));
    }

    c.channels.reserve(static_cast<std::size_t>(channelCount));
    for (int i = 0; i < channelCount; ++i) {
        const quint64 r = mix(0x300000000ULL + static_cast<quint64>(i));
        Channel ch;
        ch.id = i + 1;
        const char* quality = pick(kQualities, r >> 24);
        // The running number keeps names distinct even when region, group and station repeat.
        ch.name =
            QStringLiteral("%1: %2 %3 %4")
                .arg(QLatin1String(pick(kRegions, r)), QLatin1String(pick(kLiveGroups, r >> 8)),
                     QLatin1String(pick(kStations, r >> 16)))
                .arg(i + 1);
        if (*quality) {
            ch.name += QStringLiteral(" ") + QLatin1String(quality);
        }
        if (i == 7) {
            ch.name = QStringLiteral("XXX ") + ch.name;
        }
        // Shifted past the four bits that choose the region, so the category does not simply
        // follow it.
        ch.categoryId = categoryFor(c.liveCategories, r >> 4, i);
        // 0 for about one channel in nine, otherwise 1 to 4.
        ch.logo = (r >> 28) % 9 == 0 ? 0 : 1 + static_cast<int>((r >> 30) % 4);
        ch.media = 1 + static_cast<int>((r >> 34) % 4);
        // About a third have no archive; timeshift answers 404 for those.
        ch.archive = (r >> 38) % 3 != 0;
        ch.hasGuide = (r >> 40) % 10 != 0;
        ch.epgChannelId = QStringLiteral("ch%1.synthetic").arg(i + 1);
        ch.added = 1500000000 + static_cast<qint64>((r >> 42) % 250000000);
        c.channels.push_back(std::move(ch));
    }

    c.index();
    return c;
}

} // namespace lumora::devserver
