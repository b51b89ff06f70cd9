/*
 * Shows a list of categories as rows and counts the items that belong to each. A setter stores its
 * input, then brings the rows up to date, and recount turns the held items into tally_ and from
 * there into counts_, one number per category position. marksOf hands out counts_, so a changed
 * number reaches the views as ItemCountRole. slotOf_ maps a category id to its position and
 * itemSlots_ maps an item to that slot; slotsValid_ is true only while itemSlots_ fits both the
 * held items and the current categories.
 */
#include "category_list_model.h"

#include "repositories/util_repository.h"
#include "shared/config/service_registry.h"
#include "virtual_category.h"

namespace lumora {

namespace {

// One overload per item type lets the recount template serve both; channels carry no progress, so
// theirs stays at its default.
VirtualMarks virtualMarksOf(const ContentModel& item) {
    return {.liked = item.liked, .watched = item.watched, .progress = item.progress};
}
VirtualMarks virtualMarksOf(const ChannelModel& item) {
    return {.liked = item.liked, .watched = item.watched};
}

} // namespace

// The registry is asked only when no service was passed and one is registered. util_ can therefore
// stay null, and labelOf has to allow for that.
CategoryListModel::CategoryListModel(UtilRepository* util, QObject* parent)
    : CatalogueListModel(parent), RecordListModel(this), util_(util) {
    if (!util_ && ServiceRegistry::instance().isRegistered<UtilRepository>())
        util_ = &ServiceRegistry::instance().get<UtilRepository>();
}

// The no-content state is worked out from records(), so it has to follow the replacement.
void CategoryListModel::setRecords(const CategoryList& categories) {
    replaceRecords(categories);
    updateNoContent();
}

// Lists of shared pointers compare by pointer, so an equal list means the same item objects and
// the slots can stay. The recount runs even then, because liked, watched and progress can change
// inside those same objects.
template <class Item>
void CategoryListModel::countItems(const QList<std::shared_ptr<Item>>& items,
                                   QList<std::shared_ptr<Item>>& held) {
    if (!(slotsValid_ && items == held)) {
        held = items;
        slotsValid_ = false;
    }
    recount(items);
    // Comes after the recount because marksOf reads counts_; refreshing first would compare the
    // rows by their old numbers.
    refresh();
}

// Example: the categories are a virtual one for all items, then news, then kids, so slotOf_ is
// news 1, kids 2. Items in news, kids, news give itemSlots_ {1, 2, 1}, perCategory {0, 2, 1} and
// counts_ {3, 2, 1}. With a numbering that describes the items, the slots are not built here; a
// later recount without one builds them.
template <class Item> void CategoryListModel::recount(const QList<std::shared_ptr<Item>>& items) {
    const bool numbered = numbering_ && numbering_->describes(items);
    if (!numbered && !slotsValid_) {
        // Loaded catalogues share one copy of each category id among their records, so the
        // text's address finds the slot without hashing the text again.
        QHash<const void*, int> byAddress;
        itemSlots_.resize(size_t(items.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString& id = items[i]->categoryId;
            const auto known = byAddress.constFind(id.constData());
            if (known != byAddress.cend()) {
                itemSlots_[size_t(i)] = known.value();
                continue;
            }
            // An item whose category is not in the list gets slot -1: it still counts towards the
            // total and the flag tallies, but towards no category.
            const auto found = slotOf_.constFind(id);
            const int slot = found == slotOf_.cend() ? -1 : found.value();
            itemSlots_[size_t(i)] = slot;
            // The cap bounds the map when ids do not share their text. Ids past it, and empty ids,
            // are still resolved through slotOf_, only more slowly.
            if (byAddress.size() < 4096 && !id.isEmpty())
                byAddress.insert(id.constData(), slot);
        }
        slotsValid_ = true;
    }
    Tally tally;
    tally.perCategory.assign(size_t(records().size()), 0);
    tally.all = int(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The three tests are independent, so one item can add to several virtual categories as
        // well as to its own.
        const VirtualMarks marks = virtualMarksOf(*items[i]);
        tally.liked += inVirtualCategory(CategorySelector::favorites, marks) ? 1 : 0;
        tally.watched += inVirtualCategory(CategorySelector::recent, marks) ? 1 : 0;
        tally.inProgress += inVirtualCategory(CategorySelector::continueWatching, marks) ? 1 : 0;
        if (numbered)
            continue;
        if (const int slot = itemSlots_[size_t(i)]; slot >= 0)
            ++tally.perCategory[size_t(slot)];
    }
    // The numbering already knows how many items each category has, so one lookup per category
    // replaces the count per item.
    if (numbered) {
        for (auto it = slotOf_.cbegin(); it != slotOf_.cend(); ++it)
            tally.perCategory[size_t(it.value())] =
                numbering_->countOf(numbering_->numberOf(it.key()));
    }
    tally_ = std::move(tally);
    const CategoryList& categories = records();
    // Filled only after tally_ is in place, since itemCountOf reads it. The size follows the
    // categories, which is what lets marksOf and data index it by record position.
    counts_.resize(size_t(categories.size()));
    for (qsizetype i = 0; i < categories.size(); ++i)
        counts_[size_t(i)] = itemCountOf(categories[i]->id);
}

// Each setItems clears the other kind's list, so at most one of the two holds items. With both
// empty, the content branch sets the counts to zero.
void CategoryListModel::recountHeld() {
    if (!channelItems_.isEmpty())
        recount(channelItems_);
    else
        recount(contentItems_);
}

// The numbering is stored before counting because recount consults it; passing null drops an
// earlier one and goes back to slots.
void CategoryListModel::setItems(const ContentList& items,
                                 std::shared_ptr<const CategoryNumbering> numbering) {
    channelItems_.clear();
    numbering_ = std::move(numbering);
    countItems(items, contentItems_);
}

void CategoryListModel::setItems(const ChannelList& items,
                                 std::shared_ptr<const CategoryNumbering> numbering) {
    contentItems_.clear();
    numbering_ = std::move(numbering);
    countItems(items, channelItems_);
}

// Compared as sets, so another order or a repeated id is no change. The no-content state is left
// alone because it ignores hidden ids.
void CategoryListModel::setHiddenIds(const QStringList& ids) {
    QSet<QString> hidden(ids.begin(), ids.end());
    if (hidden == hidden_)
        return;
    hidden_ = std::move(hidden);
    refresh();
}

void CategoryListModel::setFilterText(const QString& text) {
    if (text == filterText_)
        return;
    filterText_ = text;
    refresh();
    updateNoContent();
    // Emitted last, so a handler already finds the rows and noContent matching the new text.
    emit filterTextChanged();
}

int CategoryListModel::itemCountOf(const QString& categoryId) const {
    switch (categorySelector(categoryId)) {
    case CategorySelector::all:
        return tally_.all;
    case CategorySelector::favorites:
        return tally_.liked;
    case CategorySelector::recent:
        return tally_.watched;
    case CategorySelector::continueWatching:
        return tally_.inProgress;
    case CategorySelector::byId:
        break;
    }
    // Virtual ids have returned above. An unknown id, or a slot past the end of the tally, counts
    // as 0 instead of reading outside the vector.
    const auto found = slotOf_.constFind(categoryId);
    if (found == slotOf_.cend() || size_t(found.value()) >= tally_.perCategory.size())
        return 0;
    return tally_.perCategory[size_t(found.value())];
}

void CategoryListModel::recordsAdopted() {
    const CategoryList& categories = records();
    if (categories != slotsFor_) {
        slotsFor_ = categories;
        slotOf_.clear();
        for (qsizetype i = 0; i < categories.size(); ++i) {
            // The first record with an id owns the slot: ids a, b, a give a 0 and b 1. The third
            // record still shows the right number, because counts are looked up by id.
            if (!isVirtualCategory(categories[i]->id) && !slotOf_.contains(categories[i]->id))
                slotOf_.insert(categories[i]->id, int(i));
        }
        // itemSlots_ holds positions in the previous category list, so it must be dropped before
        // the recount, which also resizes counts_ to the new list.
        slotsValid_ = false;
        recountHeld();
    }
    // The same categories: their counts are those of the items, recounted when the items are
    // handed in (every caller hands both).
}

// Returns positions in records, in their given order. The filter looks at the category's own
// title, not at the translated text from labelOf.
std::vector<int> CategoryListModel::selectRows(const List& records) const {
    const QString needle = filterText_.toLower();
    std::vector<int> rows;
    rows.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const CategoryModel& c = *records[i];
        if (!needle.isEmpty() && !c.title.toLower().contains(needle))
            continue;
        if (hidden_.contains(c.id))
            continue;
        rows.push_back(int(i));
    }
    return rows;
}

void CategoryListModel::updateNoContent() {
    const QString needle = filterText_.toLower();
    // Starting from true makes an empty category list count as no content, even with no filter
    // text.
    bool none = true;
    for (const CategoryPtr& c : records()) {
        if (needle.isEmpty() || c->title.toLower().contains(needle)) {
            none = false;
            break;
        }
    }
    if (none == noContent_)
        return;
    noContent_ = none;
    emit noContentChanged();
}

// Virtual categories take their text from the service by key, or the English fallback when util_
// is null; other categories show their own title.
QString CategoryListModel::labelOf(const CategoryModel& category) const {
    auto text = [this](const char* key, const char* fallback) {
        const QString k = QString::fromLatin1(key);
        const QString d = QString::fromLatin1(fallback);
        return util_ ? util_->getText(k, d) : d;
    };
    switch (categorySelector(category.id)) {
    case CategorySelector::all:
        return text("all", "All");
    case CategorySelector::recent:
        return text("recently_viewed", "Recently Viewed");
    case CategorySelector::continueWatching:
        return text("resume_to_watch", "Resume to Watch");
    case CategorySelector::favorites:
        return text("favorite", "Favorite");
    case CategorySelector::byId:
        break;
    }
    return category.title;
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    // From here on the record position is used, not the row: with the first two categories hidden,
    // row 0 reads records()[2] and counts_[2].
    const int at = recordIndexOf(index.row());
    if (at < 0)
        return {};
    const CategoryPtr& c = records()[at];
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(CategoryRef(c));
    case CategoryIdRole:
        return c->id;
    case Qt::DisplayRole:
    case LabelRole:
        return labelOf(*c);
    case ItemCountRole:
        return counts_[size_t(at)];
    case AdultRole:
        return !isVirtualCategory(c->id) && UtilRepository::isAdult(c->title);
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const {
    return {{RecordRole, "record"},
            {CategoryIdRole, "categoryId"},
            {LabelRole, "label"},
            {ItemCountRole, "itemCount"},
            {AdultRole, "adult"}};
}

} // namespace lumora
