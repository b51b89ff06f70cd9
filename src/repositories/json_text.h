#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace lumora::json_text {

// One text as one JSON string literal (quotes included), the form the M3U copy is stored in.
QString encodeString(QStringView text);
// The text of one JSON string literal, surrounding blanks allowed; nothing when the input is not
// exactly one valid literal. Written for 100 MB playlists: it copies runs without escapes whole.
std::optional<QString> decodeString(QStringView json);

} // namespace lumora::json_text
