#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace lumora::json_text {

// One text as one JSON string literal (quotes included), the form the M3U copy is stored in.
QString encodeString(QStringView text);
// The same for UTF-8 bytes, staying in UTF-8: the literal is exactly the UTF-8 of the one above.
QByteArray encodeString(QByteArrayView utf8);
// The UTF-8 text of one JSON string literal, surrounding blanks allowed; nothing when the input
// is not exactly one valid literal. Written for 100 MB playlists: it copies runs without escapes
// whole.
std::optional<QByteArray> decodeString(QByteArrayView json);
// The same, decoded over the input's own bytes: a 130 MB copy read from the store needs no second
// buffer of fresh memory beside it.
std::optional<QByteArray> decodeStringInPlace(QByteArray json);

} // namespace lumora::json_text
