/*
 * Scrambles text into Base64 with random filler inserted at a random point, and turns such text
 * back into a JSON value. The last two characters give the split point and the filler length as
 * positions in a 62-character alphabet, so both directions must use the same alphabet.
 * customEncode draws the random parts and leaves the assembly to encodeWith, which gives the same
 * output for the same arguments. Malformed input throws DataEncodeError, while an empty head or
 * tail decodes to nullopt.
 */
#include "repositories/data_encode_repository.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace lumora {

namespace {

#ifdef LUMORA_ENCODE_MARKERS
constexpr std::string_view kMarkers = LUMORA_ENCODE_MARKERS;
#else
constexpr std::string_view kMarkers =
    "fYNBGloEpFKzh7RqeVwyvSAUTi2jXDHa1bQkx9d8LZI4u0gWMntOCJP5mr63sc";
#endif

constexpr bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Each value from 0 to 61 needs exactly one character; with a duplicate, markerValue would find
// only the first position.
constexpr bool validMarkers(std::string_view m) {
    if (m.size() != 62) {
        return false;
    }
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (!isAlnum(m[i])) {
            return false;
        }
        for (std::size_t j = i + 1; j < m.size(); ++j) {
            if (m[i] == m[j]) {
                return false;
            }
        }
    }
    return true;
}

static_assert(validMarkers(kMarkers),
              "the marker alphabet must hold each ASCII letter and digit exactly once");

int markerValue(QChar c) {
    // Tested before the cast, which would otherwise cut U+0141 down to 0x41 and take it for "A".
    if (c.unicode() > 127) {
        return -1;
    }
    const auto pos = kMarkers.find(static_cast<char>(c.unicode()));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

QChar markerChar(int value) {
    return QLatin1Char(kMarkers[static_cast<std::size_t>(value)]);
}

int draw(int maxInclusive) {
    // bounded() excludes its upper limit, so 1 is added: draw(61) gives 0 to 61.
    return static_cast<int>(QRandomGenerator::global()->bounded(maxInclusive + 1));
}

} // namespace

std::string_view DataEncodeRepository::markerAlphabet() {
    return kMarkers;
}

QString DataEncodeRepository::randomString(int count) const {
    QString out;
    out.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) {
        out.append(markerChar(draw(61)));
    }
    return out;
}

QString DataEncodeRepository::customEncode(const QString& text) const {
    const int base64Length = static_cast<int>(text.toUtf8().toBase64().size());
    // The largest possible split and filler must both stay within 61, or encodeWith throws.
    int split = 2 + draw(kMaxSplitDraw);
    // Only tiny payloads reach this; keep a non-empty tail so the result still decodes.
    if (split >= base64Length) {
        // The text "7" is "Nw==" in Base64, so any split of 4 or more becomes 3. Empty text gets
        // split 0 and decodes to nullopt.
        split = base64Length > 1 ? base64Length - 1 : base64Length;
    }
    return encodeWith(text, split, randomString(draw(kMaxFiller)));
}

// For "true", split 2 and filler "abc", the Base64 "dHJ1ZQ==" becomes "dH" + "abc" + "J1ZQ==" plus
// the markers for 2 and 3.
QString DataEncodeRepository::encodeWith(const QString& text, int split, const QString& filler) {
    const QString b64 = QString::fromLatin1(text.toUtf8().toBase64());
    if (split < 0 || split > 61 || split > b64.size() || filler.size() > 61) {
        throw DataEncodeError("split point or filler out of range");
    }
    return b64.left(split) + filler + b64.mid(split) + markerChar(split) +
           markerChar(static_cast<int>(filler.size()));
}

std::optional<QJsonValue> DataEncodeRepository::customDecode(const QString& encoded) const {
    const qsizetype length = encoded.size();
    if (length < 2) {
        throw DataEncodeError("scrambled text shorter than its two markers");
    }
    const int split = markerValue(encoded.at(length - 2));
    const int filler = markerValue(encoded.at(length - 1));
    if (split < 0 || filler < 0) {
        throw DataEncodeError("marker outside the alphabet");
    }
    const QStringView body = QStringView(encoded).left(length - 2);
    if (split > body.size() || split + filler > body.size()) {
        throw DataEncodeError("markers point beyond the body");
    }
    const QStringView head = body.left(split);
    const QStringView tail = body.mid(split + filler);
    if (head.isEmpty() || tail.isEmpty()) {
        return std::nullopt;
    }

    // Characters outside Latin-1 turn into "?", which the strict Base64 decoding then rejects.
    const QByteArray b64 = (head.toString() + tail.toString()).toLatin1();
    const auto bytes = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        throw DataEncodeError("body is not Base64");
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString json = utf8.decode(*bytes);
    if (utf8.hasError()) {
        throw DataEncodeError("body is not UTF-8");
    }
    // Wrapping lets a bare scalar parse too; QJsonDocument takes only arrays and objects.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(("[" + json + "]").toUtf8(), &error);
    // The size test refuses text that is only valid inside the added brackets, such as "1,2",
    // which would give two elements.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        throw DataEncodeError("body is not JSON");
    }
    return doc.array().at(0);
}

} // namespace lumora
