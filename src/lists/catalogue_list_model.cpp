#include "catalogue_list_model.h"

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
    if (sameRecords && rows == shown_ && marks_.size() == size_t(recordCount())) {
        adopt();
        for (size_t row = 0; row < shown_.size(); ++row) {
            const size_t at = size_t(shown_[row]);
            const quint64 now = marksOf(qsizetype(at));
            if (now == marks_[at])
                continue;
            const QList<int> roles = rolesForMarks(now ^ marks_[at]);
            marks_[at] = now;
            const QModelIndex changed = index(int(row));
            emit dataChanged(changed, changed, roles);
        }
        // Records not shown keep their snapshot current too, for when they are.
        snapshotMarks();
        return;
    }
    const int before = count();
    beginResetModel();
    adopt();
    shown_ = std::move(rows);
    snapshotMarks();
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void CatalogueListModel::snapshotMarks() {
    const qsizetype n = recordCount();
    marks_.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        marks_[size_t(i)] = marksOf(i);
}

} // namespace lumora
