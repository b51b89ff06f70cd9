/*
 * Filters a channel list by category and search text and orders the result by title when asked.
 * Each setter stores its value and refreshes; selectRows collects the matching positions and then
 * arranges them. Comparing categories by number needs a CategoryNumbering, which comes with the
 * records or from a pool worker, and until one is ready the id texts are compared. The title order
 * and the worker's numbering are cached with the list they were made for, and are used only while
 * the records equal that list.
 */
#include "channel_list_model.h"

#include "record_marks.h"
#include "record_orders.h"
#include "sorted_positions.h"
#include "virtual_category.h"

#include <algorithm>

namespace lumora {

// titles_ starts as an empty index rather than null, because selectRows and titleOrder dereference
// it without a check.
ChannelListModel::ChannelListModel(QObject* parent)
    : CatalogueListModel(parent), RecordListModel(this), titles_(std::make_shared<TitleIndex>()) {}

ChannelListModel::~ChannelListModel() {
    numbering_.cancel();
}

void ChannelListModel::setRecords(const ChannelList& channels,
                                  std::shared_ptr<const TitleIndex> titles,
                                  std::shared_ptr<const CategoryNumbering> numbering) {
    // Positions found in the index are used directly on channels, so an index of another size is
    // replaced by a fresh one.
    if (!titles || titles->size() != channels.size())
        titles = std::make_shared<TitleIndex>(channels);
    titles_ = std::move(titles);
    loadNumbering_ = numbering && numbering->describes(channels) ? std::move(numbering) : nullptr;
    if (channels != numberedFor_ && !matchesOnly() && !loadNumbering_) {
        // Comparing 50k category ids on the UI thread costs a frame at each category switch;
        // a record's category never changes, so it is numbered once per list, on a worker.
        numberedFor_ = channels;
        // The old result and the old work both go before the new work starts; otherwise
        // numberingOf could return the previous list's numbers for this one.
        numbers_.reset();
        numbering_.cancel();
        numbering_ = runOnPool([channels] {
            return std::shared_ptr<const CategoryNumbering>(
                std::make_shared<CategoryNumbering>(channels));
        });
    }
    // Comes last so that selecting rows from these records finds their titles and numbering
    // already set.
    replaceRecords(channels);
}

// Never waits: the worker's result is taken only once it has finished, then kept in numbers_. A
// null return makes selectRows compare id texts.
const CategoryNumbering* ChannelListModel::numberingOf(const List& records) const {
    if (loadNumbering_ && loadNumbering_->describes(records))
        return loadNumbering_.get();
    if (records != numberedFor_)
        return nullptr;
    if (!numbers_ && numbering_.isValid() && numbering_.isFinished())
        numbers_ = numbering_.result();
    return numbers_.get();
}

// These ids decide which channels the recent category holds, while WatchedRole and the marks read
// the flag in the record itself.
void ChannelListModel::setWatchedIds(const QStringList& ids) {
    QSet<QString> watched(ids.begin(), ids.end());
    if (watched == watchedIds_)
        return;
    watchedIds_ = std::move(watched);
    refresh();
}

void ChannelListModel::setCategoryId(const QString& id) {
    if (id == categoryId_)
        return;
    categoryId_ = id;
    refresh();
    // Sent after the refresh, so handlers see rows that already fit the new category.
    emit filterChanged();
}

void ChannelListModel::setSearchText(const QString& text) {
    if (text == searchText_)
        return;
    searchText_ = text;
    refresh();
    emit filterChanged();
}

void ChannelListModel::setSortType(const QString& type) {
    if (type == sortType_)
        return;
    sortType_ = type;
    refresh();
    emit filterChanged();
}

std::vector<int> ChannelListModel::selectRows(const List& records) const {
    if (matchesOnly() && searchText_.isEmpty())
        return {};
    std::vector<int> kept;
    const CategorySelector selector = categorySelector(categoryId_);
    // Until the categories are numbered (by the load or a worker), each record is read.
    const CategoryNumbering* numbering =
        selector == CategorySelector::byId ? numberingOf(records) : nullptr;
    // Looked up once here, so each record then costs one integer comparison.
    const int wanted = numbering ? numbering->numberOf(categoryId_) : -1;
    auto consider = [&](qsizetype at) {
        const ChannelModel& channel = *records[at];
        // A channel is watched when the playlist's watched list names it.
        const bool keep =
            selector == CategorySelector::byId
                ? (numbering ? numbering->categoryOf()[size_t(at)] == wanted
                             : channel.categoryId == categoryId_)
                : inVirtualCategory(selector, [&] {
                      return VirtualMarks{.liked = channel.liked,
                                          .watched = watchedIds_.contains(channel.id)};
                  });
        if (keep)
            kept.push_back(int(at));
    };
    if (searchText_.isEmpty()) {
        kept.reserve(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            consider(i);
    } else {
        // With search text only the title matches are tested against the category, not the whole
        // list.
        for (qsizetype at : titles_->find(searchText_))
            consider(at);
    }
    const bool az = sortType_ == QLatin1String("a-z");
    const bool za = sortType_ == QLatin1String("z-a");
    if (!az && !za)
        return kept;
    // Example: with kept {0, 2, 3} and a title order of {3, 1, 0, 2}, a-z gives {3, 0, 2}, and z-a
    // reverses that to {2, 0, 3}.
    std::vector<int> rows = keepInOrder(titleOrder(records), kept);
    if (za)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// The order covers the whole list whatever the category or search text, so changing those reuses
// it and only a new list sorts again. The members are mutable because the const selectRows fills
// them on demand.
const std::vector<int>& ChannelListModel::titleOrder(const List& records) const {
    if (records != sortedFor_ || size_t(records.size()) != byTitle_.size()) {
        sortedFor_ = records;
        byTitle_ = record_orders::byTitle(*titles_);
    }
    return byTitle_;
}

quint64 ChannelListModel::marksOf(qsizetype at) const {
    const ChannelModel& channel = *records()[at];
    return record_marks::pack(channel.liked, channel.watched);
}

// Only the flags that flipped are reported: liking a channel names LikedRole alone, so the views
// need not read its other values again.
QList<int> ChannelListModel::rolesForMarks(quint64 changed) const {
    QList<int> roles;
    if (changed & record_marks::likedBit)
        roles.append(LikedRole);
    if (changed & record_marks::watchedBit)
        roles.append(WatchedRole);
    return roles;
}

// NumberRole is text in both cases. A channel without its own number shows "5" at row 4, and that
// value follows the row rather than the channel.
QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    const int at = recordIndexOf(index.row());
    if (at < 0)
        return {};
    const ChannelPtr& channel = records()[at];
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(ChannelRef(channel));
    case ChannelIdRole:
        return channel->id;
    case Qt::DisplayRole:
    case TitleRole:
        return channel->title;
    case IconRole:
        return channel->icon;
    case HasArchiveRole:
        return channel->hasArchive;
    case LikedRole:
        return channel->liked;
    case WatchedRole:
        return channel->watched;
    case NumberRole:
        // The number the playlist gives the channel, else its place in the list.
        return channel->number.isEmpty() ? QString::number(index.row() + 1) : channel->number;
    default:
        return {};
    }
}

// Qt::DisplayRole has no name here although data answers it; QML reads the same text as title.
QHash<int, QByteArray> ChannelListModel::roleNames() const {
    return {{RecordRole, "record"},   {ChannelIdRole, "channelId"},   {TitleRole, "title"},
            {IconRole, "icon"},       {HasArchiveRole, "hasArchive"}, {LikedRole, "liked"},
            {WatchedRole, "watched"}, {NumberRole, "number"}};
}

} // namespace lumora
