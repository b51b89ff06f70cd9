#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace lumora {

// Malformed scrambled text: too short, a marker outside the alphabet, markers pointing past the
// body, or a body that is not Base64 of UTF-8 JSON. Callers treat it as a failed request.
class DataEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The light scrambled form of portal messages: Base64 of the JSON text with a run of filler
// spliced in, followed by two markers (split point, filler length) taken from a 62-character
// alphabet that app and portal share. Stateless and thread-safe.
class DataEncodeRepository {
public:
    static constexpr int kMaxSplitDraw = 41; // split point is 2 + [0, 41]
    static constexpr int kMaxFiller = 61;

    // The marker alphabet in the order both sides use. A build may override it with the
    // definition LUMORA_ENCODE_MARKERS; the build fails when the override is not 62 distinct
    // letters and digits.
    static std::string_view markerAlphabet();

    QString customEncode(const QString& text) const;
    // Nothing when the markers leave an empty head or an empty tail; throws DataEncodeError for
    // malformed input.
    std::optional<QJsonValue> customDecode(const QString& encoded) const;
    QString randomString(int count) const;

    // The encoding with both draws given, for callers that need a known layout.
    static QString encodeWith(const QString& text, int split, const QString& filler);
};

} // namespace lumora
