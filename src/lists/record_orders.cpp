/*
 * Sorts record positions rather than records: each function copies what it compares into a compact
 * array, sorts that and returns only the positions. Titles become two packed integers, with a full
 * comparison for runs these can't separate; numbers are parsed once per record before sorting.
 * Position breaks ties, so equal records keep their list order although std::sort is not stable.
 */
#include "record_orders.h"

#include <algorithm>

namespace lumora::record_orders {

namespace {

struct TitleKey {
    quint64 high;
    quint64 low;
    int at;
};

// Packs four UTF-16 units with the first in the highest bits, so comparing the integers compares
// the texts unit by unit. Missing units count as 0: "ab" from 0 gives 0x0061006200000000, which
// sorts before "abc".
quint64 packChars(QStringView text, qsizetype from) {
    quint64 key = 0;
    for (qsizetype k = from; k < from + 4; ++k)
        key = (key << 16) | (k < text.size() ? text[k].unicode() : 0u);
    return key;
}

// Plain decimal text ("1700000000", "7.5") read without the general converter; anything else
// goes to it.
template <class Number> Number parseNumber(const QString& text) {
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    double whole = 0;
    qsizetype i = 0;
    for (; i < n && c[i].isDigit() && c[i].unicode() < 128; ++i)
        whole = whole * 10 + (c[i].unicode() - '0');
    // Up to 15 digits stay below 2^53, so the double holds them exactly and the cast to qint64
    // loses nothing. Empty text fails n > 0 and goes to the general converter, which gives 0.
    if (i == n && n > 0 && n < 16)
        return Number(whole);
    if constexpr (std::is_integral_v<Number>) {
        return text.toLongLong();
    } else {
        // For "7.5", whole is 7 and the dot is at i = 1; the loop adds 5 * 0.1 and ends at j = n,
        // giving 7.5. "7." has no digit after the dot and falls through.
        if (i > 0 && i < n && c[i] == QLatin1Char('.')) {
            double scale = 0.1;
            qsizetype j = i + 1;
            for (; j < n && c[j].isDigit() && c[j].unicode() < 128; ++j, scale /= 10)
                whole += (c[j].unicode() - '0') * scale;
            if (j == n && j > i + 1 && n < 16)
                return whole;
        }
        return text.toDouble();
    }
}

template <class Number, class Compare>
std::vector<int> byNumber(const ContentList& items, Number (*read)(const QString&),
                          const QString ContentModel::*field, Compare before) {
    std::vector<std::pair<Number, int>> keyed(static_cast<size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed[size_t(i)] = {read((*items[i]).*field), int(i)};
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return before(a.first, b.first);
        return a.second < b.second;
    });
    std::vector<int> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

} // namespace

std::vector<int> byTitle(const TitleIndex& titles) {
    const qsizetype n = titles.size();
    std::vector<TitleKey> keys(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView t = titles.title(i);
        keys[size_t(i)] = {packChars(t, 0), packChars(t, 4), int(i)};
    }
    std::sort(keys.begin(), keys.end(), [](const TitleKey& a, const TitleKey& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        return a.at < b.at;
    });
    // Runs sharing their first eight characters are put in full order.
    for (size_t from = 0; from < keys.size();) {
        size_t to = from + 1;
        while (to < keys.size() && keys[to].high == keys[from].high &&
               keys[to].low == keys[from].low)
            ++to;
        // A run of one is already in its place.
        if (to - from > 1) {
            std::sort(keys.begin() + qsizetype(from), keys.begin() + qsizetype(to),
                      [&](const TitleKey& a, const TitleKey& b) {
                          const int c = titles.title(a.at).compare(titles.title(b.at));
                          return c != 0 ? c < 0 : a.at < b.at;
                      });
        }
        from = to;
    }
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].at;
    return order;
}

std::vector<int> byAdded(const ContentList& items) {
    return byNumber<qint64>(items, &parseNumber<qint64>, &ContentModel::added, std::less<>());
}

std::vector<int> byRating(const ContentList& items) {
    return byNumber<double>(items, &parseNumber<double>, &ContentModel::rating, std::greater<>());
}

} // namespace lumora::record_orders
