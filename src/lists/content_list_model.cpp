#include "content_list_model.h"

#include "record_marks.h"
#include "sorted_positions.h"
#include "virtual_category.h"

#include <algorithm>

namespace lumora {

ContentListModel::ContentListModel(QObject* parent)
    : RecordListModel(parent), titles_(std::make_shared<TitleIndex>()) {}

void ContentListModel::setRecords(const ContentList& items,
                                  std::shared_ptr<const TitleIndex> titles) {
    if (!titles || titles->size() != items.size())
        titles = std::make_shared<TitleIndex>(items);
    titles_ = std::move(titles);
    replaceRecords(items);
}

void ContentListModel::setCategoryId(const QString& id) {
    if (id == categoryId_)
        return;
    categoryId_ = id;
    refresh();
    emit filterChanged();
}

void ContentListModel::setSearchText(const QString& text) {
    if (text == searchText_)
        return;
    searchText_ = text;
    refresh();
    emit filterChanged();
}

void ContentListModel::setSortOrder(int order) {
    order = qBound(int(ByNumber), order, int(ZToA));
    if (order == sortOrder_)
        return;
    sortOrder_ = order;
    refresh();
    emit filterChanged();
}

QStringList ContentListModel::sortLabels() {
    return {QStringLiteral("Order by number"), QStringLiteral("Order by added"),
            QStringLiteral("Order by rating"), QStringLiteral("Order by A-Z"),
            QStringLiteral("Order by Z-A")};
}

std::vector<int> ContentListModel::selectRows(const List& records) const {
    std::vector<int> kept;
    auto consider = [&](qsizetype at) {
        const ContentModel& item = *records[at];
        bool keep = false;
        switch (categorySelector(categoryId_)) {
        case CategorySelector::all:
            keep = true;
            break;
        case CategorySelector::favorites:
            keep = item.liked;
            break;
        case CategorySelector::recent:
            keep = item.watched;
            break;
        case CategorySelector::continueWatching:
            keep = item.progress > 0;
            break;
        case CategorySelector::byId:
            keep = item.categoryId == categoryId_;
            break;
        }
        if (keep)
            kept.push_back(int(at));
    };
    if (searchText_.isEmpty()) {
        kept.reserve(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            consider(i);
    } else {
        for (qsizetype at : titles_->find(searchText_))
            consider(at);
    }
    switch (sortOrder_) {
    case ByNumber:
        return kept;
    case ZToA: {
        std::vector<int> rows = keepInOrder(orderFor(records, AToZ), kept);
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    default:
        return keepInOrder(orderFor(records, sortOrder_), kept);
    }
}

const std::vector<int>& ContentListModel::orderFor(const List& records, int order) const {
    if (records != sortedFor_) {
        sortedFor_ = records;
        for (auto& s : sorted_)
            s.clear();
    }
    std::vector<int>& sorted = sorted_[size_t(order - ByAdded)];
    if (!sorted.empty() || records.isEmpty())
        return sorted;
    sorted = allRows(records.size());
    if (order == ByAdded) {
        // Text that is not a whole number sorts as 0.
        std::vector<qint64> added(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            added[size_t(i)] = records[i]->added.toLongLong();
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return added[size_t(a)] < added[size_t(b)]; });
    } else if (order == ByRating) {
        // Empty or unreadable ratings count as 0.
        std::vector<double> rating(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            rating[size_t(i)] = records[i]->rating.toDouble();
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return rating[size_t(a)] > rating[size_t(b)]; });
    } else {
        const TitleIndex& titles = *titles_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return titles.title(a) < titles.title(b); });
    }
    return sorted;
}

quint64 ContentListModel::marksOf(qsizetype at) const {
    const ContentModel& item = *records()[at];
    return record_marks::pack(item.liked, item.watched, item.progress);
}

QList<int> ContentListModel::rolesForMarks(quint64 changed) const {
    QList<int> roles;
    if (changed & record_marks::likedBit)
        roles.append(LikedRole);
    if (changed & record_marks::watchedBit)
        roles.append(WatchedRole);
    if (changed & record_marks::progressBits)
        roles.append({ProgressRole, ProgressTenthsRole});
    return roles;
}

QVariant ContentListModel::data(const QModelIndex& index, int role) const {
    const int at = recordIndexOf(index.row());
    if (at < 0)
        return {};
    const ContentPtr& item = records()[at];
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(ContentRef(item));
    case ContentIdRole:
        return item->id;
    case Qt::DisplayRole:
    case TitleRole:
        return item->title;
    case IconRole:
        return item->icon;
    case RatingRole:
        return item->rating;
    case LikedRole:
        return item->liked;
    case WatchedRole:
        return item->watched;
    case ProgressRole:
        return item->progress;
    case ProgressTenthsRole:
        return record_marks::progressTenths(item->progress);
    default:
        return {};
    }
}

QHash<int, QByteArray> ContentListModel::roleNames() const {
    return {{RecordRole, "record"},
            {ContentIdRole, "contentId"},
            {TitleRole, "title"},
            {IconRole, "icon"},
            {RatingRole, "rating"},
            {LikedRole, "liked"},
            {WatchedRole, "watched"},
            {ProgressRole, "progress"},
            {ProgressTenthsRole, "progressTenths"}};
}

} // namespace lumora
