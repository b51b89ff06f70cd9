#pragma once

#include "models/episod_model.h"
#include "models/season_model.h"

#include <QObject>
#include <QString>

namespace lumora {

// In a class of its own (never made) so that QML sees the statuses as one enumeration.
class episods_status : public QObject {
    Q_OBJECT
public:
    enum class EpisodsProcessStatus {
        INIT,
        LOADING,
        LOADED,
        FAILED,
        SEARCH,
        SELECTED_SEASON,
        SELECTED_EPISOD,
        LIKE,
        LIKED,
        WATCH,
        WATCHED,
    };
    Q_ENUM(EpisodsProcessStatus)
};
using EpisodsProcessStatus = episods_status::EpisodsProcessStatus;

QString episodsProcessStatusName(EpisodsProcessStatus status);

// The series being looked at: its seasons, all their episodes and the selection.
struct EpisodsState {
    EpisodsProcessStatus status = EpisodsProcessStatus::INIT;
    SeasonList seasons;
    EpisodList episods; // a season's episodes are those whose `season` is its `seasonNumber`
    QString searchTitle;
    int selectedSeasonIndex = 0;
    int selectedEpisodIndex = -1; // within the selected season's episodes

    // The selection takes no part.
    bool operator==(const EpisodsState& other) const {
        return status == other.status && seasons == other.seasons && episods == other.episods &&
               searchTitle == other.searchTitle;
    }
};

} // namespace lumora
