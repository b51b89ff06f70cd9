/*
 * Selects the episodes that pass both the season and the title filter, and answers a view's reads
 * for the selected rows. Each filter change scans the whole list again, with no title index,
 * worker or cached order to keep in step. Marks are packed per record and translated back into the
 * roles to announce.
 */
#include "episod_list_model.h"

#include "record_marks.h"

namespace lumora {

void EpisodListModel::setSeasonNumber(const QString& number) {
    // Setting the same season again neither scans nor signals.
    if (number == seasonNumber_)
        return;
    seasonNumber_ = number;
    refresh();
    emit filterChanged();
}

void EpisodListModel::setSearchText(const QString& text) {
    if (text == searchText_)
        return;
    searchText_ = text;
    refresh();
    emit filterChanged();
}

std::vector<int> EpisodListModel::selectRows(const List& records) const {
    // A series has tens of episodes, not thousands: a scan per change is enough.
    const QString needle = searchText_.toLower();
    std::vector<int> rows;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const EpisodModel& e = *records[i];
        // Seasons are compared as text, so "1" does not match "01". An empty season or search text
        // lets every episode pass.
        if (!seasonNumber_.isEmpty() && e.season != seasonNumber_)
            continue;
        if (!needle.isEmpty() && !e.title.toLower().contains(needle))
            continue;
        // Positions are added in rising order, which keeps the series' order without a sort.
        rows.push_back(int(i));
    }
    return rows;
}

quint64 EpisodListModel::marksOf(qsizetype at) const {
    const EpisodModel& e = *records()[at];
    return record_marks::pack(e.liked, e.watched, e.progress);
}

QList<int> EpisodListModel::rolesForMarks(quint64 changed) const {
    QList<int> roles;
    if (changed & record_marks::likedBit)
        roles.append(LikedRole);
    if (changed & record_marks::watchedBit)
        roles.append(WatchedRole);
    // One progress change touches two roles, since data() derives the tenths from the progress.
    if (changed & record_marks::progressBits)
        roles.append({ProgressRole, ProgressTenthsRole});
    return roles;
}

QVariant EpisodListModel::data(const QModelIndex& index, int role) const {
    const int at = recordIndexOf(index.row());
    // A row without a record gives an empty value instead of reading outside the list.
    if (at < 0)
        return {};
    const EpisodPtr& e = records()[at];
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(EpisodRef(e));
    case EpisodIdRole:
        return e->id;
    case Qt::DisplayRole:
    case TitleRole:
        return e->title;
    case IconRole:
        return e->icon;
    case SeasonRole:
        return e->season;
    case OverviewRole:
        return e->overview;
    case LikedRole:
        return e->liked;
    case WatchedRole:
        return e->watched;
    case ProgressRole:
        return e->progress;
    case ProgressTenthsRole:
        return record_marks::progressTenths(e->progress);
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodListModel::roleNames() const {
    return {{RecordRole, "record"},     {EpisodIdRole, "episodId"},
            {TitleRole, "title"},       {IconRole, "icon"},
            {SeasonRole, "season"},     {OverviewRole, "overview"},
            {LikedRole, "liked"},       {WatchedRole, "watched"},
            {ProgressRole, "progress"}, {ProgressTenthsRole, "progressTenths"}};
}

} // namespace lumora
