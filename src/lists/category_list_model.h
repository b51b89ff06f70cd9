#pragma once

#include "models/category_numbering.h"
#include "record_list_model.h"
#include "record_refs.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class UtilRepository;

// The categories of one kind, as rows or tiles: the virtual ones labelled in the user's
// language, each with the number of items it holds (counted once per change of the items, in
// one pass), hidden categories left out, and the title filter of the grid layout's search.
class CategoryListModel : public lumora::CatalogueListModel, public RecordListModel<CategoryModel> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    // No category matches the title filter (hidden ones included): the screen shows its
    // no-content view then, and an empty list when every category is hidden.
    Q_PROPERTY(bool noContent READ noContent NOTIFY noContentChanged)

public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        CategoryIdRole,
        LabelRole,
        ItemCountRole,
        AdultRole,
    };
    Q_ENUM(Role)

    // Without a text service the one of the service registry is used, or the English defaults.
    explicit CategoryListModel(UtilRepository* util = nullptr, QObject* parent = nullptr);
    int rowOf(const QString& id) const override { return rowOfKey(id); }

    void setRecords(const CategoryList& categories);
    // The kind's full list; counts ignore the search text and the hidden categories. With the
    // state's numbering of that list the per-category counts read no record.
    void setItems(const ContentList& items,
                  std::shared_ptr<const CategoryNumbering> numbering = nullptr);
    void setItems(const ChannelList& items,
                  std::shared_ptr<const CategoryNumbering> numbering = nullptr);
    void setHiddenIds(const QStringList& ids);
    QString filterText() const { return filterText_; }
    void setFilterText(const QString& text);
    bool noContent() const { return noContent_; }

    Q_INVOKABLE lumora::CategoryRef recordAt(int row) const { return CategoryRef(record(row)); }
    // The label a category is shown with.
    QString labelOf(const CategoryModel& category) const;
    // Items counted for a category id (virtual ones included); 0 for an id not in the list.
    int itemCountOf(const QString& categoryId) const;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void filterTextChanged();
    void noContentChanged();

protected:
    std::vector<int> selectRows(const List& records) const override;
    void recordsAdopted() override;
    quint64 marksOf(qsizetype at) const override { return quint64(counts_[size_t(at)]); }
    QList<int> rolesForMarks(quint64) const override { return {ItemCountRole}; }

private:
    struct Tally {
        std::vector<int> perCategory; // by record position of the category
        int all = 0;
        int liked = 0;
        int watched = 0;
        int inProgress = 0;
    };
    template <class Item>
    void countItems(const QList<std::shared_ptr<Item>>& items, QList<std::shared_ptr<Item>>& held);
    template <class Item> void recount(const QList<std::shared_ptr<Item>>& items);
    void recountHeld();
    void updateNoContent();

    UtilRepository* util_;
    Tally tally_;
    std::vector<int> counts_; // by record position
    // Which category each item belongs to, kept while the items and the categories stay the
    // same lists: a mark change then recounts flags and slots without hashing an id.
    ContentList contentItems_;
    ChannelList channelItems_;
    CategoryList slotsFor_;
    QHash<QString, int> slotOf_;
    std::vector<int> itemSlots_;
    bool slotsValid_ = false;
    std::shared_ptr<const CategoryNumbering> numbering_;
    QSet<QString> hidden_;
    QString filterText_;
    bool noContent_ = true;
};

} // namespace lumora
