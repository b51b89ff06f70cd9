#include "category_list_model.h"

#include "repositories/util_repository.h"
#include "shared/config/service_registry.h"
#include "virtual_category.h"

namespace lumora {

namespace {

double progressOf(const ContentModel& item) {
    return item.progress;
}
double progressOf(const ChannelModel&) {
    return 0.0;
}

} // namespace

CategoryListModel::CategoryListModel(UtilRepository* util, QObject* parent)
    : RecordListModel(parent), util_(util) {
    if (!util_ && ServiceRegistry::instance().isRegistered<UtilRepository>())
        util_ = &ServiceRegistry::instance().get<UtilRepository>();
}

void CategoryListModel::setRecords(const CategoryList& categories) {
    replaceRecords(categories);
    updateNoContent();
}

template <class Item>
void CategoryListModel::countItems(const QList<std::shared_ptr<Item>>& items) {
    Tally tally;
    tally.byCategory.reserve(256);
    tally.all = int(items.size());
    for (const auto& item : items) {
        ++tally.byCategory[item->categoryId];
        tally.liked += item->liked ? 1 : 0;
        tally.watched += item->watched ? 1 : 0;
        tally.inProgress += progressOf(*item) > 0 ? 1 : 0;
    }
    tally_ = std::move(tally);
    mapCounts();
    refresh();
}

void CategoryListModel::setItems(const ContentList& items) {
    countItems(items);
}
void CategoryListModel::setItems(const ChannelList& items) {
    countItems(items);
}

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
    return tally_.byCategory.value(categoryId, 0);
}

void CategoryListModel::mapCounts() {
    const CategoryList& categories = records();
    counts_.resize(size_t(categories.size()));
    for (qsizetype i = 0; i < categories.size(); ++i)
        counts_[size_t(i)] = itemCountOf(categories[i]->id);
}

void CategoryListModel::recordsAdopted() {
    mapCounts();
}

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
