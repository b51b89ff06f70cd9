#pragma once

#include "state/bloc.h"
#include "state/episods_event.h"
#include "state/episods_state.h"

namespace lumora {

class PlayerRepository;
class StorageRepository;
class UtilRepository;

// The series state holder: seasons and episodes of the series on screen, with their favourite,
// watched and resume marks, and the season and episode selection.
class EpisodsBloc : public lumora::BlocBase, public Bloc<EpisodsState> {
    Q_OBJECT
    Q_PROPERTY(lumora::episods_status::EpisodsProcessStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString searchTitle READ searchTitleText NOTIFY stateChanged)
    Q_PROPERTY(int selectedSeasonIndex READ selectedSeasonIndex NOTIFY stateChanged)
    Q_PROPERTY(int selectedEpisodIndex READ selectedEpisodIndex NOTIFY stateChanged)
public:
    EpisodsBloc(UtilRepository& util, PlayerRepository& player, StorageRepository& storage);

    void loadEpisods(const ContentPtr& content, const QJsonObject& details);
    Q_INVOKABLE void searchTitle(const QString& title);
    Q_INVOKABLE void clear();
    void liked(const QString& key, bool liked, ContentBloc* catalogue);
    void watched(const QString& key, ContentBloc* catalogue);
    Q_INVOKABLE void addToContinueEpisods(const QString& key, double progress);
    Q_INVOKABLE void selectEpisod(bool isSeason, int index);

    EpisodsProcessStatus status() const { return state().status; }
    QString searchTitleText() const { return state().searchTitle; }
    int selectedSeasonIndex() const { return state().selectedSeasonIndex; }
    int selectedEpisodIndex() const { return state().selectedEpisodIndex; }

    // Seasons and episodes of an Xtream series from its details; throws json::RecordError when
    // the details cannot give them.
    struct Built {
        SeasonList seasons;
        EpisodList episods;
    };
    Built buildFromDetails(const ContentModel& series, const QJsonObject& details) const;

private:
    BlocTask onLoadEpisods(LoadEpisods event);
    BlocTask onSearchEpisodsTitle(SearchEpisodsTitle event);
    BlocTask onClearEpisods(ClearEpisods event);
    BlocTask onLikedEpisod(LikedEpisod event);
    BlocTask onWatchedEpisod(WatchedEpisod event);
    BlocTask onAddToContinueEpisods(AddToContinueEpisods event);
    BlocTask onSelectEpisod(SelectEpisod event);

    // True when the series id is in the kind's series list or leads an entry of its episode list.
    bool seriesListed(const QString& seriesId, const QString& seriesKey,
                      const QString& episodKey) const;

    UtilRepository& util_;
    PlayerRepository& player_;
    StorageRepository& storage_;
};

} // namespace lumora
