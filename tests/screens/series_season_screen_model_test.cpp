// The seasons screen over the stand-in's series and the real series state holder: the keys walk
// the season list and the episode list and stop at their ends, the episodes shown are the
// selected season's, Enter plays the selected episode, and every selection is the state
// holder's, so the player's episode list sees it; leaving opens the series on its first season
// next time.
#include "player_screen_fixture.h"
#include "start_model.h"
#include "views/contents/series_season_screen_model.h"

#include <QSignalSpy>

using namespace lumora;

namespace {

class SeriesSeasonScreenModelTest : public test::PlayerScreenFixture {
protected:
    // The stand-in's details of one series, given to the series state holder as the detail
    // screen gives them.
    void loadSeriesInfo(const char* id) {
        const test::HttpReply reply = test::httpGet(server_->url(
            QStringLiteral("/player_api.php?username=demo&password=demo&action=get_series_info"
                           "&series_id=%1")
                .arg(QLatin1String(id))));
        ASSERT_EQ(reply.status, 200);
        auto series = std::make_shared<ContentModel>(
            QJsonObject{{"id", QLatin1String(id)}, {"category_id", "21"}});
        episodsBloc.loadEpisods(series, QJsonDocument::fromJson(reply.body).object());
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return episodsBloc.state().status == EpisodsProcessStatus::LOADED; }, 5000));
    }
    static QStringList episodIds(SeriesSeasonScreenModel& model) {
        QStringList ids;
        for (int i = 0; i < model.episods()->count(); ++i)
            ids << model.episods()->record(i)->id;
        return ids;
    }
    // Waits for a selection the state holder publishes after its short pause.
    bool selectionIs(const SeriesSeasonScreenModel& model, int season, int episod) {
        return QTest::qWaitFor(
            [&] {
                return model.selectedSeasonIndex() == season &&
                       model.selectedEpisodIndex() == episod &&
                       episodsBloc.state().selectedSeasonIndex == season &&
                       episodsBloc.state().selectedEpisodIndex == episod;
            },
            3000);
    }
};

TEST_F(SeriesSeasonScreenModelTest, KeysWalkBothListsAndEnterPlaysTheSelectedEpisode) {
    loadSeriesInfo("301"); // two seasons of three episodes
    SeriesSeasonScreenModel model;
    ASSERT_TRUE(startModel(model));
    ASSERT_EQ(model.seasons()->count(), 2);
    QSignalSpy plays(&model, &SeriesSeasonScreenModel::playRequested);
    QSignalSpy seasonScrolls(&model, &SeriesSeasonScreenModel::seasonScrollRequested);

    const QStringList first{"301101", "301102", "301103"};
    const QStringList second{"301201", "301202", "301203"};
    const struct Step {
        const char* what;
        int key;
        bool used;
        bool seasonsActive;
        int season;
        int episod;
        QStringList shown; // the episodes listed
    } steps[] = {
        {"Left on the first season", Qt::Key_Left, true, true, 0, -1, first},
        {"Enter on a season plays nothing", Qt::Key_Return, false, true, 0, -1, first},
        {"Right: the second season's episodes", Qt::Key_Right, true, true, 1, -1, second},
        {"Down on the last season", Qt::Key_Down, true, true, 1, -1, second},
        {"Up: the first season again", Qt::Key_Up, true, true, 0, -1, first},
        {"Right", Qt::Key_Right, true, true, 1, -1, second},
        {"Tab: the episodes, none selected", Qt::Key_Tab, true, false, 1, -1, second},
        {"Left with none selected", Qt::Key_Left, true, false, 1, -1, second},
        {"Enter with none selected", Qt::Key_Return, false, false, 1, -1, second},
        {"Right: the first episode", Qt::Key_Right, true, false, 1, 0, second},
        {"Right", Qt::Key_Right, true, false, 1, 1, second},
        {"Right", Qt::Key_Right, true, false, 1, 2, second},
        {"Right on the last episode", Qt::Key_Right, true, false, 1, 2, second},
        {"Left", Qt::Key_Left, true, false, 1, 1, second},
        {"Backtab: the seasons, the episode kept", Qt::Key_Backtab, true, true, 1, 1, second},
        {"Tab: the episodes again, none selected", Qt::Key_Tab, true, false, 1, -1, second},
        {"Down", Qt::Key_Down, true, false, 1, 0, second},
        {"Escape is not the model's", Qt::Key_Escape, false, false, 1, 0, second},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(model.handleKey(s.key), s.used);
        EXPECT_EQ(model.seasonListActive(), s.seasonsActive);
        EXPECT_TRUE(selectionIs(model, s.season, s.episod))
            << model.selectedSeasonIndex() << " " << model.selectedEpisodIndex();
        EXPECT_EQ(episodIds(model), s.shown);
    }
    EXPECT_TRUE(plays.isEmpty());
    // The season list follows each move by a key, from the row before the one left.
    EXPECT_EQ(seasonScrolls.count(), 3);

    // Enter plays the selected episode: the second season's first.
    EXPECT_TRUE(model.handleKey(Qt::Key_Return));
    ASSERT_EQ(plays.count(), 1);
    EXPECT_EQ(plays.first().first().value<EpisodRef>().episodId(), "301201");
    // A screen made now (the player's list reads the same holder) shows the same selection.
    SeriesSeasonScreenModel again;
    ASSERT_TRUE(startModel(again));
    EXPECT_EQ(again.selectedSeasonIndex(), 1);
    EXPECT_EQ(again.selectedEpisodIndex(), 0);
    EXPECT_EQ(episodIds(again), second);

    // A row chosen by the pointer: a season, then an episode, which plays; a row that is not
    // there plays nothing.
    QSignalSpy rewinds(&model, &SeriesSeasonScreenModel::episodsRewound);
    model.selectSeason(0);
    EXPECT_TRUE(selectionIs(model, 0, -1));
    EXPECT_EQ(rewinds.count(), 1);
    EXPECT_EQ(episodIds(model), first);
    model.selectEpisod(7);
    EXPECT_EQ(plays.count(), 1);
    model.selectEpisod(2);
    ASSERT_EQ(plays.count(), 2);
    EXPECT_EQ(plays.last().first().value<EpisodRef>().episodId(), "301103");

    // Leaving from the second season: the series opens on its first next time.
    model.selectSeason(1);
    ASSERT_TRUE(selectionIs(model, 1, -1));
    QSignalSpy closes(&model, &SeriesSeasonScreenModel::closeRequested);
    model.goBack();
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(selectionIs(model, 0, -1));
}

// Past the third episode the list scrolls so that two rows stay above the selected one.
TEST_F(SeriesSeasonScreenModelTest, ALongSeasonScrollsWithTwoRowsAboveTheSelection) {
    loadSeriesInfo("304"); // no season list, one season of four episodes
    SeriesSeasonScreenModel model;
    ASSERT_TRUE(startModel(model));
    ASSERT_EQ(model.seasons()->count(), 1);
    ASSERT_EQ(model.episods()->count(), 4);
    QSignalSpy scrolls(&model, &SeriesSeasonScreenModel::episodScrollRequested);
    ASSERT_TRUE(model.handleKey(Qt::Key_Tab));
    const int rows[][2] = {{0, -1}, {1, -1}, {2, -1}, {3, 1}}; // selected, scrolled to
    for (const auto& [selected, top] : rows) {
        SCOPED_TRACE(selected);
        scrolls.clear();
        ASSERT_TRUE(model.handleKey(Qt::Key_Right));
        ASSERT_TRUE(selectionIs(model, 0, selected));
        if (top < 0) {
            EXPECT_TRUE(scrolls.isEmpty());
        } else {
            ASSERT_EQ(scrolls.count(), 1);
            EXPECT_EQ(scrolls.first().first().toInt(), top);
        }
    }
    // Back up from the last: the same rule.
    scrolls.clear();
    ASSERT_TRUE(model.handleKey(Qt::Key_Left));
    ASSERT_TRUE(selectionIs(model, 0, 2));
    EXPECT_TRUE(scrolls.isEmpty());
}

} // namespace
