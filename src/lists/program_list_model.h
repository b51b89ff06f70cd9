#pragma once

#include "record_list_model.h"
#include "record_refs.h"

#include <QtQml/qqmlregistration.h>

namespace lumora {

// Programme-guide entries as handed in, with title and description decoded from the base-64
// form Xtream servers send (the text as sent when it is not base-64).
class ProgramListModel : public lumora::CatalogueListModel, public RecordListModel<ProgramModel> {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        ProgramIdRole,
        TitleRole,
        DescriptionRole,
        StartRole,
        StopRole,
        HasArchiveRole,
    };
    Q_ENUM(Role)

    explicit ProgramListModel(QObject* parent = nullptr)
        : CatalogueListModel(parent), RecordListModel(this) {}
    int rowOf(const QString& id) const override { return rowOfKey(id); }

    void setRecords(const ProgramList& programs) { replaceRecords(programs); }
    Q_INVOKABLE lumora::ProgramRef recordAt(int row) const { return ProgramRef(record(row)); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    std::vector<int> selectRows(const List& records) const override {
        return allRows(records.size());
    }
};

} // namespace lumora
