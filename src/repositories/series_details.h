#pragma once

#include "models/content_model.h"
#include "models/episod_model.h"
#include "models/season_model.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace lumora {

// The user's marks on episodes, keyed as the history lists keep them.
struct EpisodMarks {
    QSet<QString> favorites;
    QSet<QString> watched;
    QHash<QString, double> resume;
};

struct SeriesDetails {
    SeasonList seasons;
    EpisodList episods;
};

// Seasons and episodes of an Xtream series from its get_series_info answer, each episode with
// its marks; a season the server lists no details for is named "<seasonWord> N". Throws
// json::RecordError when the details cannot give them.
SeriesDetails seriesDetailsFrom(const ContentModel& series, const QJsonObject& details,
                                const EpisodMarks& marks, const QString& seasonWord);

} // namespace lumora
