#include "models/display_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumora {
namespace {

enum class Keep { lineBreaks, noLineBreaks };

// Characters that change how the text around them is ordered or laid out without showing
// themselves. The left-to-right and right-to-left marks stay: Arabic and Hebrew titles use them
// as written, and they reorder no more than a letter of their direction would. So do the
// zero-width joiners (emoji and Indic scripts need them) and U+FEFF, which only joins.
bool isHidden(char16_t c) {
    // Printable ASCII first: nearly every character of nearly every title.
    if (char16_t(c - 0x20) < 0x5F)
        return false;
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || (c >= 0xFFF9 && c <= 0xFFFB);
}

QString cleaned(QString text, qsizetype maxLength, Keep keep) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype first = 0;
    // Most texts are plain ASCII or letters, and pass without a copy.
    while (first < size && !isHidden(units[first]))
        ++first;
    if (first == size && size <= maxLength)
        return text;
    QString out;
    out.reserve(std::min(size, maxLength));
    out.append(text.constData(), first);
    for (qsizetype i = first; i < size && out.size() < maxLength; ++i) {
        const char16_t c = units[i];
        if (!isHidden(c)) {
            out.append(QChar(c));
        } else if (c == u'\n' || c == u'\t' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            if (keep == Keep::lineBreaks && c != u'\r')
                out.append(c == u'\t' ? QChar(u'\t') : QChar(u'\n'));
            else if (keep == Keep::noLineBreaks && !out.endsWith(QLatin1Char(' ')))
                out.append(QLatin1Char(' '));
        }
    }
    // A cut never leaves half of a character made of two units.
    if (out.size() > maxLength)
        out.truncate(maxLength);
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

} // namespace

QString displayTitle(QString text) {
    return cleaned(std::move(text), kMaxTitleLength, Keep::noLineBreaks);
}

QString displayDescription(QString text) {
    return cleaned(std::move(text), kMaxDescriptionLength, Keep::lineBreaks);
}

namespace {

// "http://" or "https://" in any case; read a character at a time, as both forms of text have
// the scheme in ASCII.
template <class Unit> bool startsWithHttp(const Unit* units, qsizetype size) {
    const auto lower = [](Unit c) { return quint32(c) < 0x80 ? char(c | 0x20) : '\0'; };
    if (size < 7 || lower(units[0]) != 'h' || lower(units[1]) != 't' || lower(units[2]) != 't' ||
        lower(units[3]) != 'p')
        return false;
    const qsizetype colon = lower(units[4]) == 's' ? 5 : 4;
    return size >= colon + 3 && units[colon] == ':' && units[colon + 1] == '/' &&
           units[colon + 2] == '/';
}

} // namespace

bool isPlainTitle(QByteArrayView utf8) {
    if (utf8.size() > kMaxTitleLength)
        return false;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: printable ASCII is above 0x1F and below 0x7F as signed bytes (the
    // bytes of other characters are negative).
    const __m128i low = _mm_set1_epi8(0x1F);
    const __m128i high = _mm_set1_epi8(0x7F);
    for (; i + 16 <= utf8.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + i));
        const __m128i inside =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, low), _mm_cmplt_epi8(bytes, high));
        if (_mm_movemask_epi8(inside) != 0xFFFF)
            return false;
    }
#endif
    bool plain = true;
    for (; i < utf8.size(); ++i)
        plain &= quint8(utf8[i] - 0x20) < 0x5F;
    return plain;
}

QString pictureAddress(QString address) {
    if (startsWithHttp(reinterpret_cast<const char16_t*>(address.constData()), address.size()))
        return address;
    return {};
}

bool isPictureAddress(QByteArrayView utf8) {
    return startsWithHttp(utf8.data(), utf8.size());
}

} // namespace lumora
