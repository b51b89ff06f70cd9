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
    if (sameRecords && rows == shown_ && marks_.size() == size_t(recordCount())) {
        adopt();
        reportChangedMarks();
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

void CatalogueListModel::reportChangedMarks() {
    // One pass over the records finds the changed ones (usually one); their rows are then found
    // among the shown positions without reading a record again.
    struct Changed {
        int at;
        quint64 bits;
    };
    std::vector<Changed> changed;
    const qsizetype n = recordCount();
    for (qsizetype i = 0; i < n; ++i) {
        const quint64 now = marksOf(i);
        quint64& was = marks_[size_t(i)];
        if (now != was) {
            changed.push_back({int(i), now ^ was});
            was = now;
        }
    }
    if (changed.empty())
        return;
    std::sort(changed.begin(), changed.end(),
              [](const Changed& a, const Changed& b) { return a.at < b.at; });
    for (size_t row = 0; row < shown_.size(); ++row) {
        const int at = shown_[row];
        const auto found = std::lower_bound(changed.begin(), changed.end(), at,
                                            [](const Changed& c, int v) { return c.at < v; });
        if (found == changed.end() || found->at != at)
            continue;
        const QModelIndex index = this->index(int(row));
        emit dataChanged(index, index, rolesForMarks(found->bits));
    }
}

void CatalogueListModel::snapshotMarks() {
    const qsizetype n = recordCount();
    marks_.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        marks_[size_t(i)] = marksOf(i);
}

} // namespace lumora
