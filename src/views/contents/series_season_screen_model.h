#pragma once

#include "lists/episod_list_model.h"
#include "lists/season_list_model.h"
#include "views/screen/screen_model.h"

#include <QtQml/qqmlregistration.h>

namespace lumora {

struct EpisodsState;

// The seasons of one series beside the episodes of the selected season, all read from the
// series state holder; every selection goes back to it, so the player's episode list sees the
// same season and episode.
class SeriesSeasonScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::SeasonListModel* seasons READ seasons CONSTANT)
    Q_PROPERTY(lumora::EpisodListModel* episods READ episods CONSTANT)
    Q_PROPERTY(int selectedSeasonIndex READ selectedSeasonIndex NOTIFY selectionChanged)
    Q_PROPERTY(int selectedEpisodIndex READ selectedEpisodIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool seasonListActive READ seasonListActive NOTIFY selectionChanged)

public:
    explicit SeriesSeasonScreenModel(QObject* parent = nullptr);

    SeasonListModel* seasons() { return &seasons_; }
    EpisodListModel* episods() { return &episods_; }
    int selectedSeasonIndex() const;
    int selectedEpisodIndex() const;
    bool seasonListActive() const { return seasonListActive_; }

    // A season row was chosen: it becomes the selected season.
    Q_INVOKABLE void selectSeason(int index);
    // An episode row was chosen: it is selected and the player opens on it.
    Q_INVOKABLE void selectEpisod(int index);
    // Leaving: the series opens on its first season next time.
    Q_INVOKABLE void goBack();
    // Tab, Left, Right and Enter; true when the key was used.
    Q_INVOKABLE bool handleKey(int key);

signals:
    void selectionChanged();
    void episodsRewound(int milliseconds);
    // The season list shows `row` at its top.
    void seasonScrollRequested(int row);
    // The episode list shows `row` at its top.
    void episodScrollRequested(int row);
    void playRequested(lumora::EpisodRef episod);
    void closeRequested();

private:
    void render(const EpisodsState& state);
    void episodScrollMove(int index);

    SeasonListModel seasons_;
    EpisodListModel episods_;
    bool seasonListActive_ = true;
};

} // namespace lumora
