#include "models/text_chunks.h"

#include "shared/utils/utf8_text.h"

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumora {

namespace {

// 16 KB with the block's header: small enough that a title kept after its catalogue is gone pins
// little, large enough that a block serves a few dozen records. Just under a power of two, where
// the allocator has a size class, or the last quarter of a larger block would go unused.
constexpr qsizetype kBlockChars = (16384 - 64) / qsizetype(sizeof(char16_t));
// Longer texts get a string of their own rather than a block's tail.
constexpr qsizetype kLongText = 1024;

// Widens ASCII bytes to UTF-16, sixteen and then eight at a time; false at the first byte that
// is not ASCII, with `out` partly written. The compiler does not vectorise the plain loop at -O2,
// and most record texts (addresses, logos, ids, titles) are ASCII.
bool widenAscii(const unsigned char* in, qsizetype size, char16_t* out) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(bytes) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    if (i + 8 <= size) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        if ((_mm_movemask_epi8(bytes) & 0xFF) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        i += 8;
    }
#endif
    for (; i < size; ++i) {
        if (in[i] & 0x80)
            return false;
        out[i] = in[i];
    }
    return true;
}

} // namespace

char16_t* TextChunks::room(qsizetype chars) {
    if (!block_.d || used_ + chars + 1 > capacity_) {
        auto [header, data] = QTypedArrayData<char16_t>::allocate(kBlockChars);
        block_ = QArrayDataPointer<char16_t>(header, data, 0);
        used_ = 0;
        capacity_ = kBlockChars;
    }
    return block_.data() + used_;
}

QString TextChunks::take(char16_t* at, qsizetype size) {
    // Terminated like every QString, for utf16() and the C APIs behind it.
    at[size] = u'\0';
    used_ += size + 1;
    block_.d->ref();
    return QString(QArrayDataPointer<char16_t>(block_.d, at, size));
}

QString TextChunks::fromUtf8(QByteArrayView utf8) {
    if (utf8.isEmpty() || utf8.size() > kLongText)
        return textFromUtf8(utf8);
    // UTF-8 never needs more UTF-16 units than it has bytes.
    char16_t* out = room(utf8.size());
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    if (widenAscii(in, utf8.size(), out))
        return take(out, utf8.size());
    // Qt's decoder, set as textFromUtf8 sets it, decides what malformed bytes and a leading
    // U+FEFF become.
    const QChar* end = decoder_.appendToBuffer(reinterpret_cast<QChar*>(out), utf8);
    return take(out, reinterpret_cast<const char16_t*>(end) - out);
}

QString TextChunks::copy(QStringView text) {
    if (text.isEmpty() || text.size() > kLongText)
        return text.toString();
    char16_t* out = room(text.size());
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return take(out, text.size());
}

QString TextChunks::number(qint64 n) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
    Q_UNUSED(error); // 24 characters hold every qint64
    const qsizetype size = end - digits;
    char16_t* out = room(size);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(digits[i]);
    return take(out, size);
}

} // namespace lumora
