// The portal's scrambled form: decode(encode(x)) == x for any JSON text with any split point
// and filler, and decoding any input never crashes.
#include "fuzz_check.h"
#include "repositories/data_encode_repository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    lumora::DataEncodeRepository codec;
    const int split = 2 + data[0] % (lumora::DataEncodeRepository::kMaxSplitDraw + 1);
    const int fillerLength = data[1] % (lumora::DataEncodeRepository::kMaxFiller + 1);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    QString filler;
    const std::string_view alphabet = lumora::DataEncodeRepository::markerAlphabet();
    for (int i = 0; i < fillerLength; ++i)
        filler.append(QLatin1Char(alphabet[size_t(i * 7 + data[0]) % alphabet.size()]));

    const QJsonObject value{{QStringLiteral("v"), text}};
    const QString json = QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
    // As the app draws it: the split point stays inside the Base64 text with a tail behind it.
    const int base64Length = int(json.toUtf8().toBase64().size());
    const int inside = std::min(split, base64Length - 1);
    const QString encoded = lumora::DataEncodeRepository::encodeWith(json, inside, filler);
    try {
        const std::optional<QJsonValue> decoded = codec.customDecode(encoded);
        FUZZ_CHECK(decoded.has_value());
        FUZZ_CHECK(decoded->toObject() == value);
    } catch (const std::exception&) {
        FUZZ_CHECK(!"an encoded text must decode");
    }
    try {
        (void)codec.customDecode(text);
    } catch (const std::exception&) {
        // Malformed input is refused; that is all it may do.
    }
    return 0;
}
