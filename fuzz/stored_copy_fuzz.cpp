// The stored playlist copy's string codec: decode(encode(x)) == x for valid UTF-8 without a
// leading byte-order mark (which the copy drops, as the parser does), malformed text comes back
// as Qt decodes it, the UTF-8 and QString encoders agree, and decoding any input never crashes.
#include "fuzz_check.h"
#include "repositories/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray encoded = lumora::json_text::encodeString(bytes);
    const std::optional<QByteArray> decoded = lumora::json_text::decodeString(encoded);
    FUZZ_CHECK(decoded.has_value());
    const QString text = QString::fromUtf8(bytes);
    FUZZ_CHECK(*decoded == text.toUtf8());
    FUZZ_CHECK(lumora::json_text::decodeStringInPlace(encoded) == decoded);
    if (bytes.isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
        FUZZ_CHECK(*decoded == bytes);
    FUZZ_CHECK(lumora::json_text::encodeString(QStringView(text)).toUtf8() == encoded);
    FUZZ_CHECK(lumora::json_text::decodeStringInPlace(bytes.toByteArray()) ==
               lumora::json_text::decodeString(bytes));
    return 0;
}
