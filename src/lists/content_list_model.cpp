/*
 * Filters films or other content records by category and search text and puts them in one of
 * several orders. setRecords installs the title index and numbering, schedules the sorting, then
 * replaces the records. A delayed pool job computes the added, rating and title orders together,
 * plus a category numbering if the load gave none. selectRows filters first, and sortKept then
 * picks the kept positions out of a finished order. sortedFor_ names the list the job belongs to,
 * and sorted_ holds its result once taken; filtering never waits for the job, but choosing an
 * order can.
 */
#include "content_list_model.h"

#include "record_marks.h"
#include "record_orders.h"
#include "sorted_positions.h"
#include "virtual_category.h"

#include <QTimer>
#include <algorithm>

namespace lumora {

// An empty index instead of null, since selectRows and startSorting dereference titles_ unchecked.
ContentListModel::ContentListModel(QObject* parent)
    : CatalogueListModel(parent), RecordListModel(this), titles_(std::make_shared<TitleIndex>()) {}

// Sorting a list nobody shows any more is dropped if it has not started.
ContentListModel::~ContentListModel() {
    sorting_.cancel();
}

void ContentListModel::setRecords(const ContentList& items,
                                  std::shared_ptr<const TitleIndex> titles,
                                  std::shared_ptr<const CategoryNumbering> numbering) {
    // The index yields positions in items, so one of a different size is not used and a new one is
    // built.
    if (!titles || titles->size() != items.size())
        titles = std::make_shared<TitleIndex>(items);
    titles_ = std::move(titles);
    loadNumbering_ = numbering && numbering->describes(items) ? std::move(numbering) : nullptr;
    // Must precede replaceRecords: selecting rows can reach orderFor, which asserts that the
    // records are those in sortedFor_.
    sortInBackground(items);
    replaceRecords(items);
}

// Sets the filter and the list together, so no rows are selected for the new filter over the old
// list or the other way round. The filter is compared before it is assigned, and filterChanged
// goes out only after the records are in.
void ContentListModel::setRecords(const ContentList& items, const QString& categoryId,
                                  const QString& searchText,
                                  std::shared_ptr<const TitleIndex> titles,
                                  std::shared_ptr<const CategoryNumbering> numbering) {
    const bool filterMoved = categoryId != categoryId_ || searchText != searchText_;
    categoryId_ = categoryId;
    searchText_ = searchText;
    setRecords(items, std::move(titles), std::move(numbering));
    if (filterMoved)
        emit filterChanged();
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
    // Out-of-range values are clamped, not refused: anything above ZToA becomes ZToA, and if that
    // is already the order nothing happens.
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

// Positions are collected in kept first and ordered afterwards, so the filter works the same for
// every order. A matches-only list without search text returns no rows before any record is read.
std::vector<int> ContentListModel::selectRows(const List& records) const {
    if (matchesOnly() && searchText_.isEmpty())
        return {};
    std::vector<int> kept;
    const CategorySelector selector = categorySelector(categoryId_);
    // Once the categories are numbered (by the load or a worker), a category filter reads no
    // record.
    const CategoryNumbering* numbering =
        selector == CategorySelector::byId ? numberingOf(records) : nullptr;
    const int wanted = numbering ? numbering->numberOf(categoryId_) : -1;
    auto consider = [&](qsizetype at) {
        const bool keep = selector == CategorySelector::byId
                              ? (numbering ? numbering->categoryOf()[size_t(at)] == wanted
                                           : records[at]->categoryId == categoryId_)
                              : inVirtualCategory(selector, [&] {
                                    const ContentModel& item = *records[at];
                                    return VirtualMarks{.liked = item.liked,
                                                        .watched = item.watched,
                                                        .progress = item.progress};
                                });
        if (keep)
            kept.push_back(int(at));
    };
    if (searchText_.isEmpty()) {
        kept.reserve(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            consider(i);
    } else {
        // Only title matches are tested against the category, so a search still respects the
        // chosen category.
        for (qsizetype at : titles_->find(searchText_))
            consider(at);
    }
    // The order by number returns the positions as collected and never touches the background job,
    // so it cannot wait for it.
    return sortOrder_ == ByNumber ? kept : sortKept(records, kept);
}

std::vector<int> ContentListModel::sortKept(const List& records,
                                            const std::vector<int>& kept) const {
    // Returning early for an empty selection avoids waiting for a sort that would have nothing to
    // arrange.
    if (kept.empty())
        return {};
    // Z to A shares the title order and reverses only the kept rows: a title order of {2, 0, 1}
    // with kept {0, 2} gives {2, 0}, then {0, 2}.
    if (sortOrder_ == ZToA) {
        std::vector<int> rows = keepInOrder(orderFor(records, AToZ), kept);
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    return keepInOrder(orderFor(records, sortOrder_), kept);
}

void ContentListModel::sortInBackground(const List& records) {
    // The same list is left alone when it is already sorted, being sorted or scheduled, so handing
    // it in again, for instance after a mark change, does not repeat the work.
    if (matchesOnly() || (records == sortedFor_ && (sorted_ || sorting_.isValid() || sortPending_)))
        return;
    sortedFor_ = records;
    sorted_.reset();
    sorting_.cancel();
    // An empty handle makes isValid false, which is how orderFor tells that work for the new list
    // has yet to begin.
    sorting_ = {};
    sortPending_ = true;
    constexpr int afterFirstCardsMs = 300;
    // Each new list sets its own timer. With lists at 0 and 100 ms, the timer at 300 ms sorts the
    // second list, and the one at 400 ms finds nothing pending. Having this as context keeps the
    // timer from firing after the model is gone.
    QTimer::singleShot(afterFirstCardsMs, this, [this] { startSorting(); });
}

// Runs from the timer or earlier from orderFor, whichever is first; sortPending_ lets only one of
// them start the job. It is const, with mutable state, because orderFor is const.
void ContentListModel::startSorting() const {
    if (!sortPending_)
        return;
    sortPending_ = false;
    // The load's numbering, when there is one, already serves the category filter.
    const bool numbered = loadNumbering_ && loadNumbering_->describes(sortedFor_);
    // The job captures its own copies of the list and the title pointer, so it reads no member of
    // the model while the UI thread changes them.
    sorting_ = runOnPool([records = sortedFor_, titles = titles_, numbered] {
        auto orders = std::make_shared<Orders>();
        orders->byAdded = record_orders::byAdded(records);
        orders->byRating = record_orders::byRating(records);
        orders->byTitle = record_orders::byTitle(*titles);
        if (!numbered)
            orders->numbering = std::make_shared<CategoryNumbering>(records);
        return std::shared_ptr<const Orders>(std::move(orders));
    });
}

// Returns null while no numbering is ready, and selectRows then compares id texts. The worker's
// orders can also come without a numbering, when the load's was in use as they were made.
const CategoryNumbering* ContentListModel::numberingOf(const List& records) const {
    if (loadNumbering_ && loadNumbering_->describes(records))
        return loadNumbering_.get();
    // The worker's, for a list equal to the one it numbered.
    const Orders* known = finishedOrders(records);
    return known && known->numbering ? known->numbering.get() : nullptr;
}

// Takes the result only if the job has finished, so it never blocks, and answers null for a list
// other than sortedFor_.
const ContentListModel::Orders* ContentListModel::finishedOrders(const List& records) const {
    if (!sorted_ && sorting_.isValid() && sorting_.isFinished() && records == sortedFor_)
        sorted_ = sorting_.result();
    return sorted_ && records == sortedFor_ ? sorted_.get() : nullptr;
}

// The returned reference points into sorted_ or to the static empty vector, so it must not be kept
// past the next setRecords, which may drop sorted_.
const std::vector<int>& ContentListModel::orderFor(const List& records, int order) const {
    Q_ASSERT(records == sortedFor_);
    Q_UNUSED(records);
    static const std::vector<int> none;
    // Starts the job now instead of letting the caller sit through the rest of the timer's delay
    // as well as the sort.
    if (!sorted_ && !sorting_.isValid() && sortPending_)
        startSorting(); // an order chosen before the sorting began: it is waited for
    if (!sorted_ && !sorting_.isValid())
        return none; // no list handed in yet
    if (!sorted_)
        sorted_ = sorting_.result(); // waits only when an order is chosen right after a load
    switch (order) {
    case ByAdded:
        return sorted_->byAdded;
    case ByRating:
        return sorted_->byRating;
    // In practice this is AToZ: sortKept turns ZToA into it, and selectRows returns before asking
    // for ByNumber.
    default:
        return sorted_->byTitle;
    }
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
    // The tenths are derived from progress, so both roles are reported together; otherwise a view
    // bound to only one of them would keep an old value.
    if (changed & record_marks::progressBits)
        roles.append({ProgressRole, ProgressTenthsRole});
    return roles;
}

QVariant ContentListModel::data(const QModelIndex& index, int role) const {
    // Gives the position in records(), which differs from the row as soon as a filter or an order
    // applies, and -1 for a row outside the list.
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

// These names are what QML delegates bind to, so renaming one means changing the delegates too.
// Qt::DisplayRole is answered by data but has no name here.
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
