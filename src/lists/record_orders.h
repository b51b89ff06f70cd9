#pragma once

#include "models/content_model.h"
#include "models/title_index.h"

#include <vector>

namespace lumora::record_orders {

// Every position of a title index, ascending by lower-cased title (ties by position). Titles
// are first ordered by a key of their first eight characters, then only runs that share it are
// compared in full: a few times faster than comparing every pair of titles.
std::vector<int> byTitle(const TitleIndex& titles);
// Ascending by `added` as a whole number; text that is not one counts as 0.
std::vector<int> byAdded(const ContentList& items);
// Descending by `rating` as a real number; empty or unreadable text counts as 0.
std::vector<int> byRating(const ContentList& items);

} // namespace lumora::record_orders
