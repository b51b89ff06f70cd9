/*
 * Builds two synthetic catalogues in memory for the benchmark: an M3U playlist as text, and six
 * Xtream lists as JSON arrays. Both builders make one seeded random source and pass it by
 * reference through small helpers that draw titles, channel names, image names and ratings, while
 * ids and timestamps are mostly plain counters. Since that source is the only state the helpers
 * share, adding, dropping or reordering one draw changes the drawn values after it. Text is
 * gathered in a std::string and copied into a QByteArray at the end, so the result owns its bytes.
 */
#include "corpus.h"

#include <array>
#include <random>
#include <string>

namespace bench {

namespace {

// Random choices from one seed. The C++ standard fixes the number sequence of std::mt19937, and
// the plain remainder adds nothing library-specific, unlike std::uniform_int_distribution, whose
// results may differ between standard libraries.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    // Gives 0 to n - 1; n must not be 0, as the remainder would divide by zero. The slight bias of
    // a remainder does not matter for picking words.
    unsigned below(unsigned n) { return unsigned(engine_() % n); }
    template <size_t N> const char* pick(const std::array<const char*, N>& words) {
        return words[below(unsigned(N))];
    }

private:
    std::mt19937 engine_;
};

// The size in the type must match the number of words in this and the following tables. A larger
// size would compile and leave null pointers at the end, which pick would hand out. The words also
// hold no quotes, which extinf relies on.
const std::array<const char*, 40> adjectives = {
    "Silent",  "Crimson", "Last",     "Hidden", "Broken",   "Golden", "Dark",    "Lost",
    "Frozen",  "Burning", "Quiet",    "Wild",   "Iron",     "Little", "Endless", "Secret",
    "Distant", "Bitter",  "Electric", "Pale",   "Northern", "Final",  "Savage",  "Velvet",
    "Hollow",  "Bright",  "Restless", "Glass",  "Stolen",   "Lucky",  "Grand",   "Empty",
    "Red",     "Blue",    "Black",    "White",  "Midnight", "Summer", "Winter",  "Eternal"};
const std::array<const char*, 40> nouns = {
    "River",     "Empire",   "Garden",  "Horizon",  "Station", "Kingdom",  "Harbor",     "Signal",
    "Forest",    "Mirror",   "Witness", "Frontier", "Voyage",  "Promise",  "Island",     "Machine",
    "Storm",     "Orchard",  "Letter",  "Bridge",   "Shadow",  "Circus",   "Theory",     "Heist",
    "Detective", "Valley",   "Engine",  "Crown",    "Desert",  "Archive",  "Lighthouse", "Protocol",
    "Canyon",    "District", "Legacy",  "Orbit",    "Hunter",  "Paradise", "Code",       "Road"};
const std::array<const char*, 16> genres = {
    "Action",  "Comedy", "Drama",     "Thriller", "Horror",  "Documentary", "Kids",  "Sci-Fi",
    "Romance", "Crime",  "Animation", "Family",   "Fantasy", "History",     "Music", "War"};
const std::array<const char*, 24> countries = {"UK", "US", "DE", "FR", "IT", "ES", "NL", "PT",
                                               "PL", "TR", "AR", "IN", "CA", "AU", "SE", "NO",
                                               "DK", "FI", "GR", "RO", "BR", "MX", "BE", "CH"};
const std::array<const char*, 12> channelKinds = {
    "Sport",       "News",   "Movies", "Kids",   "Music",  "Entertainment",
    "Documentary", "Cinema", "Series", "Nature", "Comedy", "Lifestyle"};
const std::array<const char*, 4> qualities = {"HD", "FHD", "SD", "4K"};
const std::array<const char*, 3> extensions = {"mkv", "mp4", "avi"};

// Random letters and digits for image file names and trailer ids, not a digest of anything. Each
// character costs one draw, so changing a length also shifts the later draws.
std::string hash(Dice& d, int length) {
    // 26 + 26 + 10 = 62 characters; the array has a 63rd, the terminating zero, which the bound of
    // 62 below keeps out of the text.
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    for (int i = 0; i < length; ++i)
        out += alphabet[d.below(62)];
    return out;
}

// One title in three starts with "The " and one in four ends in 2, 3 or 4. That allows 40 * 40 * 2
// * 4 = 12800 different titles, so large corpora repeat some.
std::string title(Dice& d) {
    std::string t = d.below(3) == 0 ? "The " : "";
    t += d.pick(adjectives);
    t += ' ';
    t += d.pick(nouns);
    if (d.below(4) == 0) {
        t += ' ';
        t += std::to_string(2 + d.below(3));
    }
    return t;
}

// The caller draws the country so that it can use the same one in the guide id or group. Every
// seventh channel gets a number from 1 to 5: n = 14 gives 1 + 14 % 5 = 5, as in "UK: River Sport 5
// HD".
std::string channelName(Dice& d, const char* country, int n) {
    std::string name = std::string(country) + ": " + d.pick(nouns) + ' ' + d.pick(channelKinds);
    if (n % 7 == 0)
        name += ' ' + std::to_string(1 + n % 5);
    return name + ' ' + d.pick(qualities);
}

// Appends only the info line; the caller must add the stream URL line right after it. Values go in
// unescaped, so a double quote or line break in one would break the entry.
void extinf(std::string& out, const std::string& id, const std::string& name,
            const std::string& logo, const std::string& group) {
    out += "#EXTINF:-1 tvg-id=\"" + id + "\" tvg-name=\"" + name + "\" tvg-logo=\"" + logo +
           "\" group-title=\"" + group + "\"," + name + '\n';
}

} // namespace

QByteArray makeM3u(int entries, unsigned seed) {
    Dice d(seed);
    std::string out = "#EXTM3U x-tvg-url=\"http://epg.lumora-bench.net/xmltv.php\"\n";
    // A size guess that avoids repeated regrowth: 500000 entries reserve 135 million bytes. A
    // wrong guess costs only time or memory, but entries must not be negative, since size_t would
    // turn it into a huge number.
    out.reserve(size_t(entries) * 270);
    const std::string base = "http://stream.lumora-bench.net:8080/";
    // Multiplying before dividing keeps small counts useful, and episodes take whatever rounding
    // leaves, so the three parts add up to entries. For 7 entries: 42 / 10 = 4 live, 21 / 10 = 2
    // movies, 1 episode.
    const int live = entries * 6 / 10;
    const int movies = entries * 3 / 10;
    const int episodes = entries - live - movies;
    for (int i = 0; i < live; ++i) {
        const char* country = d.pick(countries);
        const std::string name = channelName(d, country, i);
        extinf(out, std::string(d.pick(nouns)) + '.' + country, name,
               "http://logo.lumora-bench.net/channels/" + hash(d, 12) + ".png",
               std::string(country) + " | " + d.pick(channelKinds));
        out += base + "live/benchuser/benchpass/" + std::to_string(100000 + i) + ".ts\n";
    }
    // Movies have an empty tvg-id. The three kinds differ in their URL folder as well as in their
    // first id, so URLs stay distinct even when a big corpus makes the number ranges overlap.
    for (int i = 0; i < movies; ++i) {
        const std::string name = title(d) + " (" + std::to_string(1960 + d.below(64)) + ")";
        extinf(out, "", name,
               "https://image.lumora-bench.net/t/p/w600_and_h900_bestv2/" + hash(d, 27) + ".jpg",
               std::string("Movies | ") + d.pick(genres));
        out += base + "movie/benchuser/benchpass/" + std::to_string(500000 + i) + '.' +
               d.pick(extensions) + '\n';
    }
    int written = 0;
    // Title, group and poster are drawn once per show, so its episodes agree on them. Both inner
    // loops test written too, because the total may be reached in mid-season; the last show is
    // then cut short.
    while (written < episodes) {
        const std::string show = title(d);
        const std::string group = std::string("Series | ") + d.pick(genres);
        const std::string poster =
            "https://image.lumora-bench.net/t/p/w600_and_h900_bestv2/" + hash(d, 27) + ".jpg";
        const int seasons = 1 + int(d.below(3));
        for (int s = 1; s <= seasons && written < episodes; ++s) {
            // 3 to 8 episodes a season, and 1 to 3 seasons, so an uncut show has 3 to 24 entries.
            const int count = 3 + int(d.below(6));
            for (int e = 1; e <= count && written < episodes; ++e, ++written) {
                char code[16];
                std::snprintf(code, sizeof code, " S%02d E%02d", s, e);
                extinf(out, "", show + code, poster, group);
                out += base + "series/benchuser/benchpass/" + std::to_string(900000 + written) +
                       ".mp4\n";
            }
        }
    }
    return QByteArray::fromStdString(out);
}

namespace {

// Makes a JSON string literal, so "Drama / War" becomes "Drama \/ War" and a reader has to
// unescape it. Control characters are not escaped, so text must not contain them.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '/')
            out += "\\/"; // PHP's json_encode escapes slashes
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + '"';
}

// Ids run from firstId without gaps, which lets the records draw a valid one as firstId plus
// below(count). The index in the name keeps names unique although genres repeat.
std::string categories(Dice& d, int count, const char* prefix, int firstId) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += "{\"category_id\":" + quoted(std::to_string(firstId + i)) + ",\"category_name\":" +
               quoted(std::string(prefix) + d.pick(genres) + ' ' + std::to_string(i)) +
               ",\"parent_id\":0}";
    }
    return out + ']';
}

// From 1.0 to 9.9. The first digit is never 0 and one decimal always follows, so the text is valid
// both inside quotes and as a bare JSON number.
std::string rating(Dice& d) {
    return std::to_string(1 + d.below(9)) + '.' + std::to_string(d.below(10));
}

} // namespace

// The category lists are drawn first and have fixed sizes, so they do not depend on the three
// counts. Series follow movies and channels follow series, so another movie count also changes the
// drawn values of both later lists.
XtreamCorpus makeXtream(int movies, int series, int channels, unsigned seed) {
    Dice d(seed);
    XtreamCorpus c;
    const int movieCategoryCount = 80;
    const int seriesCategoryCount = 40;
    const int channelCategoryCount = 200;
    c.movieCategories = QByteArray::fromStdString(categories(d, movieCategoryCount, "VOD | ", 1));
    c.seriesCategories =
        QByteArray::fromStdString(categories(d, seriesCategoryCount, "SERIES | ", 200));
    c.channelCategories =
        QByteArray::fromStdString(categories(d, channelCategoryCount, "LIVE | ", 400));

    std::string out = "[";
    out.reserve(size_t(movies) * 360);
    // Ids start at 200000, where the benchmark's history marks for this corpus start as well;
    // those reach 200000 + 999 * 97 = 296903, inside the default 100000 movies. The "added" time
    // is computed in int, which holds for up to about 14.7 million movies.
    for (int i = 0; i < movies; ++i) {
        if (i)
            out += ',';
        const std::string name = title(d) + " (" + std::to_string(1960 + d.below(64)) + ")";
        out += "{\"num\":" + std::to_string(i + 1) + ",\"name\":" + quoted(name) +
               ",\"stream_type\":\"movie\",\"stream_id\":" + std::to_string(200000 + i) +
               ",\"stream_icon\":" +
               quoted("https://image.lumora-bench.net/t/p/w600_and_h900_bestv2/" + hash(d, 27) +
                      ".jpg") +
               ",\"rating\":" + quoted(rating(d)) + ",\"rating_5based\":" + rating(d) +
               ",\"added\":" + quoted(std::to_string(1600000000 + i * 37)) +
               ",\"is_adult\":\"0\",\"category_id\":" +
               quoted(std::to_string(1 + d.below(movieCategoryCount))) +
               ",\"container_extension\":" + quoted(d.pick(extensions)) +
               ",\"custom_sid\":\"\",\"direct_source\":\"\"}";
    }
    c.movies = QByteArray::fromStdString(out + ']');

    // The movies already have their own copy of the bytes, so the buffer can be started afresh.
    out = "[";
    for (int i = 0; i < series; ++i) {
        if (i)
            out += ',';
        std::string plot;
        // Whole word pairs are added until 180 characters are reached; the longest pair takes 20
        // with its spaces, so a plot has 180 to 199.
        while (plot.size() < 180)
            plot += std::string(d.pick(adjectives)) + ' ' + d.pick(nouns) + ' ';
        // The fixed "-0" and "-1" in the release date keep month and day at two digits and valid:
        // months 01 to 09, days 10 to 19, as in 1995-03-17. The 200 in the category id must match
        // the first id given to the series categories above.
        out += "{\"num\":" + std::to_string(i + 1) + ",\"name\":" + quoted(title(d)) +
               ",\"series_id\":" + std::to_string(3000 + i) + ",\"cover\":" +
               quoted("https://image.lumora-bench.net/t/p/w600_and_h900_bestv2/" + hash(d, 27) +
                      ".jpg") +
               ",\"plot\":" + quoted(plot) + ",\"cast\":" +
               quoted(std::string(d.pick(nouns)) + " " + d.pick(adjectives) + ", " + d.pick(nouns) +
                      " " + d.pick(adjectives)) +
               ",\"director\":" + quoted(std::string(d.pick(adjectives)) + " " + d.pick(nouns)) +
               ",\"genre\":" + quoted(std::string(d.pick(genres)) + " / " + d.pick(genres)) +
               ",\"releaseDate\":" +
               quoted(std::to_string(1990 + d.below(34)) + "-0" + std::to_string(1 + d.below(9)) +
                      "-1" + std::to_string(d.below(10))) +
               ",\"last_modified\":" + quoted(std::to_string(1600000000 + i * 91)) +
               ",\"rating\":" + quoted(rating(d)) + ",\"rating_5based\":" + rating(d) +
               ",\"backdrop_path\":[" +
               quoted("https://image.lumora-bench.net/t/p/w1280/" + hash(d, 27) + ".jpg") + "]" +
               ",\"youtube_trailer\":" + quoted(hash(d, 11)) + ",\"episode_run_time\":\"45\"" +
               ",\"category_id\":" + quoted(std::to_string(200 + d.below(seriesCategoryCount))) +
               "}";
    }
    c.series = QByteArray::fromStdString(out + ']');

    out = "[";
    for (int i = 0; i < channels; ++i) {
        if (i)
            out += ',';
        // Held in a variable because the name prefix and the guide id must carry the same country,
        // as in "UK: ..." and "River.UK".
        const char* country = d.pick(countries);
        out += "{\"num\":" + std::to_string(i + 1) +
               ",\"name\":" + quoted(channelName(d, country, i)) +
               ",\"stream_type\":\"live\",\"stream_id\":" + std::to_string(10000 + i) +
               ",\"stream_icon\":" +
               quoted("http://logo.lumora-bench.net/channels/" + hash(d, 12) + ".png") +
               ",\"epg_channel_id\":" + quoted(std::string(d.pick(nouns)) + '.' + country) +
               ",\"added\":" + quoted(std::to_string(1600000000 + i * 13)) +
               ",\"is_adult\":\"0\",\"category_id\":" +
               quoted(std::to_string(400 + d.below(channelCategoryCount))) +
               ",\"custom_sid\":\"\",\"tv_archive\":" + std::to_string(d.below(5) == 0 ? 1 : 0) +
               ",\"direct_source\":\"\",\"tv_archive_duration\":" + std::to_string(d.below(3) * 3) +
               "}";
    }
    c.channels = QByteArray::fromStdString(out + ']');
    return c;
}

} // namespace bench
