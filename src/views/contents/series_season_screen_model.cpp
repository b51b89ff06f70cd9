/*
 * Shows a series' seasons beside the episodes of the selected one and turns clicks and keys into
 * selections. The selected indexes live in the episode state holder, not here: a choice is sent
 * there, and render() refills both lists from the state it publishes. Only the question of which
 * list the keys act on is kept in this model. Scrolling, playing and closing are requested from
 * the screen through signals.
 */
#include "views/contents/series_season_screen_model.h"

#include "state/episods_bloc.h"

#include <QPointer>
#include <QTimer>

namespace lumora {

SeriesSeasonScreenModel::SeriesSeasonScreenModel(QObject* parent) : ScreenModel(parent) {
    follow(episodsBloc(), [this](const EpisodsState& state) { render(state); });
    // Fills the lists from the state that already exists, without waiting for a change.
    render(episodsBloc().state());
}

void SeriesSeasonScreenModel::render(const EpisodsState& state) {
    seasons_.setRecords(state.seasons);
    const int index = state.selectedSeasonIndex;
    const bool named = index >= 0 && index < state.seasons.size();
    // A season index that names no season shows no episodes.
    episods_.setSeasonNumber(named ? state.seasons[index]->seasonNumber
                                   : QStringLiteral("\x01none"));
    episods_.setRecords(state.episods);
    emit selectionChanged();
}

int SeriesSeasonScreenModel::selectedSeasonIndex() const {
    return episodsBloc().state().selectedSeasonIndex;
}

int SeriesSeasonScreenModel::selectedEpisodIndex() const {
    return episodsBloc().state().selectedEpisodIndex;
}

void SeriesSeasonScreenModel::selectSeason(int index) {
    // The first argument tells the two kinds of selection apart: true selects a season, false an
    // episode.
    episodsBloc().selectEpisod(true, index);
    emit episodsRewound(300);
}

void SeriesSeasonScreenModel::selectEpisod(int index) {
    // Fetched before the selection changes, because that can refill the list through render(). A
    // row without a record does nothing.
    const EpisodPtr episod = episods_.record(index);
    if (!episod)
        return;
    episodsBloc().selectEpisod(false, index);
    emit playRequested(EpisodRef(episod));
}

void SeriesSeasonScreenModel::goBack() {
    episodsBloc().selectEpisod(true, 0);
    emit closeRequested();
}

// Keeps two rows visible above the selected one: index 5 puts row 3 at the top. Indexes up to 2
// request no scroll.
void SeriesSeasonScreenModel::episodScrollMove(int index) {
    episodsBloc().selectEpisod(false, index);
    if (index > 2)
        emit episodScrollRequested(index - 2);
}

bool SeriesSeasonScreenModel::handleKey(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        seasonListActive_ = !seasonListActive_;
        // Entering the episode list clears the episode selection, so the first Down goes from -1
        // to 0 and Enter is not used before that.
        if (!seasonListActive_)
            episodsBloc().selectEpisod(false, -1);
        emit selectionChanged();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down: {
        const int last = (seasonListActive_ ? seasons_.count() : episods_.count()) - 1;
        const int current = seasonListActive_ ? selectedSeasonIndex() : selectedEpisodIndex();
        // At the end the key still counts as used. An empty list gives last = -1 and also stops
        // here.
        if (current >= last)
            return true;
        if (seasonListActive_) {
            episodsBloc().selectEpisod(true, current + 1);
            emit episodsRewound(1);
            // Leaves one season visible above the new one: moving from 4 to 5 puts row 4 at the
            // top. Up does the same, from 4 to 3 with row 2 at the top, and stops at row 0.
            emit seasonScrollRequested(current);
        } else {
            episodScrollMove(current + 1);
        }
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Up: {
        const int current = seasonListActive_ ? selectedSeasonIndex() : selectedEpisodIndex();
        if (current <= 0)
            return true;
        if (seasonListActive_) {
            episodsBloc().selectEpisod(true, current - 1);
            emit episodsRewound(1);
            emit seasonScrollRequested(current - 2 > 0 ? current - 2 : 0);
        } else {
            episodScrollMove(current - 1);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!seasonListActive_ && selectedEpisodIndex() >= 0) {
            selectEpisod(selectedEpisodIndex());
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace lumora
