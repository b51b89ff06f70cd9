#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace lumora::json_text {

// One text as one JSON string literal (quotes included), the form the M3U copy is stored in.
QString encodeString(QStringView text);
// The same for UTF-8 bytes, decoded on the way (no intermediate copy of the whole text).
QString encodeString(QByteArrayView utf8);
// The text of one JSON string literal, surrounding blanks allowed; nothing when the input is not
// exactly one valid literal. Written for 100 MB playlists: it copies runs without escapes whole.
std::optional<QString> decodeString(QStringView json);

} // namespace lumora::json_text
