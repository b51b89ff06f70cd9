#pragma once

#include "lists/category_list_model.h"
#include "lists/channel_list_model.h"

namespace lumora {

struct ContentState;
class StorageRepository;

// How the live screen lists its categories and channels: locked categories hidden, channels in
// the "sort-channel-type" order. The search screen lists through the same functions to find the
// rows the live screen will show, so the two cannot drift apart.
void listLiveCategories(CategoryListModel& categories, const ContentState& state,
                        const StorageRepository& storage, const QString& filterText);
void listLiveChannels(ChannelListModel& channels, const ContentState& state,
                      const StorageRepository& storage, const QString& categoryId,
                      const QString& searchText);

} // namespace lumora
