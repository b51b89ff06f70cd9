#pragma once

#include "models/catalogue.h"
#include "repositories/history_marks.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QStringView>

namespace lumora {

// The entries a parse did not list, by reason.
struct M3uSkips {
    int noAddress = 0;  // no address line, or an empty one
    int notNetwork = 0; // the address holds no "http" (rtmp://..., a local path, a remark)
    int command = 0;    // pipe:// commands and plugin:// addresses of other programs
    int noSeason = 0;   // a series episode whose name has no season (S and two digits)
    int refused = 0;    // an address the player does not open (file:///x?http)

    int total() const { return noAddress + notNetwork + command + noSeason + refused; }
    M3uSkips& operator+=(const M3uSkips& other);
    bool operator==(const M3uSkips&) const = default;
};

// What one M3U text gives: the catalogue without its virtual categories (their titles are looked
// up on the UI thread afterwards), and the entries that failed.
struct M3uParse {
    Catalogue catalogue;
    M3uSkips skipped;
    QList<int> failedEntries;
    // "parsing m3u error N, reason" for the first failed entries (m3u::kErrorLines at most), in
    // entry order: a broken file may fail millions of entries, and the count says the rest.
    QStringList errorLines;
    int entryCount = 0;
};

// Turns playlist text into records in one pass. Entries are numbered by their position among the
// lines that start with "#EXTINF:" and a duration (any sign, blanks, decimals), skipped ones
// included, because stored favourites and history refer to M3U items by that number. Pure: touches
// nothing but its arguments, so it runs on a worker thread; `threads` > 1 builds the records of
// disjoint entry ranges in parallel.
M3uParse parseM3uText(QStringView text, const HistoryMarks& marks, int threads = 1);
// The same from the UTF-8 bytes as downloaded, without making the whole text a QString first;
// the text form above is read through this one, so both give the same records.
M3uParse parseM3uUtf8(QByteArrayView utf8, const HistoryMarks& marks, int threads = 1);

// The hand scanners behind the parser. Each gives exactly what its regular expression would:
// `(?<![^\n])[ \t]*#EXTINF:[ \t]*[-+]?[0-9]+(?:\.[0-9]*)?`, `tvg-name="([^"]*)"` and its
// siblings, "S[0-9]{2}".
namespace m3u {

constexpr qsizetype kErrorLines = 5;

struct Piece {
    qsizetype begin; // first character after the marker
    qsizetype end;   // start of the next marker's line, or the end of the text
};
QList<Piece> splitEntries(QStringView text);
QList<Piece> splitEntries(QByteArrayView utf8);
// The text between the quotes of the first `opener` ... `"` match (opener ends in `="`); a null
// view when the pattern does not match, an empty one for an empty value.
QStringView quotedAttribute(QStringView line, QStringView opener);
QByteArrayView quotedAttribute(QByteArrayView line, QByteArrayView opener);
// quotedAttribute for tvg-name, tvg-logo and group-title at once, as the parser reads them.
struct Attributes {
    QByteArrayView name;
    QByteArrayView logo;
    QByteArrayView group;
    QByteArrayView number;    // tvg-chno
    QByteArrayView userAgent; // user-agent (also http-user-agent)
    QByteArrayView referrer;  // http-referrer
};
Attributes attributes(QByteArrayView line);
// Position of the first "S" followed by two ASCII digits, or -1.
qsizetype seasonMarker(QStringView name);
qsizetype seasonMarker(QByteArrayView name);
// The display name: after the first comma outside double quotes, trimmed; empty without one.
QStringView displayName(QStringView extinfLine);
QByteArrayView displayName(QByteArrayView extinfLine);
bool isMovieUrl(QStringView url);
bool isSeriesUrl(QStringView url);
// Both at once, as the parser asks them of the downloaded bytes.
struct UrlKind {
    bool movie = false;
    bool series = false;
};
UrlKind urlKind(QByteArrayView url);

// The headers of an address suffix (the text after the first "|"): name=value pairs joined by
// "&", values percent-decoded, a "!" before a name dropped. Only User-Agent, Referer (or
// Referrer), Origin and Cookie are taken, by name in any case; a value holding CR, LF or NUL is
// refused (it would let a playlist add headers of its own).
void readSuffixHeaders(QByteArrayView suffix, StreamHeaders& into);
bool isSafeHeaderValue(QByteArrayView value);

} // namespace m3u
} // namespace lumora
