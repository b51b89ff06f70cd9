#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace lumora::json_repair {

// Real panels send JSON with flaws inside string values: raw control characters (a TAB in a
// title), escapes JSON does not know (\' from PHP), malformed UTF-8. The text with each flaw
// inside a string mended the one way every reader here agrees on:
//   - a raw control character becomes its \u00XX escape (the character is kept);
//   - an unknown escape keeps both characters as text (\' reads as backslash, quote);
//   - each maximal malformed UTF-8 sequence becomes one U+FFFD, and so does a \uD800-\uDFFF
//     escape without its partner.
// A raw U+FEFF is written as its escape, the same character, since one reader drops it raw.
// Nothing outside strings is touched, so a text that is not JSON stays not JSON. Empty when
// there was nothing to mend.
std::optional<QByteArray> mendStrings(QByteArrayView json);

// Length of the valid UTF-8 sequence at `p` (1 to 4), or 0 when it is malformed; `skip` then
// holds how many bytes one U+FFFD stands for (the maximal subpart, at least 1).
int utf8SequenceLength(const unsigned char* p, const unsigned char* end, int& skip);

} // namespace lumora::json_repair
