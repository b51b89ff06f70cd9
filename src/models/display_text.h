#pragma once

#include <QByteArrayView>
#include <QString>

namespace lumora {

// Texts from servers and playlists are shown as they are, so they are made fit to show when a
// record is built: characters that reorder or hide text (bidirectional embeddings, overrides
// and isolates, line and paragraph separators, controls) are removed, and a
// text is cut to what a screen can show. A 1 MB category name would otherwise stall every list
// it appears in; a right-to-left override makes a name read as another.
inline constexpr qsizetype kMaxTitleLength = 500;
inline constexpr qsizetype kMaxDescriptionLength = 20000;

// One line: tabs and line breaks become spaces.
QString displayTitle(QString text);
// True when the UTF-8 text is printable ASCII no longer than a title: displayTitle() would give
// it back unchanged. Lets a parser that holds the bytes skip the check of the text.
bool isPlainTitle(QByteArrayView utf8);
// Line breaks and tabs stay.
QString displayDescription(QString text);
// A picture address from server data when it is http or https, else none: a file: address
// would have the app read a local file (or block on a pipe) to show a poster.
QString pictureAddress(QString address);
bool isPictureAddress(QByteArrayView utf8);

} // namespace lumora
