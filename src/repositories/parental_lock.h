#pragma once

#include "models/category_model.h"

#include <QString>

namespace lumora {

// The parental rule for opening an item, however it is reached (its category, "all",
// "favorites", "recent", previous/next): the PIN is asked when the item's own category or its
// title is adult, unless that category is the one the user unlocked on this screen. An item
// whose category is unknown is judged by its title alone.
bool needsParentalLock(const CategoryModel* ownCategory, const QString& title,
                       const QString& unlockedCategoryId);

// The category the rule judges an item by: the first of the kind's categories with the item's
// category id; null when none has it.
CategoryPtr ownCategoryOf(const CategoryList& categories, const QString& categoryId);

} // namespace lumora
