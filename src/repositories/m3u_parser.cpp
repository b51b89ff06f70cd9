#include "repositories/m3u_parser.h"

#include "models/display_text.h"
#include "models/record_arena.h"
#include "models/text_chunks.h"
#include "platform/small_object_heap.h"
#include "repositories/stream_address.h"
#include "shared/utils/utf8_text.h"

#include <QSet>
#include <QtAlgorithms>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    static bool extinfAt(QStringView v, qsizetype i) {
        return v.size() - i >= extinf.size() && v.sliced(i, extinf.size()) == extinf;
    }
    static constexpr QStringView extinf = u"#EXTINF:";
    static constexpr QStringView movie = u"/movie";
    static constexpr QStringView vod = u"vod";
    static constexpr QStringView eqMovie = u"=movie";
    static constexpr QStringView series = u"/series/";
    static constexpr QStringView empty = QStringView(u"", 0);
};

// A literal at a place of the text, compared inline: the few bytes cost less than a call into
// Qt's out-of-line comparison, which the parser made several times per line.
template <size_t N>
__attribute__((always_inline)) inline bool hasAt(QByteArrayView text, qsizetype at,
                                                 const char (&literal)[N]) {
    constexpr qsizetype size = qsizetype(N - 1);
    return text.size() - at >= size && std::memcmp(text.data() + at, literal, N - 1) == 0;
}
template <size_t N>
__attribute__((always_inline)) inline bool startsWithLiteral(QByteArrayView text,
                                                             const char (&literal)[N]) {
    return hasAt(text, 0, literal);
}

template <> struct Text<QByteArrayView> {
    static char16_t at(QByteArrayView v, qsizetype i) { return static_cast<unsigned char>(v[i]); }
    static bool extinfAt(QByteArrayView v, qsizetype i) { return hasAt(v, i, "#EXTINF:"); }
    // Qt's indexOf(char) goes through its substring search; a byte is one memchr.
    __attribute__((always_inline)) static qsizetype find(QByteArrayView v, char c,
                                                         qsizetype from = 0) {
        if (from < 0 || from >= v.size())
            return -1;
        const void* at = std::memchr(v.data() + from, c, size_t(v.size() - from));
        return at ? static_cast<const char*>(at) - v.data() : -1;
    }
    // The needles here are a few bytes long and their first bytes are rare in a line: a memchr
    // for the first byte beats Qt's rolling hash (once a quarter of a parse) and memmem.
    static qsizetype find(QByteArrayView v, QByteArrayView s, qsizetype from = 0) {
        if (s.isEmpty())
            return from <= v.size() ? from : -1;
        const char* const end = v.data() + v.size();
        const char* at = v.data() + from;
        while (end - at >= s.size()) {
            at = static_cast<const char*>(
                std::memchr(at, s[0], size_t(end - at) - size_t(s.size()) + 1));
            if (!at)
                return -1;
            qsizetype k = 1;
            while (k < s.size() && at[k] == s[k])
                ++k;
            if (k == s.size())
                return at - v.data();
            ++at;
        }
        return -1;
    }
    static QString string(QByteArrayView v) { return textFromUtf8(v); }
    static constexpr QByteArrayView extinf = "#EXTINF:";
    static constexpr QByteArrayView tvgName = "tvg-name=\"";
    static constexpr QByteArrayView tvgLogo = "tvg-logo=\"";
    static constexpr QByteArrayView groupTitle = "group-title=\"";
    static constexpr QByteArrayView tvgChno = "tvg-chno=\"";
    static constexpr QByteArrayView userAgent = "user-agent=\"";
    static constexpr QByteArrayView httpReferrer = "http-referrer=\"";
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

// The length of an "#EXTINF:<duration>" marker whose "#" is at `at`, or 0 when none is there:
// only blanks may stand before it on its line, and a duration (blanks, a sign, digits, a
// fraction) must follow the colon. Panels write -1, media centres 0, recorders the length.
template <class View> qsizetype markerAt(View text, qsizetype at, qsizetype* lineStart) {
    using T = Text<View>;
    qsizetype start = at;
    while (start > 0) {
        const char16_t c = T::at(text, start - 1);
        if (c == u'\n')
            break;
        if (c != u' ' && c != u'\t')
            return 0;
        --start;
    }
    const qsizetype size = text.size();
    const qsizetype prefix = T::extinf.size();
    if (size - at <= prefix || !T::extinfAt(text, at))
        return 0;
    qsizetype i = at + prefix;
    while (i < size && (T::at(text, i) == u' ' || T::at(text, i) == u'\t'))
        ++i;
    if (i < size && (T::at(text, i) == u'-' || T::at(text, i) == u'+'))
        ++i;
    const qsizetype digits = i;
    while (i < size && isAsciiDigit(T::at(text, i)))
        ++i;
    if (i == digits)
        return 0;
    if (i < size && T::at(text, i) == u'.') {
        ++i;
        while (i < size && isAsciiDigit(T::at(text, i)))
            ++i;
    }
    *lineStart = start;
    return i - at;
}

template <class View> QList<m3u::Piece> splitEntriesIn(View text) {
    using T = Text<View>;
    QList<m3u::Piece> pieces;
    qsizetype previousEnd = -1; // end of the last marker; -1 before the first one
    qsizetype from = 0;
    const qsizetype size = text.size();
    while (from < size) {
        const qsizetype hash = T::find(text, '#', from);
        if (hash < 0)
            break;
        qsizetype line = hash;
        if (const qsizetype length = markerAt(text, hash, &line)) {
            if (previousEnd >= 0)
                pieces.append({previousEnd, line});
            previousEnd = hash + length;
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

// isMovieUrl and isSeriesUrl in one pass over the address: every needle starts with a byte
// that is rare in it ("/", "v", "="), and only those places are compared, found sixteen bytes at
// a time.
m3u::UrlKind urlKindOf(QByteArrayView url) {
    m3u::UrlKind kind;
    const auto check = [ url, &kind ](qsizetype i) __attribute__((always_inline)) {
        switch (url.data()[i]) {
        case '/':
            kind.movie = kind.movie || hasAt(url, i, "/movie");
            kind.series = kind.series || hasAt(url, i, "/series/");
            break;
        case 'v':
            kind.movie = kind.movie || hasAt(url, i, "vod");
            break;
        case '=':
            kind.movie = kind.movie || hasAt(url, i, "=movie");
            break;
        default:
            break;
        }
    };
    const qsizetype size = url.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i v = _mm_set1_epi8('v');
    const __m128i equals = _mm_set1_epi8('=');
    for (; i + 16 <= size && !(kind.movie && kind.series); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(url.data() + i));
        quint32 mask = quint32(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, slash), _mm_cmpeq_epi8(bytes, v)),
                         _mm_cmpeq_epi8(bytes, equals))));
        for (; mask != 0; mask &= mask - 1)
            check(i + qCountTrailingZeroBits(mask));
    }
#endif
    for (; i < size && !(kind.movie && kind.series); ++i)
        check(i);
    return kind;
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
UrlKind urlKind(QByteArrayView url) {
    return urlKindOf(url);
}

} // namespace m3u

namespace {

using Bytes = QByteArrayView;
using B = Text<Bytes>;

// A group-title text of one range, made once; each kind lists it as a category the first time
// one of its records shows it.
struct Group {
    QString text;
    bool inMovies = false;
    bool inSeries = false;
    bool inChannels = false;
};

// The groups of one range by their bytes. Keys point into the playlist text, which outlives the
// parse. Entries of one group mostly come one after another, so the last one is checked first.
class Groups {
public:
    explicit Groups(TextChunks& texts) : texts_(texts) {}
    Group& of(Bytes bytes) {
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        if (last_ && key == lastKey_)
            return *last_;
        auto [it, added] = groups_.try_emplace(key);
        if (added)
            it->second.text = texts_.fromUtf8(bytes);
        lastKey_ = key;
        last_ = &it->second;
        return it->second;
    }

private:
    TextChunks& texts_;
    std::unordered_map<std::string_view, Group> groups_;
    std::string_view lastKey_;
    Group* last_ = nullptr;
};

// Category lists in order of first appearance; a category text is both id and title.
class CategoryIndex {
public:
    void add(CategoryList& list, const QString& text) {
        if (seen_.contains(text))
            return;
        seen_.insert(text);
        // The text stays the id the records name; only the title is made fit to show.
        const QString title = displayTitle(text);
        list.append(std::make_shared<CategoryModel>(
            text, title.isEmpty() ? QStringLiteral("Unknown") : title));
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
    M3uSkips skips;
};

bool endsWith(Bytes text, Bytes end) {
    if (text.size() < end.size())
        return false;
    const char* tail = text.data() + text.size() - end.size();
    for (qsizetype i = 0; i < end.size(); ++i) {
        if (tail[i] != end[i])
            return false;
    }
    return true;
}

// Successive positions of one byte in a text, sixteen bytes at a time: a line has a dozen quotes,
// and a memchr call per quote cost more than the scan.
class ByteFinder {
public:
    ByteFinder(Bytes text, char byte) : text_(text), byte_(byte) {}
    qsizetype next() {
        while (mask_ == 0) {
            if (chunk_ >= text_.size())
                return -1;
            at_ = chunk_;
            mask_ = maskAt(at_);
            chunk_ += 16;
        }
        const qsizetype found = at_ + qCountTrailingZeroBits(mask_);
        mask_ &= mask_ - 1;
        return found;
    }

private:
    quint32 maskAt(qsizetype at) const {
#if defined(__SSE2__)
        if (at + 16 <= text_.size()) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + at));
            return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte_))));
        }
#endif
        // The tail, byte by byte: reading past the text could leave a mapped file.
        quint32 mask = 0;
        for (qsizetype i = at; i < std::min(at + 16, text_.size()); ++i) {
            if (text_[i] == byte_)
                mask |= 1u << (i - at);
        }
        return mask;
    }

    Bytes text_;
    char byte_;
    qsizetype chunk_ = 0;
    qsizetype at_ = 0;
    quint32 mask_ = 0;
};

// What quotedAttribute gives for each opener, in one pass over the quotes of the line: an
// opener's first occurrence is where it first ends, and each one ends in a quote.
m3u::Attributes attributesOf(Bytes line) {
    m3u::Attributes found;
    bool name = false;
    bool logo = false;
    bool group = false;
    bool number = false;
    bool userAgent = false;
    bool referrer = false;
    auto valueAfter = [line](qsizetype quote) __attribute__((always_inline))->Bytes {
        const qsizetype close = B::find(line, '"', quote + 1);
        if (close < 0)
            return {};
        const Bytes value = line.sliced(quote + 1, close - quote - 1);
        return value.isNull() ? B::empty : value;
    };
    ByteFinder quotes(line, '"');
    for (qsizetype quote = quotes.next();
         quote >= 0 && !(name && logo && group && number && userAgent && referrer);
         quote = quotes.next()) {
        if (quote < 2 || line[quote - 1] != '=')
            continue;
        const Bytes before = line.first(quote + 1);
        // The last letter of the name tells which openers can end here (tvg-id and the like
        // end in none of them).
        switch (line[quote - 2]) {
        case 'e':
            if (!name && endsWith(before, B::tvgName)) {
                name = true;
                found.name = valueAfter(quote);
            } else if (!group && endsWith(before, B::groupTitle)) {
                group = true;
                found.group = valueAfter(quote);
            }
            break;
        case 'o':
            if (!logo && endsWith(before, B::tvgLogo)) {
                logo = true;
                found.logo = valueAfter(quote);
            } else if (!number && endsWith(before, B::tvgChno)) {
                number = true;
                found.number = valueAfter(quote);
            }
            break;
        case 't':
            if (!userAgent && endsWith(before, B::userAgent)) {
                userAgent = true;
                found.userAgent = valueAfter(quote);
            }
            break;
        case 'r':
            if (!referrer && endsWith(before, B::httpReferrer)) {
                referrer = true;
                found.referrer = valueAfter(quote);
            }
            break;
        default:
            break;
        }
        // The usual three found, and no other attribute can follow: the display name is left.
        if (name && logo && group && B::find(line, '=', quote + 1) < 0)
            break;
    }
    return found;
}

bool startsWithNoCase(Bytes text, Bytes prefix) {
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        if (c != prefix[i])
            return false;
    }
    return true;
}

// What the option lines around one entry give it.
struct EntryOptions {
    Bytes userAgent;
    Bytes referrer;
    Bytes origin;
    bool drm = false;

    bool hasHeaders() const {
        return !userAgent.isEmpty() || !referrer.isEmpty() || !origin.isEmpty();
    }
};

// The lines of one piece: the rest of its EXTINF line, the address line, and the directives
// before and after the address. An "#EXTGRP:" after the address, and option lines there, belong
// to the entries that follow (some writers put options above the EXTINF line).
struct PieceLines {
    Bytes line0;
    bool hasBreak = false;
    Bytes address; // the first line that is neither blank nor a directive; null when none
    EntryOptions options;
    Bytes group; // the last "#EXTGRP:" before the address
    bool hasGroup = false;
    EntryOptions nextOptions;
    Bytes nextGroup; // the last "#EXTGRP:" after the address
    bool hasNextGroup = false;
};

// Reads one directive line into the options and group it belongs to; other lines (comments,
// "#EXTM3U" repeated in the middle of a file, directives of other programs) say nothing.
void readDirective(Bytes line, EntryOptions& options, Bytes& group, bool& hasGroup) {
    // The literals' lengths, without their terminating zero.
    const auto after = [](Bytes text, const auto& literal) {
        return text.sliced(qsizetype(sizeof literal) - 1);
    };
    if (startsWithLiteral(line, "#EXTVLCOPT:")) {
        const Bytes option = after(line, "#EXTVLCOPT:");
        if (startsWithLiteral(option, "http-user-agent="))
            options.userAgent = after(option, "http-user-agent=");
        else if (startsWithLiteral(option, "http-referrer="))
            options.referrer = after(option, "http-referrer=");
        else if (startsWithLiteral(option, "http-origin="))
            options.origin = after(option, "http-origin=");
    } else if (startsWithLiteral(line, "#EXTGRP:")) {
        group = trimmedAscii(after(line, "#EXTGRP:"));
        hasGroup = true;
    } else if (startsWithLiteral(line, "#KODIPROP:")) {
        static constexpr char licenseType[] = "inputstream.adaptive.license_type=";
        const Bytes property = after(line, "#KODIPROP:");
        if (startsWithLiteral(property, licenseType) &&
            property.size() > qsizetype(sizeof licenseType) - 1)
            options.drm = true;
    }
}

PieceLines readPiece(Bytes piece) {
    PieceLines lines;
    qsizetype firstBreak = B::find(piece, '\n');
    lines.hasBreak = firstBreak >= 0;
    if (firstBreak < 0)
        firstBreak = piece.size();
    // A CRLF file's "\r" is not part of the line.
    lines.line0 = piece.first(firstBreak);
    if (lines.line0.endsWith('\r'))
        lines.line0 = lines.line0.chopped(1);
    qsizetype at = firstBreak + 1;
    while (at < piece.size()) {
        qsizetype end = B::find(piece, '\n', at);
        if (end < 0)
            end = piece.size();
        const Bytes line = trimmedAscii(piece.sliced(at, end - at));
        at = end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith('#')) {
            if (lines.address.isNull())
                readDirective(line, lines.options, lines.group, lines.hasGroup);
            else
                readDirective(line, lines.nextOptions, lines.nextGroup, lines.hasNextGroup);
            continue;
        }
        if (lines.address.isNull()) {
            lines.address = line;
            // Most entries end with their address: nothing after it to read.
            const qsizetype next = at < piece.size() ? B::find(piece, '#', at) : -1;
            if (next < 0)
                break;
            at = piece.lastIndexOf('\n', next) + 1;
        }
    }
    return lines;
}

// The entry number an id names, when it is one written as QString::number writes it.
std::optional<int> entryNumber(const QString& id, int entries) {
    if (id.isEmpty() || id.size() > 10 || (id.size() > 1 && id[0] == u'0'))
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : id) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n < entries ? std::optional<int>(int(n)) : std::nullopt;
}

// One mark list of movies or channels by entry number: their ids are entry numbers, so a lookup
// is an index instead of hashing a string (a tenth of a parse with a few thousand marks).
class EntrySet {
public:
    EntrySet(const QSet<QString>& ids, int entries) {
        for (const QString& id : ids) {
            if (const std::optional<int> n = entryNumber(id, entries)) {
                if (marked_.empty())
                    marked_.resize(size_t(entries));
                marked_[size_t(*n)] = true;
            }
        }
    }
    bool contains(int n) const { return !marked_.empty() && marked_[size_t(n)]; }

private:
    std::vector<bool> marked_;
};

// The marks of movies and channels, read once per parse and shared by its threads.
struct EntryMarks {
    EntryMarks(const HistoryMarks& marks, int entries)
        : favoriteMovies(marks.favoriteMovies, entries),
          watchedMovies(marks.watchedMovies, entries),
          favoriteChannels(marks.favoriteChannels, entries),
          watchedChannels(marks.watchedChannels, entries) {
        for (auto it = marks.movieResume.cbegin(); it != marks.movieResume.cend(); ++it) {
            if (const std::optional<int> n = entryNumber(it.key(), entries))
                movieResume.emplace(*n, it.value());
        }
    }
    double movieResumeOf(int n) const {
        if (movieResume.empty())
            return 0.0;
        const auto it = movieResume.find(n);
        return it == movieResume.end() ? 0.0 : it->second;
    }

    EntrySet favoriteMovies;
    EntrySet watchedMovies;
    EntrySet favoriteChannels;
    EntrySet watchedChannels;
    std::unordered_map<int, double> movieResume;
};

QString titleOr(TextChunks& texts, Bytes name) {
    if (name.isEmpty())
        return QStringLiteral("Unknown");
    if (isPlainTitle(name))
        return texts.fromUtf8(name);
    QString title = displayTitle(texts.fromUtf8(name));
    return title.isEmpty() ? QStringLiteral("Unknown") : title;
}

// Builds the records of one range straight from the playlist bytes: each text is made once, in
// shared blocks, and records come a block at a time.
// The options and "#EXTGRP:" lines of text outside any entry (the header before the first one).
void readLooseLines(Bytes text, EntryOptions& options, Bytes& group, bool& hasGroup) {
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = B::find(text, '\n', at);
        if (end < 0)
            end = text.size();
        const Bytes line = trimmedAscii(text.sliced(at, end - at));
        at = end + 1;
        if (line.startsWith('#'))
            readDirective(line, options, group, hasGroup);
    }
}

// The text before the first entry's line.
Bytes headerOf(Bytes text, const QList<m3u::Piece>& pieces) {
    if (pieces.isEmpty())
        return text;
    return text.first(text.first(pieces[0].begin).lastIndexOf('\n') + 1);
}

// What the whole playlist gives every entry: the "#EXTM3U" line's user-agent.
struct PlaylistDefaults {
    QString userAgent;
};

PlaylistDefaults playlistDefaults(Bytes header) {
    PlaylistDefaults defaults;
    static constexpr Bytes extm3u = "#EXTM3U";
    qsizetype at = 0;
    while (at < header.size()) {
        qsizetype end = B::find(header, '\n', at);
        if (end < 0)
            end = header.size();
        const Bytes line = trimmedAscii(header.sliced(at, end - at));
        at = end + 1;
        if (!line.startsWith(extm3u))
            continue;
        const Bytes agent = quotedAttributeIn(line, B::userAgent);
        if (m3u::isSafeHeaderValue(agent))
            defaults.userAgent = textFromUtf8(agent);
        break;
    }
    return defaults;
}

// Builds the records of one range straight from the playlist bytes: each text is made once, in
// shared blocks, and records come a block at a time.
class RangeParser {
public:
    RangeParser(const HistoryMarks& marks, const EntryMarks& entryMarks,
                const PlaylistDefaults& defaults, Partial& out)
        : marks_(marks), entryMarks_(entryMarks), defaults_(defaults), out_(out) {}

    // What the entries before the range leave to its first one: the options written after the
    // last address, and the group of the last "#EXTGRP:" still in force.
    void carryFrom(Bytes text, const QList<m3u::Piece>& pieces, qsizetype from) {
        const Bytes header = headerOf(text, pieces);
        const auto slice = [&](qsizetype i) {
            return text.sliced(pieces[i].begin, pieces[i].end - pieces[i].begin);
        };
        bool hasGroup = false;
        if (from == 0) {
            readLooseLines(header, pending_, carriedGroup_, hasGroup);
            return;
        }
        pending_ = readPiece(slice(from - 1)).nextOptions;
        for (qsizetype i = from - 1; i >= 0; --i) {
            const PieceLines lines = readPiece(slice(i));
            if (lines.hasNextGroup) {
                carriedGroup_ = lines.nextGroup;
                return;
            }
            if (lines.hasGroup) {
                carriedGroup_ = lines.group;
                return;
            }
            if (!attributesOf(lines.line0).group.isEmpty())
                return;
        }
        EntryOptions unused;
        readLooseLines(header, unused, carriedGroup_, hasGroup);
    }

    void entry(Bytes piece, int n) {
        const PieceLines lines = readPiece(piece);
        const m3u::Attributes found = attributesOf(lines.line0);
        EntryOptions options = std::exchange(pending_, lines.nextOptions);
        if (!lines.options.userAgent.isNull())
            options.userAgent = lines.options.userAgent;
        if (!lines.options.referrer.isNull())
            options.referrer = lines.options.referrer;
        if (!lines.options.origin.isNull())
            options.origin = lines.options.origin;
        options.drm = options.drm || lines.options.drm;
        // "#EXTGRP:" names the group of the entries that follow until the next one, or until an
        // entry names its own group.
        if (!found.group.isEmpty())
            carriedGroup_ = {};
        if (lines.hasGroup)
            carriedGroup_ = lines.group;
        const Bytes group = found.group.isEmpty() ? carriedGroup_ : found.group;
        if (lines.hasNextGroup)
            carriedGroup_ = lines.nextGroup;
        try {
            read(lines, found, options, group, n);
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

    // Suffix first, then the option lines, the entry's attributes and the playlist's default.
    StreamHeadersPtr headersFor(Bytes suffix, const EntryOptions& options,
                                const m3u::Attributes& found) {
        if (suffix.isNull() && !options.hasHeaders() && found.userAgent.isNull() &&
            found.referrer.isNull() && defaults_.userAgent.isEmpty())
            return {};
        // Neighbours mostly name the same headers the same way (a provider's block of entries):
        // the same texts give the same record without decoding them again.
        const HeaderSources sources{suffix,         options.userAgent, options.referrer,
                                    options.origin, found.userAgent,   found.referrer};
        if (lastSources_ && *lastSources_ == sources)
            return lastResult_;
        lastSources_ = sources;
        lastResult_ = buildHeaders(suffix, options, found);
        return lastResult_;
    }

    StreamHeadersPtr buildHeaders(Bytes suffix, const EntryOptions& options,
                                  const m3u::Attributes& found) {
        StreamHeaders headers;
        if (!suffix.isNull())
            m3u::readSuffixHeaders(suffix, headers);
        const auto fill = [](QString& field, std::initializer_list<Bytes> sources) {
            for (const Bytes value : sources) {
                if (!field.isEmpty())
                    return;
                if (!value.isEmpty() && m3u::isSafeHeaderValue(value))
                    field = textFromUtf8(value);
            }
        };
        fill(headers.userAgent, {options.userAgent, found.userAgent});
        if (headers.userAgent.isEmpty())
            headers.userAgent = defaults_.userAgent;
        fill(headers.referrer, {options.referrer, found.referrer});
        fill(headers.origin, {options.origin});
        if (headers.isEmpty())
            return {};
        // Neighbours mostly share their headers (a playlist default, a provider's block).
        if (!lastHeaders_ || !(*lastHeaders_ == headers))
            lastHeaders_ = StreamHeadersPtr(new StreamHeaders(std::move(headers)));
        return lastHeaders_;
    }

    void read(const PieceLines& lines, const m3u::Attributes& found, const EntryOptions& options,
              Bytes entryGroup, int n) {
        if (!lines.hasBreak) {
            ++out_.skips.noAddress;
            return fail(n, QStringLiteral("no stream URL line after #EXTINF"));
        }
        // "address|User-Agent=...&Referer=...": the headers ride on the address line.
        Bytes url = lines.address;
        Bytes suffix;
        if (const qsizetype bar = B::find(url, '|'); bar >= 0) {
            suffix = url.sliced(bar + 1);
            url = trimmedAscii(url.first(bar));
        }
        if (url.isEmpty())
            return void(++out_.skips.noAddress);
        static constexpr Bytes pipe = "pipe:";
        static constexpr Bytes plugin = "plugin:";
        if (startsWithNoCase(url, pipe) || startsWithNoCase(url, plugin))
            return void(++out_.skips.command);
        static constexpr Bytes http = "http";
        if (B::find(url, http) < 0)
            return void(++out_.skips.notNetwork);
        if (!isAllowedStreamAddress(url))
            return void(++out_.skips.refused);
        const StreamHeadersPtr headers = headersFor(suffix, options, found);

        Bytes name = found.name;
        if (name.isEmpty())
            name = displayNameIn(lines.line0);
        const Bytes logo = found.logo;
        // "A;B" lists several groups: the entry goes to the first.
        Bytes group = entryGroup;
        if (const qsizetype semicolon = B::find(group, ';'); semicolon >= 0)
            group = trimmedAscii(group.first(semicolon));
        if (group.isEmpty())
            group = B::uncategorized;
        Catalogue& c = out_.catalogue;

        const m3u::UrlKind kind = urlKindOf(url);
        if (kind.movie) {
            Group& category = groups_.of(group);
            if (!std::exchange(category.inMovies, true))
                out_.movieCategories.add(c.movieCategories, category.text);
            const QString id = texts_.number(n);
            ContentPtr movie = contents_.make();
            movie->id = id;
            movie->categoryId = category.text;
            movie->title = titleOr(texts_, name);
            movie->icon = isPictureAddress(logo) ? texts_.fromUtf8(logo) : QString();
            movie->rating = QStringLiteral("0.0");
            movie->added = QStringLiteral("0");
            movie->m3uUrl = texts_.fromUtf8(url);
            movie->headers = headers;
            movie->drmProtected = options.drm;
            movie->liked = entryMarks_.favoriteMovies.contains(n);
            movie->watched = entryMarks_.watchedMovies.contains(n);
            movie->progress = entryMarks_.movieResumeOf(n);
            c.movies.append(std::move(movie));
            return;
        }

        const qsizetype comma = B::find(group, ',');
        Group& category = groups_.of(comma < 0 ? group : group.first(comma));

        if (!kind.series) {
            if (!std::exchange(category.inChannels, true))
                out_.channelCategories.add(c.channelCategories, category.text);
            const QString id = texts_.number(n);
            ChannelPtr channel = channels_.make();
            channel->id = id;
            channel->title = titleOr(texts_, name);
            // A name of only "=" ends up empty: the fallback title comes first.
            if (name.contains('='))
                channel->title.remove(QLatin1Char('='));
            channel->icon = isPictureAddress(logo) ? texts_.fromUtf8(logo) : QString();
            channel->extension = QStringLiteral("ts");
            channel->categoryId = category.text;
            channel->m3uUrl = texts_.fromUtf8(url);
            channel->headers = headers;
            if (!found.number.isEmpty())
                channel->number = texts_.fromUtf8(trimmedAscii(found.number));
            channel->drmProtected = options.drm;
            channel->liked = entryMarks_.favoriteChannels.contains(n);
            channel->watched = entryMarks_.watchedChannels.contains(n);
            c.channels.append(std::move(channel));
            return;
        }

        const qsizetype season = seasonMarkerIn(name);
        if (season < 0) {
            ++out_.skips.noSeason;
            return fail(n, QStringLiteral("no season (S and two digits) in the name \"%1\"")
                               .arg(textFromUtf8(name)));
        }
        if (!std::exchange(category.inSeries, true))
            out_.seriesCategories.add(c.seriesCategories, category.text);
        const Bytes showName = name.first(season);
        if (showName != lastShowName_ || lastShowName_.isNull()) {
            lastShowName_ = showName;
            showTitle_ = displayTitle(texts_.fromUtf8(showName));
            showKey_ = showTitle_;
            if (showName.contains(' ') || showName.contains('-'))
                showKey_.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        }
        const QString& key = showKey_;
        const int number = (name[season + 1] - '0') * 10 + (name[season + 2] - '0');

        // A series is a run of consecutive entries with the same key.
        if (c.series.isEmpty() || c.series.last()->id != key) {
            finish();
            seasons_ = {};
            episods_ = {};
            ContentPtr show = contents_.make();
            show->id = key;
            show->categoryId = category.text;
            show->title = showTitle_.isEmpty() ? QStringLiteral("Unknown") : showTitle_;
            show->rating = QStringLiteral("0.0");
            show->added = QStringLiteral("0");
            show->liked = marks_.favoriteSeries.contains(key);
            show->watched = marks_.watchedSeries.contains(key);
            c.series.append(std::move(show));
        }
        const QString& seasonNumber = numberText(number);
        if (seasons_.isEmpty() || seasons_.last()->seasonNumber != seasonNumber) {
            SeasonPtr s = seasons_arena_.make();
            s->title = QStringLiteral("Season ") + seasonNumber;
            s->seasonNumber = seasonNumber;
            seasons_.append(std::move(s));
        }
        const QString id = texts_.number(n);
        EpisodPtr episod = episods_arena_.make();
        episod->id = id;
        episod->seriesId = key;
        episod->title = titleOr(texts_, name);
        episod->icon = isPictureAddress(logo) ? texts_.fromUtf8(logo) : QString();
        episod->season = seasonNumber;
        episod->extension = QStringLiteral("mp4");
        episod->m3uUrl = texts_.fromUtf8(url);
        episod->headers = headers;
        episod->drmProtected = options.drm;
        if (!marks_.favoriteEpisods.isEmpty() || !marks_.watchedEpisods.isEmpty()) {
            const QString episodKey = key + QLatin1Char('-') + id;
            episod->liked = marks_.favoriteEpisods.contains(episodKey);
            episod->watched = marks_.watchedEpisods.contains(episodKey);
        }
        if (!marks_.episodResume.isEmpty())
            episod->progress =
                HistoryMarks::resumeOf(marks_.episodResume, key + QLatin1Char(':') + id);
        episods_.append(std::move(episod));
    }

    // "0" to "99", made once per range.
    const QString& numberText(int number) {
        QString& text = numbers_[size_t(number)];
        if (text.isNull())
            text = QString::number(number);
        return text;
    }

    const HistoryMarks& marks_;
    const EntryMarks& entryMarks_;
    const PlaylistDefaults& defaults_;
    Partial& out_;
    EntryOptions pending_;
    Bytes carriedGroup_;
    // The texts an entry's headers came from; views into the playlist, which outlives the parse.
    struct HeaderSources {
        Bytes suffix;
        Bytes optionAgent;
        Bytes optionReferrer;
        Bytes optionOrigin;
        Bytes attributeAgent;
        Bytes attributeReferrer;
        bool operator==(const HeaderSources& o) const {
            return same(suffix, o.suffix) && same(optionAgent, o.optionAgent) &&
                   same(optionReferrer, o.optionReferrer) && same(optionOrigin, o.optionOrigin) &&
                   same(attributeAgent, o.attributeAgent) &&
                   same(attributeReferrer, o.attributeReferrer);
        }
        // As QByteArrayView's ==, null and empty alike, without its out-of-line call.
        static bool same(Bytes a, Bytes b) {
            return a.size() == b.size() &&
                   (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
        }
    };
    StreamHeadersPtr lastHeaders_;
    std::optional<HeaderSources> lastSources_;
    StreamHeadersPtr lastResult_;
    TextChunks texts_;
    Groups groups_{texts_};
    RecordArena<ContentModel> contents_;
    RecordArena<ChannelModel> channels_;
    RecordArena<EpisodModel> episods_arena_;
    RecordArena<SeasonModel> seasons_arena_;
    std::array<QString, 100> numbers_;
    Bytes lastShowName_;
    QString showTitle_;
    QString showKey_;
    SeasonList seasons_;
    EpisodList episods_;
};

void parseRange(Bytes text, const QList<m3u::Piece>& pieces, qsizetype from, qsizetype to,
                const HistoryMarks& marks, const EntryMarks& entryMarks,
                const PlaylistDefaults& defaults, Partial& out) {
    // The helper threads' records too (the caller's thread is usually in a scope already).
    CatalogueHeapScope heap;
    RangeParser parser(marks, entryMarks, defaults, out);
    if (from < to)
        parser.carryFrom(text, pieces, from);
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
    into.skips += later.skips;
    for (const QString& line : std::as_const(later.errors)) {
        if (into.errors.size() < m3u::kErrorLines)
            into.errors.append(line);
    }
    later = Partial{};
}

M3uParse parse(Bytes text, const HistoryMarks& marks, int threads) {
    const QList<m3u::Piece> pieces = splitEntriesIn(text);
    const EntryMarks entryMarks(marks, int(pieces.size()));
    const PlaylistDefaults defaults = playlistDefaults(headerOf(text, pieces));

    // Ranges of whole entries are independent until they are joined in order.
    threads = std::max(1, std::min(threads, int(pieces.size() / 20000) + 1));
    std::vector<Partial> parts(static_cast<size_t>(threads));
    std::vector<std::thread> helpers;
    const qsizetype step = (pieces.size() + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const qsizetype from = std::min(pieces.size(), t * step);
        const qsizetype to = std::min(pieces.size(), from + step);
        helpers.emplace_back(&parseRange, text, std::cref(pieces), from, to, std::cref(marks),
                             std::cref(entryMarks), std::cref(defaults),
                             std::ref(parts[size_t(t)]));
    }
    parseRange(text, pieces, 0, std::min(pieces.size(), step), marks, entryMarks, defaults,
               parts[0]);
    for (auto& helper : helpers)
        helper.join();
    for (size_t t = 1; t < parts.size(); ++t)
        join(parts[0], parts[t]);

    M3uParse result;
    result.entryCount = int(pieces.size());
    result.catalogue = std::move(parts[0].catalogue);
    result.skipped = parts[0].skips;
    result.failedEntries = std::move(parts[0].failed);
    result.errorLines = std::move(parts[0].errors);
    return result;
}

} // namespace

m3u::Attributes m3u::attributes(QByteArrayView line) {
    return attributesOf(line);
}

M3uSkips& M3uSkips::operator+=(const M3uSkips& other) {
    noAddress += other.noAddress;
    notNetwork += other.notNetwork;
    command += other.command;
    noSeason += other.noSeason;
    refused += other.refused;
    return *this;
}

bool m3u::isSafeHeaderValue(QByteArrayView value) {
    for (const char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

void m3u::readSuffixHeaders(QByteArrayView suffix, StreamHeaders& into) {
    qsizetype at = 0;
    while (at <= suffix.size()) {
        qsizetype end = suffix.indexOf('&', at);
        if (end < 0)
            end = suffix.size();
        QByteArrayView pair = suffix.sliced(at, end - at);
        at = end + 1;
        const qsizetype equals = pair.indexOf('=');
        if (equals <= 0)
            continue;
        QByteArrayView name = trimmedAscii(pair.first(equals));
        if (name.startsWith('!'))
            name = name.sliced(1);
        const QByteArray value =
            QByteArray::fromPercentEncoding(trimmedAscii(pair.sliced(equals + 1)).toByteArray());
        if (value.isEmpty() || !isSafeHeaderValue(value))
            continue;
        const QString text = textFromUtf8(value);
        const auto is = [name](const char* wanted) {
            return name.compare(QByteArrayView(wanted), Qt::CaseInsensitive) == 0;
        };
        if (is("user-agent"))
            into.userAgent = text;
        else if (is("referer") || is("referrer"))
            into.referrer = text;
        else if (is("origin"))
            into.origin = text;
        else if (is("cookie"))
            into.cookie = text;
    }
}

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
