#pragma once

#include <vector>

namespace lumora {

// The rows of `order` (every record position, sorted) whose position is among `kept`: sorting a
// filtered subset becomes one walk over an order computed once per record list.
inline std::vector<int> keepInOrder(const std::vector<int>& order, const std::vector<int>& kept) {
    if (kept.empty())
        return {};
    std::vector<char> wanted(order.size(), 0);
    for (int at : kept)
        wanted[size_t(at)] = 1;
    std::vector<int> rows;
    rows.reserve(kept.size());
    for (int at : order) {
        if (wanted[size_t(at)])
            rows.push_back(at);
    }
    return rows;
}

} // namespace lumora
