#pragma once

#include <QString>

namespace lumora {

// What a category id selects: one of the virtual categories heading every list, or the items
// whose categoryId equals it.
enum class CategorySelector { all, favorites, recent, continueWatching, byId };

inline CategorySelector categorySelector(const QString& id) {
    if (id == QLatin1String("all"))
        return CategorySelector::all;
    if (id == QLatin1String("favorites"))
        return CategorySelector::favorites;
    if (id == QLatin1String("recent"))
        return CategorySelector::recent;
    if (id == QLatin1String("continue-watching"))
        return CategorySelector::continueWatching;
    return CategorySelector::byId;
}

inline bool isVirtualCategory(const QString& id) {
    return categorySelector(id) != CategorySelector::byId;
}

} // namespace lumora
