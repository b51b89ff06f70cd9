/*
 * Answers a view's requests: data() turns the row into a record position, then the role picks one
 * field or the whole record; roleNames() gives QML the matching names.
 */
#include "season_list_model.h"

namespace lumora {

QVariant SeasonListModel::data(const QModelIndex& index, int role) const {
    const int at = recordIndexOf(index.row());
    // A negative position stands for no record and gives an invalid QVariant.
    if (at < 0)
        return {};
    const SeasonPtr& s = records()[at];
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(SeasonRef(s));
    case Qt::DisplayRole:
    case TitleRole:
        return s->title;
    case CoverRole:
        return s->cover;
    case SeasonNumberRole:
        return s->seasonNumber;
    default:
        return {};
    }
}

QHash<int, QByteArray> SeasonListModel::roleNames() const {
    return {{RecordRole, "record"},
            {TitleRole, "title"},
            {CoverRole, "cover"},
            {SeasonNumberRole, "seasonNumber"}};
}

} // namespace lumora
