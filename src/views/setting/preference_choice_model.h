#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The rows of one preference's choice page: each a label in the user's language and the value
// stored when it is chosen, in the preference table's order.
class PreferenceChoiceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole };

    explicit PreferenceChoiceModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Each row as (label, value).
    void setRows(QList<std::pair<QString, QString>> rows);
    // The value of a row; empty outside the rows.
    Q_INVOKABLE QString valueAt(int row) const;

signals:
    void countChanged();

private:
    QList<std::pair<QString, QString>> rows_;
};

} // namespace lumora
