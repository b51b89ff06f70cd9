#pragma once

#include "models/category_numbering.h"
#include "models/title_index.h"
#include "record_list_model.h"
#include "record_refs.h"
#include "shared/utils/thread_hand_off.h"

#include <QHash>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// Movie or series cards: the items of one category (or of a virtual one), those whose title
// holds the search text, in one of five orders. Searching goes through the title index of the
// catalogue state; each order is computed once per record list, so a keystroke or a category
// change is a filter and one walk over that order.
class ContentListModel : public lumora::CatalogueListModel, public RecordListModel<ContentModel> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterChanged)
    Q_PROPERTY(int sortOrder READ sortOrder WRITE setSortOrder NOTIFY filterChanged)
    Q_PROPERTY(QStringList sortLabels READ sortLabels CONSTANT)

public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        ContentIdRole,
        TitleRole,
        IconRole,
        RatingRole,
        LikedRole,
        WatchedRole,
        ProgressRole,
        ProgressTenthsRole,
    };
    Q_ENUM(Role)

    // Positions in sortLabels.
    enum SortOrder { ByNumber, ByAdded, ByRating, AToZ, ZToA };
    Q_ENUM(SortOrder)

    explicit ContentListModel(QObject* parent = nullptr);
    ~ContentListModel() override;
    int rowOf(const QString& id) const override { return rowOfKey(id); }

    // `titles` is the state's index of these records (positions follow the list); without one
    // the model builds its own. `numbering` is the load's numbering of their categories.
    void setRecords(const ContentList& items, std::shared_ptr<const TitleIndex> titles = nullptr,
                    std::shared_ptr<const CategoryNumbering> numbering = nullptr);
    // New records with the filter they are shown by, in one step: records that change come in
    // one reset, revealed a row at a time, where a filter set after them would insert every row
    // at once.
    void setRecords(const ContentList& items, const QString& categoryId, const QString& searchText,
                    std::shared_ptr<const TitleIndex> titles,
                    std::shared_ptr<const CategoryNumbering> numbering);
    QString categoryId() const { return categoryId_; }
    void setCategoryId(const QString& id);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order);
    static QStringList sortLabels();

    Q_INVOKABLE lumora::ContentRef recordAt(int row) const { return ContentRef(record(row)); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void filterChanged();

protected:
    std::vector<int> selectRows(const List& records) const override;
    quint64 marksOf(qsizetype at) const override;
    QList<int> rolesForMarks(quint64 changed) const override;

private:
    struct Orders {
        std::vector<int> byAdded;
        std::vector<int> byRating;
        std::vector<int> byTitle;
        // Each record's category as a small number, so a category filter reads no record;
        // null when the load's numbering serves.
        std::shared_ptr<const CategoryNumbering> numbering;
    };
    // Sorts a new record list by every order on a worker thread, starting a little later:
    // the first cards are made meanwhile, without a worker taking the other core.
    void sortInBackground(const List& records);
    void startSorting() const;
    const std::vector<int>& orderFor(const List& records, int order) const;
    std::vector<int> sortKept(const List& records, const std::vector<int>& kept) const;
    // The worker's result if it has finished; null otherwise (nothing waits for it).
    const Orders* finishedOrders(const List& records) const;
    // The numbering of these records' categories: the load's, else the worker's once finished;
    // null until then.
    const CategoryNumbering* numberingOf(const List& records) const;

    std::shared_ptr<const TitleIndex> titles_;
    QString categoryId_ = QStringLiteral("all");
    QString searchText_;
    int sortOrder_ = ByNumber;
    // Every record position in each order, for the list in sortedFor_; sorted on a worker
    // while the screen shows the catalogue order, so choosing an order later costs one walk.
    List sortedFor_;
    mutable PoolWork<std::shared_ptr<const Orders>> sorting_;
    mutable std::shared_ptr<const Orders> sorted_;
    mutable bool sortPending_ = false;
    std::shared_ptr<const CategoryNumbering> loadNumbering_;
};

} // namespace lumora
