/*
 * Exposes seasons to QML through the shared list machinery. setRecords() passes the new list to
 * replaceRecords(), which calls selectRows() and installs the resulting rows; data() and
 * recordAt() then serve them.
 */
#pragma once

#include "record_list_model.h"
#include "record_refs.h"

#include <QtQml/qqmlregistration.h>

namespace lumora {

// The seasons of the series being looked at, in display order.
class SeasonListModel : public lumora::CatalogueListModel, public RecordListModel<SeasonModel> {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { RecordRole = Qt::UserRole + 1, TitleRole, CoverRole, SeasonNumberRole };
    Q_ENUM(Role)

    explicit SeasonListModel(QObject* parent = nullptr)
        : CatalogueListModel(parent), RecordListModel(this) {}
    // The "id" here is the season number, since recordKey() uses that for seasons; with duplicates
    // the first row wins.
    int rowOf(const QString& id) const override { return rowOfKey(id); }

    void setRecords(const SeasonList& seasons) { replaceRecords(seasons); }
    Q_INVOKABLE lumora::SeasonRef recordAt(int row) const { return SeasonRef(record(row)); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    std::vector<int> selectRows(const List& records) const override {
        return allRows(records.size());
    }
};

} // namespace lumora
