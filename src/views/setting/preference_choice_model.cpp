/*
 * Serves a flat list of (label, value) text pairs to QML: setRows replaces them all at once, a
 * view reads them by role through data, and valueAt gives the value behind a row.
 */
#include "views/setting/preference_choice_model.h"

namespace lumora {

PreferenceChoiceModel::PreferenceChoiceModel(QObject* parent) : QAbstractListModel(parent) {}

int PreferenceChoiceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant PreferenceChoiceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const auto& [label, value] = rows_.at(index.row());
    switch (role) {
    case LabelRole:
        return label;
    case ValueRole:
        return value;
    default:
        return {};
    }
}

QHash<int, QByteArray> PreferenceChoiceModel::roleNames() const {
    return {{LabelRole, "label"}, {ValueRole, "value"}};
}

void PreferenceChoiceModel::setRows(QList<std::pair<QString, QString>> rows) {
    // The swap happens between the two reset calls, so attached views drop their old rows before
    // reading the new ones.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    emit countChanged();
}

QString PreferenceChoiceModel::valueAt(int row) const {
    // The range check lets a caller pass -1 for "no row".
    return row >= 0 && row < rows_.size() ? rows_.at(row).second : QString();
}

} // namespace lumora
