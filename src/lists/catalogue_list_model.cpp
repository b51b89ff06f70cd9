#include "catalogue_list_model.h"

#include <algorithm>

namespace lumora {

namespace {
// Steps of a reveal before the rest comes at once: about a screen of cards.
constexpr int revealStepsBeforeTheRest = 4;
constexpr int frameMs = 16;
} // namespace

CatalogueListModel::CatalogueListModel(QObject* parent) : QAbstractListModel(parent) {
    revealTimer_.setSingleShot(true);
    revealTimer_.setInterval(frameMs);
    connect(&revealTimer_, &QTimer::timeout, this, &CatalogueListModel::revealMore);
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(exposed_);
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
        revealTimer_.stop();
        beginResetModel();
        adopt();
        shown_ = std::move(rows);
        forgetMarks();
        exposed_ = shown_.size();
        if (revealStep_ > 0 && exposed_ > size_t(revealStep_)) {
            exposed_ = size_t(revealStep_);
            revealSteps_ = 1;
            revealTimer_.start();
        }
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
    // A reveal under way ends: the views get every row of the new ones.
    revealTimer_.stop();
    const int before = int(exposed_);
    const int after = int(rows.size());
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        shown_.resize(size_t(after));
        exposed_ = shown_.size();
        endRemoveRows();
    }
    const int kept = std::min(before, after);
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        shown_ = std::move(rows);
        forgetMarks();
        exposed_ = shown_.size();
        endInsertRows();
    } else {
        shown_ = std::move(rows);
        forgetMarks();
        exposed_ = shown_.size();
    }
    if (kept > 0)
        emit dataChanged(index(0), index(kept - 1));
}

void CatalogueListModel::revealMore() {
    const size_t total = shown_.size();
    if (exposed_ >= total)
        return;
    size_t next = total;
    if (revealSteps_ < revealStepsBeforeTheRest)
        next = std::min(total, exposed_ + size_t(revealStep_));
    ++revealSteps_;
    beginInsertRows({}, int(exposed_), int(next) - 1);
    exposed_ = next;
    endInsertRows();
    if (exposed_ < total)
        revealTimer_.start();
}

void CatalogueListModel::reportChangedMarks() {
    // Only rows a reader has seen can show an old mark; the views know of the exposed ones.
    for (size_t row = 0; row < exposed_; ++row) {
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
