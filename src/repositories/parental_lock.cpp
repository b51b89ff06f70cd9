/*
 * Finds an item's category by id and decides from that category's title and the item's own title
 * whether the PIN is needed.
 */
#include "repositories/parental_lock.h"

#include "repositories/util_repository.h"

namespace lumora {

bool needsParentalLock(const CategoryModel* ownCategory, const QString& title,
                       const QString& unlockedCategoryId) {
    // An empty unlocked id matches nothing, even a category with an empty id. A match returns
    // before the item's title is judged.
    if (ownCategory && !unlockedCategoryId.isEmpty() && ownCategory->id == unlockedCategoryId)
        return false;
    return (ownCategory && UtilRepository::isAdult(ownCategory->title)) ||
           UtilRepository::isAdult(title);
}

CategoryPtr ownCategoryOf(const CategoryList& categories, const QString& categoryId) {
    for (const CategoryPtr& category : categories) {
        if (category->id == categoryId)
            return category;
    }
    return nullptr;
}

} // namespace lumora
