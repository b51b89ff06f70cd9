#pragma once

#include "models/category_numbering.h"
#include "models/title_index.h"
#include "record_list_model.h"
#include "record_refs.h"
#include "shared/utils/thread_hand_off.h"

#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// Live channels of one category (or a virtual one), those whose title holds the search text,
// in the order of the "sort-channel-type" setting. "recent" lists the channels of the watched
// list, in the sorted order. A row's number is the one its playlist gives the channel
// (tvg-chno), else its position shown plus one.
class ChannelListModel : public lumora::CatalogueListModel, public RecordListModel<ChannelModel> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterChanged)
    // "a-z", "z-a"; anything else keeps the catalogue order.
    Q_PROPERTY(QString sortType READ sortType WRITE setSortType NOTIFY filterChanged)

public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        ChannelIdRole,
        TitleRole,
        IconRole,
        HasArchiveRole,
        LikedRole,
        WatchedRole,
        NumberRole,
    };
    Q_ENUM(Role)

    explicit ChannelListModel(QObject* parent = nullptr);
    ~ChannelListModel() override;
    int rowOf(const QString& id) const override { return rowOfKey(id); }

    // `numbering` is the load's numbering of these categories; without one (or for another
    // list) the categories are numbered on a worker.
    void setRecords(const ChannelList& channels, std::shared_ptr<const TitleIndex> titles = nullptr,
                    std::shared_ptr<const CategoryNumbering> numbering = nullptr);
    // The ids of the "watched-channels" list.
    void setWatchedIds(const QStringList& ids);
    QString categoryId() const { return categoryId_; }
    void setCategoryId(const QString& id);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QString sortType() const { return sortType_; }
    void setSortType(const QString& type);

    Q_INVOKABLE lumora::ChannelRef recordAt(int row) const { return ChannelRef(record(row)); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void filterChanged();

protected:
    std::vector<int> selectRows(const List& records) const override;
    quint64 marksOf(qsizetype at) const override;
    QList<int> rolesForMarks(quint64 changed) const override;

private:
    const std::vector<int>& titleOrder(const List& records) const;
    // The numbering of these records' categories: the load's, else the worker's once finished;
    // null until then.
    const CategoryNumbering* numberingOf(const List& records) const;

    std::shared_ptr<const TitleIndex> titles_;
    QSet<QString> watchedIds_;
    QString categoryId_ = QStringLiteral("all");
    QString searchText_;
    QString sortType_ = QStringLiteral("default");
    mutable List sortedFor_;
    mutable std::vector<int> byTitle_;
    List numberedFor_;
    // A record's category never changes, so a list is numbered once, on a worker, when the load
    // did not number it.
    PoolWork<std::shared_ptr<const CategoryNumbering>> numbering_;
    mutable std::shared_ptr<const CategoryNumbering> numbers_;
    std::shared_ptr<const CategoryNumbering> loadNumbering_;
};

} // namespace lumora
