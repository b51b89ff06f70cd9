/*
 * Answers the view's requests for programme-guide rows. data() turns a shown row into a record
 * position, reads that record and picks one field by role; title and description go through
 * base-64 decoding on each request, so the stored record keeps the server's text.
 */
#include "program_list_model.h"

#include "models/display_text.h"
#include "repositories/util_repository.h"

namespace lumora {

namespace {

// Falls back to the text as received when decoding yields nothing, so a plain title still shows.
QString decoded(const QString& text) {
    return UtilRepository::decodeBase64(text).value_or(text);
}

} // namespace

QVariant ProgramListModel::data(const QModelIndex& index, int role) const {
    // Positions in records() differ from shown rows; a negative one means the row shows no record.
    const int at = recordIndexOf(index.row());
    if (at < 0)
        return {};
    const ProgramPtr& p = records()[at];
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(ProgramRef(p));
    case ProgramIdRole:
        return p->id;
    case Qt::DisplayRole:
    case TitleRole:
        // Only decoded here (Xtream guides send base-64), so made fit to show here.
        return displayTitle(decoded(p->title));
    case DescriptionRole:
        return displayDescription(decoded(p->description));
    case StartRole:
        return p->start;
    case StopRole:
        return p->stop;
    case HasArchiveRole:
        return p->hasArchive;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProgramListModel::roleNames() const {
    return {{RecordRole, "record"},           {ProgramIdRole, "programId"}, {TitleRole, "title"},
            {DescriptionRole, "description"}, {StartRole, "start"},         {StopRole, "stop"},
            {HasArchiveRole, "hasArchive"}};
}

} // namespace lumora
