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

enum class EntryKind : quint8 { Skipped, Failed, Movie, Series, Channel };

struct Entry {
    EntryKind kind = EntryKind::Skipped;
    QString category; // movie: the whole group text; series and channel: up to the first ","
    ContentPtr movie;
    ChannelPtr channel;
    EpisodPtr episode;
    QString seriesKey;
    QString seriesTitle;
    int seasonNumber = 0;
    QString error;
};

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

QString number(int n) {
    return QString::number(n);
}

void readEntry(QStringView piece, int n, const HistoryMarks& marks, TextPool& pool, Entry& out) {
    const qsizetype firstBreak = piece.indexOf(u'\n');
    if (firstBreak < 0) {
        out.kind = EntryKind::Failed;
        out.error = QStringLiteral("no stream URL line after #EXTINF");
        return;
    }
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
    const QString id = number(n);

    if (m3u::isMovieUrl(url)) {
        out.kind = EntryKind::Movie;
        out.category = pool.intern(group);
        json::FieldMap map;
        map.set("id", json::Field::text(id))
            .set("category_id", json::Field::text(out.category))
            .set("title", json::Field::text(name.toString()))
            .set("icon", json::Field::text(logo.toString()))
            .set("m3u_url", json::Field::text(url.toString()))
            .set("liked", json::Field::boolean(marks.favoriteMovies.contains(id)))
            .set("watched", json::Field::boolean(marks.watchedMovies.contains(id)))
            .set("progress", json::Field::real(HistoryMarks::resumeOf(marks.movieResume, id)));
        out.movie = std::make_shared<ContentModel>(map);
        return;
    }

    const qsizetype comma = group.indexOf(u',');
    const QStringView shortGroup = comma < 0 ? group : group.first(comma);

    if (m3u::isSeriesUrl(url)) {
        const qsizetype season = m3u::seasonMarker(name);
        if (season < 0) {
            out.kind = EntryKind::Failed;
            out.error = QStringLiteral("no season (S and two digits) in the name \"%1\"")
                            .arg(name.toString());
            return;
        }
        out.kind = EntryKind::Series;
        out.category = pool.intern(shortGroup);
        out.seriesTitle = name.first(season).toString();
        out.seriesKey = out.seriesTitle;
        out.seriesKey.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        out.seasonNumber =
            (name[season + 1].unicode() - u'0') * 10 + (name[season + 2].unicode() - u'0');
        const QString episodKey = out.seriesKey + QLatin1Char('-') + id;
        json::FieldMap map;
        map.set("id", json::Field::text(id))
            .set("series_id", json::Field::text(out.seriesKey))
            .set("title", json::Field::text(name.toString()))
            .set("movie_image", json::Field::text(logo.toString()))
            .set("season", json::Field::integer(out.seasonNumber))
            .set("m3u_url", json::Field::text(url.toString()))
            .set("liked", json::Field::boolean(marks.favoriteEpisods.contains(episodKey)))
            .set("watched", json::Field::boolean(marks.watchedEpisods.contains(episodKey)))
            .set("progress", json::Field::real(HistoryMarks::resumeOf(
                                 marks.episodResume, out.seriesKey + QLatin1Char(':') + id)));
        out.episode = std::make_shared<EpisodModel>(map);
        return;
    }

    out.kind = EntryKind::Channel;
    out.category = pool.intern(shortGroup);
    json::FieldMap map;
    map.set("stream_id", json::Field::text(id))
        .set("name", json::Field::text(name.toString()))
        .set("stream_icon", json::Field::text(logo.toString()))
        .set("category_id", json::Field::text(out.category))
        .set("m3u_url", json::Field::text(url.toString()))
        .set("liked", json::Field::boolean(marks.favoriteChannels.contains(id)))
        .set("watched", json::Field::boolean(marks.watchedChannels.contains(id)));
    out.channel = std::make_shared<ChannelModel>(map);
}

void readRange(QStringView text, const QList<m3u::Piece>& pieces, qsizetype from, qsizetype to,
               const HistoryMarks& marks, std::vector<Entry>& entries) {
    TextPool pool;
    for (qsizetype i = from; i < to; ++i) {
        const m3u::Piece& piece = pieces[i];
        try {
            readEntry(text.sliced(piece.begin, piece.end - piece.begin), int(i), marks, pool,
                      entries[size_t(i)]);
        } catch (const std::exception& e) {
            entries[size_t(i)] = Entry{};
            entries[size_t(i)].kind = EntryKind::Failed;
            entries[size_t(i)].error = QString::fromUtf8(e.what());
        }
    }
}

// Category lists in order of first appearance; a category text is both id and title.
class CategoryIndex {
public:
    explicit CategoryIndex(CategoryList& list) : list_(list) {}
    void add(const QString& text) {
        if (seen_.contains(text))
            return;
        seen_.insert(text);
        json::FieldMap map;
        map.set("id", json::Field::text(text)).set("title", json::Field::text(text));
        list_.append(std::make_shared<CategoryModel>(map));
    }

private:
    CategoryList& list_;
    QSet<QString> seen_;
};

} // namespace

M3uParse parseM3uText(QStringView text, const HistoryMarks& marks, int threads) {
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);

    M3uParse result;
    const QList<m3u::Piece> pieces = m3u::splitEntries(text);
    result.entryCount = int(pieces.size());
    std::vector<Entry> entries(size_t(pieces.size()));

    // Records of disjoint ranges are independent; grouping below needs them in order.
    threads = std::max(1, std::min(threads, int(pieces.size() / 20000) + 1));
    std::vector<std::thread> helpers;
    const qsizetype step = (pieces.size() + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const qsizetype from = std::min(pieces.size(), t * step);
        const qsizetype to = std::min(pieces.size(), from + step);
        helpers.emplace_back(readRange, text, std::cref(pieces), from, to, std::cref(marks),
                             std::ref(entries));
    }
    readRange(text, pieces, 0, std::min(pieces.size(), step), marks, entries);
    for (auto& helper : helpers)
        helper.join();

    Catalogue& c = result.catalogue;
    CategoryIndex movieCategories(c.movieCategories);
    CategoryIndex seriesCategories(c.seriesCategories);
    CategoryIndex channelCategories(c.channelCategories);
    c.movies.reserve(qsizetype(entries.size()));
    c.channels.reserve(qsizetype(entries.size()));

    // A series is a run of consecutive series entries with the same key.
    SeasonList currentSeasons;
    EpisodList currentEpisods;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        switch (e.kind) {
        case EntryKind::Skipped:
            break;
        case EntryKind::Failed:
            result.failedEntries.append(int(i));
            result.errorLines.append(
                QStringLiteral("parsing m3u error %1, %2").arg(i).arg(e.error));
            break;
        case EntryKind::Movie:
            movieCategories.add(e.category);
            c.movies.append(std::move(e.movie));
            break;
        case EntryKind::Channel:
            channelCategories.add(e.category);
            c.channels.append(std::move(e.channel));
            break;
        case EntryKind::Series: {
            seriesCategories.add(e.category);
            if (c.series.isEmpty() || c.series.last()->id != e.seriesKey) {
                if (!c.series.isEmpty()) {
                    c.series.last()->seasons = std::move(currentSeasons);
                    c.series.last()->episods = std::move(currentEpisods);
                    currentSeasons = {};
                    currentEpisods = {};
                }
                json::FieldMap map;
                map.set("id", json::Field::text(e.seriesKey))
                    .set("category_id", json::Field::text(e.category))
                    .set("title", json::Field::text(e.seriesTitle))
                    .set("liked", json::Field::boolean(marks.favoriteSeries.contains(e.seriesKey)))
                    .set("watched",
                         json::Field::boolean(marks.watchedSeries.contains(e.seriesKey)));
                c.series.append(std::make_shared<ContentModel>(map));
            }
            const QString seasonNumber = QString::number(e.seasonNumber);
            if (currentSeasons.isEmpty() || currentSeasons.last()->seasonNumber != seasonNumber) {
                json::FieldMap map;
                map.set("name", json::Field::text(QStringLiteral("Season ") + seasonNumber))
                    .set("season_number", json::Field::integer(e.seasonNumber));
                currentSeasons.append(std::make_shared<SeasonModel>(map));
            }
            currentEpisods.append(std::move(e.episode));
            break;
        }
        }
    }
    if (!c.series.isEmpty()) {
        c.series.last()->seasons = std::move(currentSeasons);
        c.series.last()->episods = std::move(currentEpisods);
    }
    c.movies.squeeze();
    c.channels.squeeze();
    return result;
}

} // namespace lumora
