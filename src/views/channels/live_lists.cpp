/*
 * Fills the live category and channel list models from the content state, the stored settings and
 * the caller's filter texts. Both functions read storage afresh on each call, so a changed lock,
 * sort order or watch history shows at the next listing.
 */
#include "views/channels/live_lists.h"

#include "repositories/history_lists.h"
#include "repositories/preferences.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "state/content_state.h"

namespace lumora {

void listLiveCategories(CategoryListModel& categories, const ContentState& state,
                        const StorageRepository& storage, const QString& filterText) {
    categories.setHiddenIds(storage.getLockedCategories(ContentsType::channel));
    categories.setFilterText(filterText);
    // The categories get the whole channel list too, not just the channels of one category.
    categories.setItems(state.channels, state.channelNumbering);
    categories.setRecords(state.channelCategories);
}

void listLiveChannels(ChannelListModel& channels, const ContentState& state,
                      const StorageRepository& storage, const QString& categoryId,
                      const QString& searchText) {
    channels.setSortType(Preferences(storage).channelSort());
    // The watched history is stored as one string; it is parsed here into ids.
    channels.setWatchedIds(
        history_lists::read(storage.getStringData(storage_keys::watchedChannels)));
    channels.setCategoryId(categoryId);
    channels.setSearchText(searchText);
    channels.setRecords(state.channels, state.channelTitles, state.channelNumbering);
}

} // namespace lumora
