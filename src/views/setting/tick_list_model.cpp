/*
 * Keeps the rows and the ticks apart: a row is ticked when its id is in selection_, which lists
 * ids in the order they were ticked. Each change of ticks tells the view through dataChanged and
 * other listeners through selectionChanged.
 */
#include "views/setting/tick_list_model.h"

namespace lumora {

TickListModel::TickListModel(QObject* parent) : QAbstractListModel(parent) {}

int TickListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TickListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const auto& [id, title] = rows_.at(index.row());
    switch (role) {
    case RecordIdRole:
        return id;
    case TitleRole:
        return title;
    case TickedRole:
        return selection_.contains(id);
    default:
        return {};
    }
}

QHash<int, QByteArray> TickListModel::roleNames() const {
    return {{RecordIdRole, "recordId"}, {TitleRole, "title"}, {TickedRole, "ticked"}};
}

void TickListModel::setRows(QList<std::pair<QString, QString>> rows, QStringList selection) {
    beginResetModel();
    rows_ = std::move(rows);
    selection_ = std::move(selection);
    endResetModel();
    emit countChanged();
    emit selectionChanged();
}

bool TickListModel::allTicked() const {
    // An empty list counts as not all ticked, although no row is unticked.
    if (rows_.isEmpty())
        return false;
    for (const auto& row : rows_) {
        if (!selection_.contains(row.first))
            return false;
    }
    return true;
}

void TickListModel::toggle(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    // The reference points into rows_, so changing selection_ below leaves it valid.
    const QString& id = rows_.at(row).first;
    if (selection_.contains(id))
        selection_.removeAll(id);
    else
        selection_.append(id);
    emit dataChanged(index(row), index(row), {TickedRole});
    emit selectionChanged();
}

void TickListModel::toggleAll() {
    // Decided before the loop, which changes the selection. With A, B, C and only B ticked, all
    // become ticked; a second call clears them. Removing before appending prevents duplicates.
    const bool untick = allTicked();
    for (const auto& row : rows_) {
        selection_.removeAll(row.first);
        if (!untick)
            selection_.append(row.first);
    }
    ticksChanged();
}

void TickListModel::ticksChanged() {
    // Without rows there is no valid index to report.
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1), {TickedRole});
    emit selectionChanged();
}

} // namespace lumora
