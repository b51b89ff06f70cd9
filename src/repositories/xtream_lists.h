#pragma once

#include "models/catalogue.h"
#include "repositories/history_marks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace lumora {

// The six catalogue lists of an Xtream Codes account.
enum class XtreamList {
    movieCategories,
    seriesCategories,
    channelCategories,
    movies,
    series,
    channels
};

// Which JSON parser turns a list's text into values. simdjson is several times faster on the
// 100k-element lists; Qt's parser is always there and serves as the reference.
enum class JsonEngine { qt, simdjson };
bool hasSimdjson();
JsonEngine fastestJsonEngine();

// The records built from one list; nothing (ok false) when the text is not a JSON list. Flaws
// inside string values are mended first (see json_repair); an element that still cannot be
// built is skipped and counted, so one bad entry never costs the rest of the list.
struct XtreamBuild {
    bool ok = false;
    QString error;
    qsizetype elements = 0;
    qsizetype skipped = 0;
    QStringList skipNotes;   // the first few skipped elements: position and reason
    CategoryList categories; // without the virtual ones
    ContentList contents;
    ChannelList channels;
};

// Runs on any thread. `utf8` is the list's JSON text; marks are applied to movies, series and
// channels. Strings that repeat across a list (category ids, extensions, ratings) are shared.
XtreamBuild buildXtreamList(XtreamList which, QByteArray utf8, const HistoryMarks& marks,
                            JsonEngine engine = fastestJsonEngine());

// The elements of a list text "[e1,e2,…]" in pieces of whole elements, each a range of the text
// between the brackets of about `target` bytes (or a single element larger than that), and how
// many elements there are. Nothing when the text is not one list of that shape: it is then read
// whole, and the reader says what is wrong.
struct ListPieces {
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    qsizetype elements = 0;
};
std::optional<ListPieces> listPieces(QByteArrayView text, qsizetype target);

// The fast reader reads a list larger than `above` bytes a piece of whole elements of about
// `piece` bytes at a time, so that its own structures stay small; the records are the same.
// A list read whole is built on several threads, a run of at least `partElements` elements
// each. A piece's copy and the parser's structures for it (about three times the piece) are on
// top of the list's text and its records at the peak of a large list; 4 MB keeps them near 16 MB.
// Tests use small sizes.
struct ListPieceSizes {
    qsizetype above = qsizetype(64) << 20;
    qsizetype piece = qsizetype(4) << 20;
    // Below this many elements a part is built faster on one thread than handed to another.
    qsizetype partElements = 16384;
};
XtreamBuild buildXtreamList(XtreamList which, QByteArray utf8, const HistoryMarks& marks,
                            JsonEngine engine, ListPieceSizes pieces);

} // namespace lumora
