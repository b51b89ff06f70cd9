#pragma once

#include <QString>
#include <type_traits>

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

// What puts an item in a virtual category. Channels have no resume position.
struct VirtualMarks {
    bool liked = false;
    bool watched = false;
    double progress = 0.0;
};

// Whether an item is listed under a virtual category: "all" holds every item, "favorites" the
// liked ones, "recent" the watched ones, "continue-watching" those with a resume position. A
// real category (byId) is matched by id, not here.
inline bool inVirtualCategory(CategorySelector selector, const VirtualMarks& marks) {
    switch (selector) {
    case CategorySelector::all:
        return true;
    case CategorySelector::favorites:
        return marks.liked;
    case CategorySelector::recent:
        return marks.watched;
    case CategorySelector::continueWatching:
        return marks.progress > 0;
    case CategorySelector::byId:
        return false;
    }
    return false;
}

// The same, with the marks read only when the category depends on them: "all" over a large
// list reads no record.
template <class ReadMarks>
bool inVirtualCategory(CategorySelector selector, ReadMarks&& readMarks) requires
    std::is_invocable_r_v<VirtualMarks, ReadMarks&> {
    if (selector == CategorySelector::all || selector == CategorySelector::byId)
        return selector == CategorySelector::all;
    return inVirtualCategory(selector, readMarks());
}

} // namespace lumora
