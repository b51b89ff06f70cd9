#include "repositories/m3u_parser.h"

#include "repositories/stream_address.h"
#include "shared/utils/utf8_text.h"

#include <QHash>
#include <thread>
#include <vector>

namespace lumora {

// The parser reads either a QString (the stored copy) or the downloaded UTF-8 bytes as they are,
// which spares a 250 MB UTF-16 copy of a 125 MB playlist. Every delimiter it looks for is ASCII,
// and an ASCII byte never occurs inside a multi-byte UTF-8 character, so both readings split the
// same text at the same places.
namespace {

template <class View> struct Text;

template <> struct Text<QStringView> {
    static char16_t at(QStringView v, qsizetype i) { return v[i].unicode(); }
    static qsizetype find(QStringView v, char c, qsizetype from = 0) {
        return v.indexOf(QChar(QLatin1Char(c)), from);
    }
    static qsizetype find(QStringView v, QStringView s, qsizetype from = 0) {
        return v.indexOf(s, from);
    }
    static QString string(QStringView v) { return v.toString(); }
    static constexpr QStringView marker = u"#EXTINF:-";
    static constexpr QStringView tvgName = u"tvg-name=\"";
    static constexpr QStringView tvgLogo = u"tvg-logo=\"";
    static constexpr QStringView groupTitle = u"group-title=\"";
    static constexpr QStringView movie = u"/movie";
    static constexpr QStringView vod = u"vod";
    static constexpr QStringView eqMovie = u"=movie";
    static constexpr QStringView series = u"/series/";
    static constexpr QStringView uncategorized = u"Uncategorized";
    static constexpr QStringView empty = QStringView(u"", 0);
};

template <> struct Text<QByteArrayView> {
    static char16_t at(QByteArrayView v, qsizetype i) { return static_cast<unsigned char>(v[i]); }
    static qsizetype find(QByteArrayView v, char c, qsizetype from = 0) {
        return v.indexOf(c, from);
    }
    static qsizetype find(QByteArrayView v, QByteArrayView s, qsizetype from = 0) {
        return v.indexOf(s, from);
    }
    static QString string(QByteArrayView v) { return textFromUtf8(v); }
    static constexpr QByteArrayView marker = "#EXTINF:-";
    static constexpr QByteArrayView tvgName = "tvg-name=\"";
    static constexpr QByteArrayView tvgLogo = "tvg-logo=\"";
    static constexpr QByteArrayView groupTitle = "group-title=\"";
    static constexpr QByteArrayView movie = "/movie";
    static constexpr QByteArrayView vod = "vod";
    static constexpr QByteArrayView eqMovie = "=movie";
    static constexpr QByteArrayView series = "/series/";
    static constexpr QByteArrayView uncategorized = "Uncategorized";
    static constexpr QByteArrayView empty = QByteArrayView("", 0);
};

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isAsciiBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Blanks are ASCII white space in both readings, so the copy and the download agree.
template <class View> View trimmedAscii(View v) {
    qsizetype begin = 0;
    qsizetype end = v.size();
    while (begin < end && isAsciiBlank(Text<View>::at(v, begin)))
        ++begin;
    while (end > begin && isAsciiBlank(Text<View>::at(v, end - 1)))
        --end;
    return v.sliced(begin, end - begin);
}

template <class View> QList<m3u::Piece> splitEntriesIn(View text) {
    using T = Text<View>;
    const qsizetype markerSize = T::marker.size();
    QList<m3u::Piece> pieces;
    qsizetype previousEnd = -1; // end of the last marker; -1 before the first one
    qsizetype from = 0;
    const qsizetype size = text.size();
    while (from < size) {
        const qsizetype hash = T::find(text, '#', from);
        if (hash < 0)
            break;
        if (hash + markerSize < size && isAsciiDigit(T::at(text, hash + markerSize)) &&
            text.sliced(hash, markerSize) == T::marker) {
            if (previousEnd >= 0)
                pieces.append({previousEnd, hash});
            previousEnd = hash + markerSize + 1;
            from = previousEnd;
        } else {
            from = hash + 1;
        }
    }
    if (previousEnd >= 0)
        pieces.append({previousEnd, size});
    return pieces;
}

template <class View> View quotedAttributeIn(View line, View opener) {
    using T = Text<View>;
    // The first occurrence decides: a later one cannot have a closing quote when this one has
    // none, because its own opening quote would be one.
    const qsizetype at = T::find(line, opener);
    if (at < 0)
        return {};
    const qsizetype valueStart = at + opener.size();
    const qsizetype close = T::find(line, '"', valueStart);
    if (close < 0)
        return {};
    const View value = line.sliced(valueStart, close - valueStart);
    return value.isNull() ? T::empty : value;
}

template <class View> qsizetype seasonMarkerIn(View name) {
    using T = Text<View>;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = T::find(name, 'S', from);
        if (at < 0 || at + 2 >= name.size())
            return -1;
        if (isAsciiDigit(T::at(name, at + 1)) && isAsciiDigit(T::at(name, at + 2)))
            return at;
        from = at + 1;
    }
}

template <class View> View displayNameIn(View line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = Text<View>::at(line, i);
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            return trimmedAscii(line.sliced(i + 1));
    }
    return {};
}

template <class View> bool isMovieUrlIn(View url) {
    using T = Text<View>;
    // "/movies" and "==movie==" are covered by "/movie" and "=movie".
    return T::find(url, T::movie) >= 0 || T::find(url, T::vod) >= 0 ||
           T::find(url, T::eqMovie) >= 0;
}

template <class View> bool isSeriesUrlIn(View url) {
    return Text<View>::find(url, Text<View>::series) >= 0;
}

} // namespace

namespace m3u {

QList<Piece> splitEntries(QStringView text) {
    return splitEntriesIn(text);
}
QList<Piece> splitEntries(QByteArrayView utf8) {
    return splitEntriesIn(utf8);
}
QStringView quotedAttribute(QStringView line, QStringView opener) {
    return quotedAttributeIn(line, opener);
}
QByteArrayView quotedAttribute(QByteArrayView line, QByteArrayView opener) {
    return quotedAttributeIn(line, opener);
}
qsizetype seasonMarker(QStringView name) {
    return seasonMarkerIn(name);
}
qsizetype seasonMarker(QByteArrayView name) {
    return seasonMarkerIn(name);
}
QStringView displayName(QStringView extinfLine) {
    return displayNameIn(extinfLine);
}
QByteArrayView displayName(QByteArrayView extinfLine) {
    return displayNameIn(extinfLine);
}
bool isMovieUrl(QStringView url) {
    return isMovieUrlIn(url);
}
bool isSeriesUrl(QStringView url) {
    return isSeriesUrlIn(url);
}

} // namespace m3u

namespace {

// Category texts of one range, so records of one group share one string. Keys point into the
// playlist text, which outlives the parse.
template <class View> class TextPool {
public:
    QString intern(View text) {
        auto it = pool_.constFind(text);
        if (it != pool_.constEnd())
            return it.value();
        QString owned = Text<View>::string(text);
        pool_.insert(text, owned);
        return owned;
    }

private:
    QHash<View, QString> pool_;
};

// Category lists in order of first appearance; a category text is both id and title.
class CategoryIndex {
public:
    void add(CategoryList& list, const QString& text) {
        if (seen_.contains(text))
            return;
        seen_.insert(text);
        json::FieldMap map;
        map.set("id", json::Field::text(text)).set("title", json::Field::text(text));
        list.append(std::make_shared<CategoryModel>(map));
    }
    void merge(CategoryList& list, const CategoryList& later) {
        for (const CategoryPtr& c : later) {
            if (!seen_.contains(c->id)) {
                seen_.insert(c->id);
                list.append(c);
            }
        }
    }

private:
    QSet<QString> seen_;
};

// The catalogue of a run of consecutive entries. Ranges are parsed on their own and joined in
// order; a series cut by a range edge is joined back there.
struct Partial {
    Catalogue catalogue;
    CategoryIndex movieCategories;
    CategoryIndex seriesCategories;
    CategoryIndex channelCategories;
    QList<int> failed;
    QStringList errors;
};

template <class View> class RangeParser {
    using T = Text<View>;

public:
    RangeParser(const HistoryMarks& marks, Partial& out) : marks_(marks), out_(out) {}

    void entry(View piece, int n) {
        try {
            read(piece, n);
        } catch (const std::exception& e) {
            fail(n, QString::fromUtf8(e.what()));
        }
    }
    // The last series takes the seasons and episodes still being collected.
    void finish() {
        if (!out_.catalogue.series.isEmpty()) {
            out_.catalogue.series.last()->seasons = std::move(seasons_);
            out_.catalogue.series.last()->episods = std::move(episods_);
        }
    }

private:
    void fail(int n, const QString& reason) {
        out_.failed.append(n);
        if (out_.errors.size() < m3u::kErrorLines)
            out_.errors.append(QStringLiteral("parsing m3u error %1, %2").arg(n).arg(reason));
    }

    void read(View piece, int n) {
        const qsizetype firstBreak = T::find(piece, '\n');
        if (firstBreak < 0)
            return fail(n, QStringLiteral("no stream URL line after #EXTINF"));
        // A CRLF file's "\r" is not part of the line.
        View line0 = piece.first(firstBreak);
        if (line0.endsWith('\r'))
            line0 = line0.chopped(1);

        // The URL is the first line that is neither blank nor a directive (#EXTVLCOPT, #EXTGRP,
        // #KODIPROP lines often sit between the EXTINF line and it).
        View url;
        qsizetype at = firstBreak + 1;
        while (at < piece.size()) {
            qsizetype end = T::find(piece, '\n', at);
            if (end < 0)
                end = piece.size();
            const View line = trimmedAscii(piece.sliced(at, end - at));
            at = end + 1;
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            url = line;
            break;
        }
        if (url.isEmpty() || !isAllowedStreamAddress(url))
            return; // not a network stream: skipped silently

        View name = quotedAttributeIn(line0, T::tvgName);
        if (name.isEmpty())
            name = displayNameIn(line0);
        const View logo = quotedAttributeIn(line0, T::tvgLogo);
        View group = quotedAttributeIn(line0, T::groupTitle);
        if (group.isEmpty())
            group = T::uncategorized;
        const QString id = QString::number(n);
        Catalogue& c = out_.catalogue;

        if (isMovieUrlIn(url)) {
            const QString category = pool_.intern(group);
            out_.movieCategories.add(c.movieCategories, category);
            json::FieldMap map;
            map.set("id", json::Field::text(id))
                .set("category_id", json::Field::text(category))
                .set("title", json::Field::text(T::string(name)))
                .set("icon", json::Field::text(T::string(logo)))
                .set("m3u_url", json::Field::text(T::string(url)))
                .set("liked", json::Field::boolean(marks_.favoriteMovies.contains(id)))
                .set("watched", json::Field::boolean(marks_.watchedMovies.contains(id)))
                .set("progress", json::Field::real(HistoryMarks::resumeOf(marks_.movieResume, id)));
            c.movies.append(std::make_shared<ContentModel>(map));
            return;
        }

        const qsizetype comma = T::find(group, ',');
        const QString category = pool_.intern(comma < 0 ? group : group.first(comma));

        if (!isSeriesUrlIn(url)) {
            out_.channelCategories.add(c.channelCategories, category);
            json::FieldMap map;
            map.set("stream_id", json::Field::text(id))
                .set("name", json::Field::text(T::string(name)))
                .set("stream_icon", json::Field::text(T::string(logo)))
                .set("category_id", json::Field::text(category))
                .set("m3u_url", json::Field::text(T::string(url)))
                .set("liked", json::Field::boolean(marks_.favoriteChannels.contains(id)))
                .set("watched", json::Field::boolean(marks_.watchedChannels.contains(id)));
            c.channels.append(std::make_shared<ChannelModel>(map));
            return;
        }

        const qsizetype season = seasonMarkerIn(name);
        if (season < 0) {
            return fail(n, QStringLiteral("no season (S and two digits) in the name \"%1\"")
                               .arg(T::string(name)));
        }
        out_.seriesCategories.add(c.seriesCategories, category);
        const QString title = T::string(name.first(season));
        QString key = title;
        key.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        const int number = (T::at(name, season + 1) - u'0') * 10 + (T::at(name, season + 2) - u'0');

        // A series is a run of consecutive entries with the same key.
        if (c.series.isEmpty() || c.series.last()->id != key) {
            finish();
            seasons_ = {};
            episods_ = {};
            json::FieldMap map;
            map.set("id", json::Field::text(key))
                .set("category_id", json::Field::text(category))
                .set("title", json::Field::text(title))
                .set("liked", json::Field::boolean(marks_.favoriteSeries.contains(key)))
                .set("watched", json::Field::boolean(marks_.watchedSeries.contains(key)));
            c.series.append(std::make_shared<ContentModel>(map));
        }
        const QString seasonNumber = QString::number(number);
        if (seasons_.isEmpty() || seasons_.last()->seasonNumber != seasonNumber) {
            json::FieldMap map;
            map.set("name", json::Field::text(QStringLiteral("Season ") + seasonNumber))
                .set("season_number", json::Field::integer(number));
            seasons_.append(std::make_shared<SeasonModel>(map));
        }
        const QString episodKey = key + QLatin1Char('-') + id;
        json::FieldMap map;
        map.set("id", json::Field::text(id))
            .set("series_id", json::Field::text(key))
            .set("title", json::Field::text(T::string(name)))
            .set("movie_image", json::Field::text(T::string(logo)))
            .set("season", json::Field::integer(number))
            .set("m3u_url", json::Field::text(T::string(url)))
            .set("liked", json::Field::boolean(marks_.favoriteEpisods.contains(episodKey)))
            .set("watched", json::Field::boolean(marks_.watchedEpisods.contains(episodKey)))
            .set("progress", json::Field::real(HistoryMarks::resumeOf(
                                 marks_.episodResume, key + QLatin1Char(':') + id)));
        episods_.append(std::make_shared<EpisodModel>(map));
    }

    const HistoryMarks& marks_;
    Partial& out_;
    TextPool<View> pool_;
    SeasonList seasons_;
    EpisodList episods_;
};

template <class View>
void parseRange(View text, const QList<m3u::Piece>& pieces, qsizetype from, qsizetype to,
                const HistoryMarks& marks, Partial& out) {
    RangeParser<View> parser(marks, out);
    for (qsizetype i = from; i < to; ++i)
        parser.entry(text.sliced(pieces[i].begin, pieces[i].end - pieces[i].begin), int(i));
    parser.finish();
}

// Appends a later range to an earlier one, as if parsed in one go.
void join(Partial& into, Partial& later) {
    Catalogue& a = into.catalogue;
    Catalogue& b = later.catalogue;
    into.movieCategories.merge(a.movieCategories, b.movieCategories);
    into.seriesCategories.merge(a.seriesCategories, b.seriesCategories);
    into.channelCategories.merge(a.channelCategories, b.channelCategories);
    a.movies += b.movies;
    a.channels += b.channels;
    if (!a.series.isEmpty() && !b.series.isEmpty() && a.series.last()->id == b.series.first()->id) {
        // The run goes on across the edge: the later record is the one the grouping drops.
        ContentModel& run = *a.series.last();
        const ContentModel& rest = *b.series.first();
        for (const SeasonPtr& s : *rest.seasons) {
            if (run.seasons->isEmpty() || run.seasons->last()->seasonNumber != s->seasonNumber)
                run.seasons->append(s);
        }
        *run.episods += *rest.episods;
        b.series.removeFirst();
    }
    a.series += b.series;
    into.failed += later.failed;
    for (const QString& line : std::as_const(later.errors)) {
        if (into.errors.size() < m3u::kErrorLines)
            into.errors.append(line);
    }
    later = Partial{};
}

template <class View> M3uParse parse(View text, const HistoryMarks& marks, int threads) {
    const QList<m3u::Piece> pieces = splitEntriesIn(text);

    // Ranges of whole entries are independent until they are joined in order.
    threads = std::max(1, std::min(threads, int(pieces.size() / 20000) + 1));
    std::vector<Partial> parts(static_cast<size_t>(threads));
    std::vector<std::thread> helpers;
    const qsizetype step = (pieces.size() + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const qsizetype from = std::min(pieces.size(), t * step);
        const qsizetype to = std::min(pieces.size(), from + step);
        helpers.emplace_back(&parseRange<View>, text, std::cref(pieces), from, to, std::cref(marks),
                             std::ref(parts[size_t(t)]));
    }
    parseRange(text, pieces, 0, std::min(pieces.size(), step), marks, parts[0]);
    for (auto& helper : helpers)
        helper.join();
    for (size_t t = 1; t < parts.size(); ++t)
        join(parts[0], parts[t]);

    M3uParse result;
    result.entryCount = int(pieces.size());
    result.catalogue = std::move(parts[0].catalogue);
    result.failedEntries = std::move(parts[0].failed);
    result.errorLines = std::move(parts[0].errors);
    return result;
}

} // namespace

M3uParse parseM3uText(QStringView text, const HistoryMarks& marks, int threads) {
    // One reading for every caller: the text goes the way a download goes.
    return parseM3uUtf8(text.toUtf8(), marks, threads);
}

M3uParse parseM3uUtf8(QByteArrayView utf8, const HistoryMarks& marks, int threads) {
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    return parse(utf8, marks, threads);
}

} // namespace lumora
