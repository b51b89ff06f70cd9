#include "catalogue_list_model.h"

#include <algorithm>

namespace lumora {

int CatalogueListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

void CatalogueListModel::setLoading(bool loading) {
    if (loading_ == loading)
        return;
    loading_ = loading;
    emit loadingChanged();
}

void CatalogueListModel::applyRows(bool sameRecords, std::vector<int> rows,
                                   const std::function<void()>& adopt) {
    if (sameRecords && rows == shown_ && marks_.size() == shown_.size()) {
        adopt();
        reportChangedMarks();
        return;
    }
    const int before = count();
    if (!sameRecords) {
        beginResetModel();
        adopt();
        shown_ = std::move(rows);
        forgetMarks();
        endResetModel();
    } else {
        replaceRows(std::move(rows));
    }
    if (count() != before)
        emit countChanged();
}

void CatalogueListModel::replaceRows(std::vector<int> rows) {
    // A filter or an order over the same records: the views keep their delegates and rebind
    // them (a reset would destroy and create every visible one, most of such a step's time).
    const int before = count();
    const int after = int(rows.size());
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        shown_.resize(size_t(after));
        endRemoveRows();
    }
    const int kept = std::min(before, after);
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        shown_ = std::move(rows);
        forgetMarks();
        endInsertRows();
    } else {
        shown_ = std::move(rows);
        forgetMarks();
    }
    if (kept > 0)
        emit dataChanged(index(0), index(kept - 1));
}

void CatalogueListModel::reportChangedMarks() {
    // Only rows a reader has seen can show an old mark.
    for (size_t row = 0; row < shown_.size(); ++row) {
        quint64& was = marks_[row];
        if (was == unreadMarks)
            continue;
        const quint64 now = marksOf(shown_[row]);
        if (now == was)
            continue;
        const quint64 bits = now ^ was;
        was = now;
        const QModelIndex index = this->index(int(row));
        emit dataChanged(index, index, rolesForMarks(bits));
    }
}

void CatalogueListModel::forgetMarks() {
    marks_.assign(shown_.size(), unreadMarks);
}

} // namespace lumora
