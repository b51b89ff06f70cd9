#include "models/title_index.h"

#include <QtAlgorithms>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace lumora {

bool TitleIndex::lowerInPlace() {
    const qsizetype size = text_.size();
    // An unshared string is lower-cased where it stands: no second copy of a few MB.
    text_ = std::move(text_).toLower();
    return text_.size() == size;
}

TitleIndex TitleIndex::joined(const std::vector<TitleIndex>& parts) {
    TitleIndex whole;
    qsizetype length = 0;
    size_t titles = 0;
    for (const TitleIndex& part : parts) {
        length += part.text_.size();
        titles += size_t(part.size());
    }
    whole.text_.reserve(length);
    whole.starts_.reserve(titles + 1);
    for (const TitleIndex& part : parts) {
        const qsizetype at = whole.text_.size();
        for (qsizetype i = 0; i < part.size(); ++i)
            whole.starts_.push_back(at + part.starts_[size_t(i)]);
        whole.text_.append(part.text_);
    }
    whole.starts_.push_back(whole.text_.size());
    return whole;
}

void TitleIndex::append(const QString& title) {
    starts_.push_back(text_.size());
    const qsizetype at = text_.size();
    text_.append(title);
    // A title that holds the separator itself must not split in two.
    for (qsizetype i = at; i < text_.size(); ++i) {
        if (text_.at(i).unicode() == 0)
            text_[i] = QLatin1Char(' ');
    }
    text_.append(QChar(0));
}

namespace {

// Position of the first occurrence of `needle` in text[from, size), or -1. Candidates are found
// by the needle's first two characters, eight positions at a time where SSE2 is there; with a
// one-character needle the second test is dropped. Qt's general search hashes every position,
// which is several times slower over a few million characters.
qsizetype findFrom(const char16_t* text, qsizetype size, qsizetype from, const char16_t* needle,
                   qsizetype length) {
    const qsizetype last = size - length; // last possible start
    const char16_t first = needle[0];
    const char16_t second = length > 1 ? needle[1] : 0;
    auto verify = [&](qsizetype at) {
        for (qsizetype k = 1; k < length; ++k) {
            if (text[at + k] != needle[k])
                return false;
        }
        return true;
    };
    qsizetype i = from;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i a = _mm_set1_epi16(short(first));
    const __m128i b = _mm_set1_epi16(short(second));
    // Loads read text[i .. i+8] (one past with the shifted load), all inside the text.
    for (; i + 9 <= size && i <= last; i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i hit = _mm_cmpeq_epi16(here, a);
        if (length > 1) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
            hit = _mm_and_si128(hit, _mm_cmpeq_epi16(next, b));
        }
        unsigned mask = unsigned(_mm_movemask_epi8(hit));
        while (mask) {
            const qsizetype at = i + qsizetype(qCountTrailingZeroBits(mask) / 2);
            if (at <= last && verify(at))
                return at;
            mask &= mask - 1; // each character sets two bits
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= last; ++i) {
        if (text[i] == first && verify(i))
            return i;
    }
    return -1;
}

} // namespace

QList<qsizetype> TitleIndex::find(const QString& typed) const {
    QList<qsizetype> positions;
    const qsizetype count = size();
    if (typed.isEmpty()) {
        positions.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            positions.append(i);
        return positions;
    }
    const QString needle = typed.toLower();
    if (needle.contains(QChar(0)) || count == 0)
        return positions;
    const char16_t* text = reinterpret_cast<const char16_t*>(text_.utf16());
    const char16_t* wanted = reinterpret_cast<const char16_t*>(needle.utf16());
    qsizetype title = 0;
    qsizetype from = 0;
    while (from < text_.size()) {
        const qsizetype at = findFrom(text, text_.size(), from, wanted, needle.size());
        if (at < 0)
            break;
        // Matches come in order, so the title holding one is found by walking on; one hit per
        // title is enough, the search goes on from the next title.
        while (starts_[size_t(title) + 1] <= at)
            ++title;
        positions.append(title);
        from = starts_[size_t(title) + 1];
        ++title;
    }
    return positions;
}

} // namespace lumora
