#pragma once

#include "models/catalogue.h"
#include "repositories/history_marks.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QStringView>

namespace lumora {

// What one M3U text gives: the catalogue without its virtual categories (their titles are looked
// up on the UI thread afterwards), and the entries that failed.
struct M3uParse {
    Catalogue catalogue;
    QList<int> failedEntries;
    // "parsing m3u error N, reason" for the first failed entries (m3u::kErrorLines at most), in
    // entry order: a broken file may fail millions of entries, and the count says the rest.
    QStringList errorLines;
    int entryCount = 0;
};

// Turns playlist text into records in one pass. Entries are numbered by their position among the
// "#EXTINF:-<digit>" markers, skipped ones included, because stored favourites and history
// refer to M3U items by that number. Pure: touches nothing but its arguments, so it runs on a
// worker thread; `threads` > 1 builds the records of disjoint entry ranges in parallel.
M3uParse parseM3uText(QStringView text, const HistoryMarks& marks, int threads = 1);
// The same from the UTF-8 bytes as downloaded, without making the whole text a QString first;
// the text form above is read through this one, so both give the same records.
M3uParse parseM3uUtf8(QByteArrayView utf8, const HistoryMarks& marks, int threads = 1);

// The hand scanners behind the parser. Each gives exactly what its regular expression would:
// "#EXTINF:-[0-9]{1}", `tvg-name="([^"]*)"` and its logo/group siblings, "S[0-9]{2}".
namespace m3u {

constexpr qsizetype kErrorLines = 5;

struct Piece {
    qsizetype begin; // first character after the marker
    qsizetype end;   // start of the next marker, or the end of the text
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

} // namespace m3u
} // namespace lumora
