#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"

namespace lumora {

// The six lists of one playlist's catalogue, as the catalogue state holds them.
struct Catalogue {
    CategoryList movieCategories;
    CategoryList seriesCategories;
    CategoryList channelCategories;
    ContentList movies;
    ContentList series;
    ChannelList channels;

    bool isEmpty() const {
        return movieCategories.isEmpty() && seriesCategories.isEmpty() &&
               channelCategories.isEmpty() && movies.isEmpty() && series.isEmpty() &&
               channels.isEmpty();
    }
};

} // namespace lumora
