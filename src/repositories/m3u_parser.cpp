#include "repositories/m3u_parser.h"

#include <QHash>
#include <thread>
#include <vector>

namespace lumora {
namespace m3u {

namespace {

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

QList<Piece> splitEntries(QStringView text) {
    static constexpr char16_t marker[] = u"#EXTINF:-";
    constexpr qsizetype markerSize = 9;
    QList<Piece> pieces;
    qsizetype previousEnd = -1; // end of the last marker; -1 before the first one
    qsizetype from = 0;
    const qsizetype size = text.size();
    while (from < size) {
        const qsizetype hash = text.indexOf(u'#', from);
        if (hash < 0)
            break;
        if (hash + markerSize < size && isAsciiDigit(text[hash + markerSize]) &&
            text.sliced(hash, markerSize) == QStringView(marker, markerSize)) {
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

QStringView quotedAttribute(QStringView line, QStringView opener) {
    // The first occurrence decides: a later one cannot have a closing quote when this one has
    // none, because its own opening quote would be one.
    const qsizetype at = line.indexOf(opener);
    if (at < 0)
        return {};
    const qsizetype valueStart = at + opener.size();
    const qsizetype close = line.indexOf(u'"', valueStart);
    if (close < 0)
        return {};
    QStringView value = line.sliced(valueStart, close - valueStart);
    return value.isNull() ? QStringView(u"", 0) : value;
}

qsizetype seasonMarker(QStringView name) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = name.indexOf(u'S', from);
        if (at < 0 || at + 2 >= name.size())
            return -1;
        if (isAsciiDigit(name[at + 1]) && isAsciiDigit(name[at + 2]))
            return at;
        from = at + 1;
    }
}

QStringView displayName(QStringView extinfLine) {
    bool quoted = false;
    for (qsizetype i = 0; i < extinfLine.size(); ++i) {
        const char16_t c = extinfLine[i].unicode();
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            return extinfLine.sliced(i + 1).trimmed();
    }
    return {};
}

bool isMovieUrl(QStringView url) {
    // "/movies" and "==movie==" are covered by "/movie" and "=movie".
    return url.contains(u"/movie") || url.contains(u"vod") || url.contains(u"=movie");
}

bool isSeriesUrl(QStringView url) {
    return url.contains(u"/series/");
}

} // namespace m3u

namespace {

// Category texts of one range, so records of one group share one string.
class TextPool {
public:
    QString intern(QStringView text) {
        auto it = pool_.constFind(text);
        if (it != pool_.constEnd())
            return it.value();
        QString owned = text.toString();
        pool_.insert(QStringView(owned), owned); // the view points into the stored value's data
        return owned;
    }

private:
    QHash<QStringView, QString> pool_;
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

class RangeParser {
public:
    RangeParser(const HistoryMarks& marks, Partial& out) : marks_(marks), out_(out) {}

    void entry(QStringView piece, int n) {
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
        out_.errors.append(QStringLiteral("parsing m3u error %1, %2").arg(n).arg(reason));
    }

    void read(QStringView piece, int n) {
        const qsizetype firstBreak = piece.indexOf(u'\n');
        if (firstBreak < 0)
            return fail(n, QStringLiteral("no stream URL line after #EXTINF"));
        // A CRLF file's "\r" is not part of the line.
        QStringView line0 = piece.first(firstBreak);
        if (line0.endsWith(u'\r'))
            line0.chop(1);

        // The URL is the first line that is neither blank nor a directive (#EXTVLCOPT, #EXTGRP,
        // #KODIPROP lines often sit between the EXTINF line and it).
        QStringView url;
        qsizetype at = firstBreak + 1;
        while (at < piece.size()) {
            qsizetype end = piece.indexOf(u'\n', at);
            if (end < 0)
                end = piece.size();
            const QStringView line = piece.sliced(at, end - at).trimmed();
            at = end + 1;
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            url = line;
            break;
        }
        if (url.isEmpty() || !url.contains(u"http"))
            return; // skipped silently

        QStringView name = m3u::quotedAttribute(line0, u"tvg-name=\"");
        if (name.isEmpty())
            name = m3u::displayName(line0);
        const QStringView logo = m3u::quotedAttribute(line0, u"tvg-logo=\"");
        QStringView group = m3u::quotedAttribute(line0, u"group-title=\"");
        if (group.isEmpty())
            group = u"Uncategorized";
        const QString id = QString::number(n);
        Catalogue& c = out_.catalogue;

        if (m3u::isMovieUrl(url)) {
            const QString category = pool_.intern(group);
            out_.movieCategories.add(c.movieCategories, category);
            json::FieldMap map;
            map.set("id", json::Field::text(id))
                .set("category_id", json::Field::text(category))
                .set("title", json::Field::text(name.toString()))
                .set("icon", json::Field::text(logo.toString()))
                .set("m3u_url", json::Field::text(url.toString()))
                .set("liked", json::Field::boolean(marks_.favoriteMovies.contains(id)))
                .set("watched", json::Field::boolean(marks_.watchedMovies.contains(id)))
                .set("progress", json::Field::real(HistoryMarks::resumeOf(marks_.movieResume, id)));
            c.movies.append(std::make_shared<ContentModel>(map));
            return;
        }

        const qsizetype comma = group.indexOf(u',');
        const QString category = pool_.intern(comma < 0 ? group : group.first(comma));

        if (!m3u::isSeriesUrl(url)) {
            out_.channelCategories.add(c.channelCategories, category);
            json::FieldMap map;
            map.set("stream_id", json::Field::text(id))
                .set("name", json::Field::text(name.toString()))
                .set("stream_icon", json::Field::text(logo.toString()))
                .set("category_id", json::Field::text(category))
                .set("m3u_url", json::Field::text(url.toString()))
                .set("liked", json::Field::boolean(marks_.favoriteChannels.contains(id)))
                .set("watched", json::Field::boolean(marks_.watchedChannels.contains(id)));
            c.channels.append(std::make_shared<ChannelModel>(map));
            return;
        }

        const qsizetype season = m3u::seasonMarker(name);
        if (season < 0) {
            return fail(n, QStringLiteral("no season (S and two digits) in the name \"%1\"")
                               .arg(name.toString()));
        }
        out_.seriesCategories.add(c.seriesCategories, category);
        const QString title = name.first(season).toString();
        QString key = title;
        key.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        const int number =
            (name[season + 1].unicode() - u'0') * 10 + (name[season + 2].unicode() - u'0');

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
            .set("title", json::Field::text(name.toString()))
            .set("movie_image", json::Field::text(logo.toString()))
            .set("season", json::Field::integer(number))
            .set("m3u_url", json::Field::text(url.toString()))
            .set("liked", json::Field::boolean(marks_.favoriteEpisods.contains(episodKey)))
            .set("watched", json::Field::boolean(marks_.watchedEpisods.contains(episodKey)))
            .set("progress", json::Field::real(HistoryMarks::resumeOf(
                                 marks_.episodResume, key + QLatin1Char(':') + id)));
        episods_.append(std::make_shared<EpisodModel>(map));
    }

    const HistoryMarks& marks_;
    Partial& out_;
    TextPool pool_;
    SeasonList seasons_;
    EpisodList episods_;
};

void parseRange(QStringView text, const QList<m3u::Piece>& pieces, qsizetype from, qsizetype to,
                const HistoryMarks& marks, Partial& out) {
    RangeParser parser(marks, out);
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
    into.errors += later.errors;
    later = Partial{};
}

} // namespace

M3uParse parseM3uText(QStringView text, const HistoryMarks& marks, int threads) {
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    const QList<m3u::Piece> pieces = m3u::splitEntries(text);

    // Ranges of whole entries are independent until they are joined in order.
    threads = std::max(1, std::min(threads, int(pieces.size() / 20000) + 1));
    std::vector<Partial> parts(static_cast<size_t>(threads));
    std::vector<std::thread> helpers;
    const qsizetype step = (pieces.size() + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const qsizetype from = std::min(pieces.size(), t * step);
        const qsizetype to = std::min(pieces.size(), from + step);
        helpers.emplace_back(parseRange, text, std::cref(pieces), from, to, std::cref(marks),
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

} // namespace lumora
