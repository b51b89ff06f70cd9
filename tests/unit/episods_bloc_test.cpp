/*
 * Drives the episode bloc against real storage in a temporary folder and checks three results: the
 * states it delivers, the strings it stores and the events an observer sees. The fixture opens the
 * stores, installs the observer and collects delivered states; a test then calls the bloc, lets
 * the event loop run and compares. Some states arrive inside the call and others after a pause, so
 * the tests wait before they check. Watching or liking an episode can also reach its series
 * through the content bloc, which works on the same storage.
 */
#include "repositories/content_repository.h"
#include "repositories/m3u_parser.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/bloc_observer.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "support/qstring_printer.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace lumora;
namespace keys = lumora::storage_keys;
using S = EpisodsProcessStatus;

namespace {

// Puts the events of all blocs into one list in the order they happen, so a test can check that an
// event of one bloc falls between two of another.
class EventLog : public BlocObserver {
public:
    void onEvent(const QString& bloc, const QString& text) override {
        events.append(bloc + ": " + text);
    }
    QStringList events;
};

// Text that isn't valid JSON gives an empty object, which the bloc treats as bad details. A typo
// in a test's literal therefore shows up as a failed load.
QJsonObject details(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

ContentPtr seriesRecord(const QString& id, const QString& title, const QString& icon) {
    return std::make_shared<ContentModel>(
        QJsonObject{{"id", id}, {"category_id", "1"}, {"title", title}, {"icon", icon}});
}

// "Lost": the server lists season 2 only; episodes come for seasons 1 and 2.
const char* lostObjectForm = R"({
  "seasons": [{"season_number": 2, "name": "Second", "cover": "http://i/s2.jpg"}],
  "episodes": {
    "2": [{"id": "21", "episode_num": 1, "title": "Two One", "season": 2, "container_extension": "mkv"}],
    "1": [{"id": "11", "episode_num": 1, "title": "", "season": 1,
           "info": {"movie_image": "http://i/e11.jpg", "overview": "Crash"}},
          {"id": "12", "episode_num": 4, "season": "2"}]
  }})";
// The same three episodes as lists within a list, with no keys to name the seasons. One test
// expects the same state from both forms, so a change to one needs the same change in the other.
const char* lostListForm = R"({
  "seasons": [{"season_number": 2, "name": "Second", "cover": "http://i/s2.jpg"}],
  "episodes": [
    [{"id": "11", "episode_num": 1, "title": "", "season": 1,
      "info": {"movie_image": "http://i/e11.jpg", "overview": "Crash"}},
     {"id": "12", "episode_num": 4, "season": "2"}],
    [{"id": "21", "episode_num": 1, "title": "Two One", "season": 2, "container_extension": "mkv"}]
  ]})";

// Each test gets its own folder, stores and blocs, so nothing stored by one test is seen by the
// next. The observer and the M3U flag are shared by the whole process and are set and reset by
// hand.
class EpisodsBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Members are built before SetUp runs, so the blocs already exist when the two stores are
        // opened here.
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("pl"));
        AppGlobals::instance().isM3u = false;
        BlocObserver::install(&log);
        bloc.listen([this](const EpisodsState& s) { received.append(s); });
    }
    void TearDown() override {
        // The observer is a member of the fixture and is destroyed after TearDown. It has to be
        // uninstalled first, or the process would keep a pointer to a dead object.
        BlocObserver::install(nullptr);
        AppGlobals::instance().isM3u = false;
    }

    // Keeps order and repeats, so a comparison also fails on a state that is missing or delivered
    // twice.
    QList<S> statuses() const {
        QList<S> out;
        for (const auto& s : received)
            out.append(s.status);
        return out;
    }
    // Runs the event loop for the given time, which lets timers and queued work go on. A plain
    // sleep would hold them up.
    static void settle(int ms = 60) { QTest::qWait(ms); }
    // Series 55 "Lost" with episodes 7 and 8 in one season, loaded.
    void loadLostWithTwoEpisodes() {
        // The order matters to the callers: episods[0] has the key 55-7 and episods[1] the key
        // 55-8, the series id standing before the dash.
        bloc.loadEpisods(
            seriesRecord("55", "Lost", ""),
            details(R"({"seasons": [], "episodes": {"1": [{"id": "7"}, {"id": "8"}]}})"));
        settle(5);
    }

    // The order of these members is the order of construction. Each takes references to ones above
    // it, and they are destroyed in reverse, so no bloc outlives the storage it uses.
    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    PlayerRepository player{util, storage};
    ContentRepository content{storage, util};
    ContentBloc catalogue{player, storage, content};
    EpisodsBloc bloc{util, player, storage};
    EventLog log;
    QList<EpisodsState> received;
};

} // namespace

TEST_F(EpisodsBlocTest, BuildsSeasonsFromBothDetailForms) {
    const ContentPtr lost = seriesRecord("55", "Lost", "http://i/lost.jpg");
    // The marks are stored before the load, which copies them into the episode records. Each kind
    // has its own form: likes have a leading comma, watched keys a trailing one, and progress puts
    // a colon between the ids and the value after the dash.
    storage.saveStringData(keys::favoriteEpisods, ",55-12");
    storage.saveStringData(keys::watchedEpisods, "55-11,");
    // Episode id 2 is the beginning of id 21. Episode 21 must get 0.50 and not the 0.90 of the
    // shorter key, so the ids have to be matched whole.
    storage.saveStringData(keys::continueWatchEpisods, "55:21-0.50,55:2-0.90");
    for (const char* form : {lostObjectForm, lostListForm}) {
        received.clear();
        bloc.loadEpisods(lost, details(form));
        settle(5);
        EXPECT_EQ(statuses(), QList<S>({S::LOADING, S::LOADED})) << form;
        const EpisodsState& s = bloc.state();
        ASSERT_EQ(s.seasons.size(), 2);
        // The server didn't list season 1, so it gets a title made from its number and the cover
        // of the series. Season 2 keeps the name it was sent with.
        EXPECT_EQ(s.seasons[0]->title, "Season 1");
        EXPECT_EQ(s.seasons[0]->seasonNumber, "1");
        EXPECT_EQ(s.seasons[0]->cover, "http://i/lost.jpg");
        EXPECT_EQ(s.seasons[1]->title, "Second");
        ASSERT_EQ(s.episods.size(), 3);
        const EpisodModel& e11 = *s.episods[0];
        // An empty or absent title is replaced by the series title and the episode number: number
        // 1 gives Lost-1, and number 4 below gives Lost-4.
        EXPECT_EQ(e11.title, "Lost-1");
        EXPECT_EQ(e11.icon, "http://i/e11.jpg");
        EXPECT_EQ(e11.overview, "Crash");
        EXPECT_EQ(e11.seriesId, "55");
        EXPECT_TRUE(e11.watched);
        EXPECT_FALSE(e11.liked);
        const EpisodModel& e12 = *s.episods[1];
        EXPECT_EQ(e12.title, "Lost-4");
        EXPECT_EQ(e12.icon, "http://i/s2.jpg"); // its "season" is text and names season 2
        EXPECT_EQ(e12.season, "2");
        EXPECT_TRUE(e12.liked);
        // Episodes follow their seasons in number order, so 21 comes last although the object form
        // writes season 2 first.
        const EpisodModel& e21 = *s.episods[2];
        EXPECT_EQ(e21.icon, "http://i/lost.jpg"); // a numeric "season" names no season
        EXPECT_EQ(e21.extension, "mkv");
        EXPECT_DOUBLE_EQ(e21.progress, 0.5);
    }
}

TEST_F(EpisodsBlocTest, SeasonsInNumericOrder) {
    const ContentPtr show = seriesRecord("9", "Show", "");
    // QJsonObject hands out its keys sorted as text, here 1, 10, 2. The expected order only comes
    // about if the seasons are sorted by their numeric value.
    bloc.loadEpisods(show, details(R"({"seasons": [], "episodes": {
        "10": [{"id": "a"}], "2": [{"id": "b"}], "1": [{"id": "c"}]}})"));
    settle(5);
    QStringList numbers;
    for (const auto& s : bloc.state().seasons)
        numbers.append(s->seasonNumber);
    EXPECT_EQ(numbers, QStringList({"1", "2", "10"}));
}

TEST_F(EpisodsBlocTest, BadDetailsFail) {
    const ContentPtr show = seriesRecord("9", "Show", "");
    // In turn: nothing at all, no seasons, seasons that are not a list, a season key that isn't a
    // number, an empty inner list, a title of the wrong type, and episodes given as text.
    const char* bad[] = {
        "{}",
        R"({"episodes": {"1": [{"id": "a"}]}})",
        R"({"seasons": {}, "episodes": {}})",
        R"({"seasons": [], "episodes": {"x": [{"id": "a"}]}})",
        R"({"seasons": [], "episodes": [[]]})",
        R"({"seasons": [], "episodes": {"1": [{"id": "a", "title": true}]}})",
        R"({"seasons": [], "episodes": "none"})",
    };
    for (const char* json : bad) {
        received.clear();
        bloc.loadEpisods(show, details(json));
        settle(5);
        EXPECT_EQ(statuses(), QList<S>({S::LOADING, S::FAILED})) << json;
        // Nothing is kept of a failed load, not even where part of the details could be read.
        EXPECT_TRUE(bloc.state().seasons.isEmpty());
    }
}

TEST_F(EpisodsBlocTest, M3uSeriesCarriesItsOwnSeasons) {
    AppGlobals::instance().isM3u = true;
    const QString text =
        QStringLiteral("#EXTINF:-1 tvg-name=\"Show A S01 E01\",x\nhttp://x/series/1.mp4\n"
                       "#EXTINF:-1 tvg-name=\"Show A S02 E01\",x\nhttp://x/series/2.mp4\n");
    // The parse result is a temporary. The shared pointer copied out of it keeps the series record
    // alive for the rest of the test.
    const ContentPtr show = parseM3uText(text, {}).catalogue.series[0];
    // Empty details would fail for a server list. With the M3U flag set, the seasons and episodes
    // come from the record itself.
    bloc.loadEpisods(show, {});
    settle(5);
    EXPECT_EQ(bloc.state().status, S::LOADED);
    EXPECT_EQ(bloc.state().seasons, *show->seasons);
    EXPECT_EQ(bloc.state().episods, *show->episods);

    // A record that brings no seasons of its own still loads, with an empty list, and doesn't
    // count as failed.
    bloc.loadEpisods(seriesRecord("m", "A movie", ""), {});
    settle(5);
    EXPECT_EQ(bloc.state().status, S::LOADED);
    EXPECT_TRUE(bloc.state().seasons.isEmpty());
}

TEST_F(EpisodsBlocTest, FirstWatchedEpisodeRecordsTheSeries) {
    loadLostWithTwoEpisodes();
    // Drops what the load left behind, so the lists compared below hold only what the two calls
    // caused.
    log.events.clear();
    received.clear();
    bloc.watched("55-7", &catalogue);
    settle(20);
    bloc.watched("55-8", &catalogue);
    settle(20);
    // The first episode also marks the series as watched, between the two episode events. The
    // second belongs to the same series and raises no further series event.
    EXPECT_EQ(log.events, QStringList({"EpisodsBloc: WatchedEpisod(key: 55-7)",
                                       "ContentBloc: WatchedContent(contentType: series, id: 55)",
                                       "EpisodsBloc: WatchedEpisod(key: 55-8)"}));
    // The newest watched key goes to the front.
    EXPECT_EQ(storage.getStringData(keys::watchedEpisods), "55-8,55-7,");
    EXPECT_EQ(storage.getStringData(keys::watchedSeries), "55,");
    EXPECT_EQ(statuses(), QList<S>({S::WATCH, S::WATCHED, S::WATCH, S::WATCHED}));
    EXPECT_TRUE(bloc.state().episods[0]->watched);
    EXPECT_TRUE(bloc.state().episods[1]->watched);
}

TEST_F(EpisodsBlocTest, FirstLikedEpisodeLikesTheSeries) {
    loadLostWithTwoEpisodes();
    bloc.liked("55-7", true, &catalogue);
    settle(20);
    bloc.liked("55-8", true, &catalogue);
    settle(20);
    bloc.liked("55-7", false, &catalogue);
    settle(20);
    // Taking back the like of one episode leaves the series a favourite. The episode store goes
    // from both keys to ,55-8 alone.
    EXPECT_EQ(storage.getStringData(keys::favoriteSeries), ",55");
    EXPECT_EQ(storage.getStringData(keys::favoriteEpisods), ",55-8");
    EXPECT_FALSE(bloc.state().episods[0]->liked);
    EXPECT_TRUE(bloc.state().episods[1]->liked);

    // The progress key joins the ids with a colon where likes and watched marks use a dash. The
    // record in the loaded state is updated too, without a new load.
    bloc.addToContinueEpisods("55:8", 0.25);
    settle(20);
    EXPECT_DOUBLE_EQ(bloc.state().episods[1]->progress, 0.25);
    EXPECT_EQ(storage.getStringData(keys::continueWatchEpisods), "55:8-0.25,");
}

// The store and the record take the value asked for: a repeated like (a double click) keeps the
// episode liked; an un-like of an episode never liked adds nothing.
TEST_F(EpisodsBlocTest, EpisodeLikeSetsTheWantedValue) {
    loadLostWithTwoEpisodes();
    bloc.liked("55-7", true, &catalogue);
    settle(20);
    bloc.liked("55-7", true, &catalogue);
    settle(20);
    // Flipping the like on each call would leave the store empty here, and appending blindly would
    // leave the key in it twice.
    EXPECT_EQ(storage.getStringData(keys::favoriteEpisods), ",55-7");
    EXPECT_TRUE(bloc.state().episods[0]->liked);

    // Un-liking an episode that was never liked adds nothing.
    bloc.liked("55-8", false, &catalogue);
    settle(20);
    EXPECT_EQ(storage.getStringData(keys::favoriteEpisods), ",55-7");
    EXPECT_FALSE(bloc.state().episods[1]->liked);
}

// A holder destroyed while a handler waits in its pause: the handler ends with it and never
// touches the freed holder (under ASan an access would abort the program).
TEST_F(EpisodsBlocTest, HandlerEndsWithItsHolder) {
    // A holder of its own, apart from the fixture's, so that the test can choose the moment it is
    // destroyed.
    auto doomed = std::make_unique<EpisodsBloc>(util, player, storage);
    int delivered = 0;
    doomed->listen([&delivered](const EpisodsState&) { ++delivered; });
    doomed->selectEpisod(false, 3);
    doomed->selectEpisod(true, 2);
    ASSERT_EQ(delivered, 1); // the SELECTED_EPISOD before the pause
    doomed.reset();
    // The event loop runs on after the holder is gone, which gives a leftover timer or handler the
    // chance to fire and be noticed.
    settle(40);
    EXPECT_EQ(delivered, 1);
}

TEST_F(EpisodsBlocTest, Selection) {
    bloc.selectEpisod(false, 3);
    settle(30);
    bloc.selectEpisod(false, 5);
    settle(30);
    bloc.selectEpisod(false, 5);
    settle(30);
    // Observers see both selections although the second equals the first under the rule.
    ASSERT_EQ(statuses(), QList<S>({S::SELECTED_EPISOD, S::SELECTED_EPISOD, S::SELECTED_EPISOD}));
    // The expected indexes trail the calls: after calls for 3, 5 and 5, the second delivered state
    // holds 3 and the third holds 5.
    EXPECT_EQ(received[1].selectedEpisodIndex, 3);
    EXPECT_EQ(received[2].selectedEpisodIndex, 5);

    // A season is chosen after a short pause: wait for its state, not for a fixed time.
    received.clear();
    bloc.selectEpisod(true, 2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !received.isEmpty(); }, 5000));
    // Waits a little longer after the first state, so that an unwanted second one would show in
    // the comparison.
    settle(30);
    EXPECT_EQ(statuses(), QList<S>({S::SELECTED_SEASON}));
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 2);
    // Choosing a season drops the chosen episode, and -1 stands for none.
    EXPECT_EQ(bloc.state().selectedEpisodIndex, -1);

    received.clear();
    bloc.selectEpisod(true, 0);
    bloc.selectEpisod(true, 1); // within the first one's pause
    // Waits for the season itself and not just for any state, since one for season 0 may come
    // first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().selectedSeasonIndex == 1; }, 5000));
    // If season 0 were applied late, it would arrive during this wait and break the two checks
    // after it. The later call has to win.
    settle(30);
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 1);
    EXPECT_EQ(received.last().selectedSeasonIndex, 1);

    bloc.searchTitle("pilot");
    bloc.clear();
    EXPECT_EQ(bloc.state().status, S::INIT);
    EXPECT_EQ(bloc.state().searchTitle, "");
    EXPECT_EQ(bloc.state().selectedSeasonIndex, 1); // the selection survives a clear
}
