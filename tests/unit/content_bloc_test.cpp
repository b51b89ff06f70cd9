/*
 * Drives a ContentBloc through its public calls and checks what comes out: the sequence of states
 * a listener receives, the events an observer sees, and the texts left in storage. The fixture
 * wires real repositories to a temporary folder and points the network at a dead address, so a
 * catalogue can only come from the seeded copy. Handlers may finish after the call returns, so the
 * tests wait for a state or let the event loop run before they compare. The last test stands apart
 * and checks on which thread a replaced catalogue is freed.
 */
#include "repositories/content_repository.h"
#include "repositories/json_text.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/bloc_observer.h"
#include "state/content_bloc.h"
#include "support/qstring_printer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace lumora;
namespace keys = lumora::storage_keys;
using S = ContentProcessStatus;

namespace {

// Nothing listens on port 1 of the loopback: every request there fails at once.
const QString deadHost = QStringLiteral("http://127.0.0.1:1");

// Keeps each event as "bloc: text", so a test can check both which events were raised and what
// their text gives away.
class EventLog : public BlocObserver {
public:
    void onEvent(const QString& bloc, const QString& text) override {
        events.append(bloc + ": " + text);
    }
    QStringList events;
};

class ContentBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("pl"));
        // This address is global to the process, so it is set for each test instead of relying on
        // what an earlier one left behind.
        AppGlobals::instance().xtreamApiUrl =
            deadHost + QStringLiteral("/player_api.php?username=u&password=p");
        BlocObserver::install(&log);
        bloc.listen([this](const ContentState& s) { received.append(s); });
    }
    // The observer is a member of the fixture, so it has to be taken out before the fixture is
    // destroyed; otherwise the installed pointer would dangle into the next test.
    void TearDown() override { BlocObserver::install(nullptr); }

    // A fresh copy of an Xtream catalogue in the playlist box: loads without the network.
    void seedCatalogue() {
        // Stamped with the current time so that the copy counts as fresh; a load that went to the
        // network would only reach the dead address.
        storage.saveStringData(keys::savedContentUpdateDate,
                               CatalogueCache::dateText(QDateTime::currentDateTime()));
        storage.saveStringData(keys::savedMovieCategories,
                               R"([{"category_id":1,"category_name":"Films"}])");
        storage.saveStringData(keys::savedSeriesCategories,
                               R"([{"category_id":2,"category_name":"Shows"}])");
        storage.saveStringData(keys::savedChannelCategories,
                               R"([{"category_id":3,"category_name":"News"}])");
        storage.saveStringData(keys::savedMovies,
                               R"([{"stream_id":12,"name":"Heat","category_id":"1"},
            {"stream_id":13,"name":"Ronin","category_id":"1"}])");
        storage.saveStringData(keys::savedSeries,
                               R"([{"series_id":"S1","name":"Lost","category_id":"2"},
            {"series_id":"S2","name":"Dark","category_id":"2"}])");
        storage.saveStringData(keys::savedChannels,
                               R"([{"stream_id":5,"name":"BBC","category_id":"3"}])");
    }

    // Brings the bloc to LOADED and then empties both recordings, so a test sees only the states
    // and events of its own calls. The assertion returns from this helper alone: if the load times
    // out, the test is marked failed but still runs on.
    void load() {
        seedCatalogue();
        bloc.loadContents();
        ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().status == S::LOADED; }, 5000));
        received.clear();
        log.events.clear();
    }

    // Reduces the received states to their statuses, so a test can compare the whole sequence and
    // notice an extra state as well as a missing one.
    QList<S> statuses() const {
        QList<S> out;
        for (const auto& s : received)
            out.append(s.status);
        return out;
    }
    // Lets pending handlers (10 ms pauses, failed requests) run to their end.
    static void settle(int ms = 100) { QTest::qWait(ms); }

    // Declared in order of dependence: each object takes references to those above it, and members
    // are constructed in this order. Moving the bloc up would hand it repositories that don't
    // exist yet.
    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    PlayerRepository player{util, storage};
    ContentRepository content{storage, util};
    ContentBloc bloc{player, storage, content};
    EventLog log;
    QList<ContentState> received;
};

} // namespace

TEST_F(ContentBlocTest, LoadsXtreamCatalogueFromItsCopy) {
    seedCatalogue();
    // Leaves a search text behind, so that the first state of the load can show that loading
    // resets it.
    bloc.searchTitle(true, "old");
    settle();
    received.clear();
    log.events.clear();
    bloc.loadContents();
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().status == S::LOADED; }, 5000));
    EXPECT_EQ(statuses(), QList<S>({S::LOADING, S::LOADED}));
    EXPECT_EQ(received[0].searchTitle, "");
    EXPECT_TRUE(received[0].movies.isEmpty());
    const ContentState& s = bloc.state();
    // One category is seeded and four are expected, because three built-in ones come first,
    // starting with "recent". The seeded one is therefore at index 3, as the channel check shows.
    EXPECT_EQ(s.movieCategories.size(), 4);
    EXPECT_EQ(s.seriesCategories[0]->id, "recent");
    EXPECT_EQ(s.channelCategories[3]->title, "News");
    EXPECT_EQ(s.movies.size(), 2);
    EXPECT_EQ(s.series.size(), 2);
    EXPECT_EQ(s.channels.size(), 1);
    EXPECT_EQ(log.events, QStringList({"ContentBloc: LoadContents(source: xtream)"}));
}

TEST_F(ContentBlocTest, FailedM3uDownloadLoadsEmptyAndNeverLogsTheAddress) {
    bloc.loadContents(deadHost + "/get.php?username=alice&password=secret");
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().status == S::LOADED; }, 5000));
    EXPECT_EQ(statuses(), QList<S>({S::LOADING, S::LOADED}));
    // A failed download still ends in LOADED, only with empty lists, and without the built-in
    // categories that the Xtream load adds.
    EXPECT_TRUE(bloc.state().movies.isEmpty() && bloc.state().channels.isEmpty() &&
                bloc.state().channelCategories.isEmpty());
    ASSERT_EQ(log.events.size(), 1);
    EXPECT_FALSE(log.events[0].contains("secret"));
}

TEST_F(ContentBlocTest, OvertakenLoadDropsItsResult) {
    bloc.loadContents(deadHost + "/a.m3u");
    bloc.clear();
    // Gives the failed request time to come back. If its result were still applied, a LOADED would
    // follow INIT.
    settle(300);
    EXPECT_EQ(statuses(), QList<S>({S::LOADING, S::INIT}));
}

TEST_F(ContentBlocTest, SearchStates) {
    load();
    bloc.searchTitle(false, "abc");
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().status == S::SEARCHED; }, 5000));
    settle();
    // Only the second search text changes, and observers still see it.
    EXPECT_EQ(statuses(), QList<S>({S::SEARCH, S::SEARCHED}));
    EXPECT_EQ(received.last().secondSearchTitle, "abc");

    received.clear();
    bloc.searchTitle(false, "a");
    bloc.searchTitle(false, "ab"); // within the first one's pause
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().secondSearchTitle == "ab"; }, 5000));
    // Waits on after the wanted text has appeared, so that a late finish of the first search would
    // show by putting "a" back.
    settle();
    EXPECT_EQ(bloc.state().secondSearchTitle, "ab");
    EXPECT_EQ(received.last().secondSearchTitle, "ab");

    bloc.searchTitle(true, "heat");
    // Selects a category and a channel, so that clearing the first search can be seen to reset
    // both to -1 while the second search text stays.
    bloc.selectChannel(true, 2);
    bloc.selectChannel(false, 4);
    settle();
    received.clear();
    bloc.clearSearch(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().searchTitle.isEmpty(); }, 5000));
    settle();
    EXPECT_EQ(statuses(), QList<S>({S::SEARCH, S::SEARCHED}));
    EXPECT_EQ(bloc.state().searchTitle, "");
    EXPECT_EQ(bloc.state().selectedChannelCategoryIndex, -1);
    EXPECT_EQ(bloc.state().selectedChannelIndex, -1);
    EXPECT_EQ(bloc.state().secondSearchTitle, "ab");

    bloc.searchTitle(true, "x");
    bloc.selectChannel(true, 1);
    settle();
    // The reverse case: clearing the second search leaves the first text and the selected category
    // alone.
    bloc.clearSearch(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().secondSearchTitle.isEmpty(); }, 5000));
    settle();
    EXPECT_EQ(bloc.state().secondSearchTitle, "");
    EXPECT_EQ(bloc.state().searchTitle, "x");
    EXPECT_EQ(bloc.state().selectedChannelCategoryIndex, 1);
}

TEST_F(ContentBlocTest, ChannelAndProgrammeSelection) {
    bloc.selectChannel(true, 3);
    bloc.selectChannel(true, 3);
    bloc.selectChannel(false, 5);
    bloc.selectChannel(false, 5);
    bloc.selectChannel(true, 4);
    settle(20);
    // Five calls give three states, since selecting the same index again reports nothing. Moving
    // from category 3 to 4 also drops the selected channel, because its index belonged to the old
    // category's list.
    EXPECT_EQ(statuses(),
              QList<S>({S::SELECTED_CATEGORY, S::SELECTED_CONTENT, S::SELECTED_CATEGORY}));
    EXPECT_EQ(received[1].selectedChannelIndex, 5);
    EXPECT_EQ(bloc.state().selectedChannelCategoryIndex, 4);
    EXPECT_EQ(bloc.state().selectedChannelIndex, -1);

    received.clear();
    const ProgramList first{std::make_shared<ProgramModel>(QJsonObject{{"description", ""}})};
    const ProgramList second{std::make_shared<ProgramModel>(QJsonObject{{"description", ""}}),
                             std::make_shared<ProgramModel>(QJsonObject{{"description", ""}})};
    bloc.updatePrograms(first);
    bloc.selectProgram(0);
    bloc.updatePrograms(second);
    bloc.updatePrograms(second);
    settle(20);
    // Selecting a programme reports two states, and an update is reported even when the list is
    // the same as before, unlike a repeated channel selection. A new list also resets the selected
    // programme to -1.
    EXPECT_EQ(statuses(), QList<S>({S::UPDATED_PROGRAMS, S::SELECT_PROGRAM, S::SELECTED_PROGRAM,
                                    S::UPDATED_PROGRAMS, S::UPDATED_PROGRAMS}));
    EXPECT_EQ(received[2].selectedProgramIndex, 0);
    ASSERT_TRUE(bloc.state().programs.has_value());
    EXPECT_EQ(bloc.state().programs->size(), 2);
    EXPECT_EQ(bloc.state().selectedProgramIndex, -1);
}

TEST_F(ContentBlocTest, LikeSetsTheWantedValueInRecordAndStore) {
    load();
    // Stored only after the load, so the record isn't marked as liked yet while the store already
    // lists it. Setting the value has to bring the two into line.
    storage.saveStringData(keys::favoriteMovies, ",12");
    const ContentPtr heat = bloc.state().movies[0];
    bloc.liked(ContentsType::movie, "12", true);
    settle(20);
    EXPECT_EQ(statuses(), QList<S>({S::LIKE, S::LIKED}));
    EXPECT_TRUE(heat->liked);
    // Already listed: a repeated set changes nothing (a toggle would have removed it).
    EXPECT_EQ(storage.getStringData(keys::favoriteMovies), ",12");
    EXPECT_EQ(received.last().movies[0], heat); // same record, changed in place

    received.clear();
    bloc.liked(ContentsType::channel, "99", true); // no such channel
    bloc.liked(ContentsType::episod, "S1-3", true);
    settle(20);
    // Neither call reaches LIKED, yet both ids are stored: the store is written even when no
    // loaded record matches.
    EXPECT_EQ(statuses(), QList<S>({S::LIKE}));
    EXPECT_EQ(storage.getStringData(keys::favoriteChannels), ",99");
    EXPECT_EQ(storage.getStringData(keys::favoriteEpisods), ",S1-3");
}

TEST_F(ContentBlocTest, WatchedAndResume) {
    load();
    bloc.watched(ContentsType::channel, "5");
    settle(20);
    EXPECT_EQ(statuses(), QList<S>({S::WATCH, S::WATCHED}));
    EXPECT_TRUE(bloc.state().channels[0]->watched);
    // Watched ids end with a comma, while the favourites above start with one; the expected texts
    // depend on that difference.
    EXPECT_EQ(storage.getStringData(keys::watchedChannels), "5,");

    received.clear();
    bloc.watched(ContentsType::program, "1"); // nothing stored, still reported
    settle(20);
    EXPECT_EQ(statuses(), QList<S>({S::WATCH, S::WATCHED}));

    received.clear();
    bloc.addToContinueMovies("13", 0.347);
    bloc.addToContinueMovies("404", 0.5);
    settle(20);
    // The second movie isn't in the catalogue, so its WATCH has no WATCHED after it, though its
    // progress is still stored.
    EXPECT_EQ(statuses(), QList<S>({S::WATCH, S::WATCHED, S::WATCH}));
    EXPECT_DOUBLE_EQ(bloc.state().movies[1]->progress, 0.347);
    // The newest entry comes first, and progress is stored with two decimals: 0.347 becomes
    // "0.35", while the record keeps the full value.
    EXPECT_EQ(storage.getStringData(keys::continueWatchMovies), "404-0.50,13-0.35,");
}

TEST_F(ContentBlocTest, ClearingHistory) {
    load();
    storage.saveStringData(keys::watchedSeries, "S1,S2,");
    // S10-6 is here to catch a match on the bare prefix: clearing S1 must remove S1-4 and S1-7 but
    // not the episode of S10.
    storage.saveStringData(keys::watchedEpisods, "S1-4,S2-5,S10-6,S1-7");
    storage.saveStringData(keys::continueWatchEpisods, "S1:4-0.50");
    storage.saveStringData(keys::favoriteSeries, ",S1");
    bloc.state().series[0]->watched = true;
    bloc.clearLocalContent(ContentsType::series, {"S1"});
    settle(20);
    EXPECT_EQ(statuses(), QList<S>({S::CLEAR, S::CLEARED}));
    EXPECT_EQ(storage.getStringData(keys::watchedSeries), "S2,");
    EXPECT_EQ(storage.getStringData(keys::watchedEpisods), "S2-5,S10-6");
    // Clearing a series' history leaves this list and the favourites untouched.
    EXPECT_EQ(storage.getStringData(keys::continueWatchEpisods), "S1:4-0.50");
    EXPECT_EQ(storage.getStringData(keys::favoriteSeries), ",S1");
    EXPECT_FALSE(bloc.state().series[0]->watched);

    storage.saveStringData(keys::watchedMovies, "12,13,");
    // For a movie, clearing covers both the watched list and the resume list, and it also sets the
    // record's progress back to 0.
    storage.saveStringData(keys::continueWatchMovies, "12-0.40,13-0.20");
    bloc.state().movies[0]->progress = 0.4;
    bloc.state().movies[0]->watched = true;
    bloc.clearLocalContent(ContentsType::movie, {"12"});
    settle(20);
    EXPECT_EQ(storage.getStringData(keys::watchedMovies), "13,");
    EXPECT_EQ(storage.getStringData(keys::continueWatchMovies), "13-0.20");
    EXPECT_EQ(bloc.state().movies[0]->progress, 0.0);
    EXPECT_FALSE(bloc.state().movies[0]->watched);

    storage.saveStringData(keys::watchedChannels, "5,");
    bloc.clearLocalContent(ContentsType::channel, {"5"});
    settle(20);
    EXPECT_EQ(storage.getStringData(keys::watchedChannels), "");
}

TEST_F(ContentBlocTest, ClearEmptiesListsAndKeepsSearch) {
    load();
    bloc.searchTitle(true, "keep");
    settle();
    received.clear();
    bloc.clear();
    settle(20);
    EXPECT_EQ(statuses(), QList<S>({S::INIT}));
    EXPECT_TRUE(bloc.state().movies.isEmpty());
    // Unlike a new load, which resets the search text, clearing keeps it.
    EXPECT_EQ(bloc.state().searchTitle, "keep");
}

// Replacing a whole catalogue frees its records on a worker thread, so the window does not wait;
// a small one is freed on the spot.
TEST(ContentStateRelease, LargeCatalogueIsFreedOffTheUiThread) {
    // BlocBase has to come first among the bases: it is constructed before Bloc, whose constructor
    // is given a reference to this object. The using line lets the test call produce directly.
    struct Holder : BlocBase, Bloc<ContentState> {
        Holder() : Bloc(*this, QStringLiteral("Holder")) {}
        using Bloc::produce;
    };
    // The two sizes sit on either side of the limit: 9999 records are freed on the calling thread,
    // 10000 on another.
    for (const int records : {9999, 10000}) {
        SCOPED_TRACE(records);
        // Atomic because the deleter may write it from a worker thread.
        std::atomic<QThread*> freedOn{nullptr};
        Holder holder;
        {
            ContentState big;
            big.status = ContentProcessStatus::LOADED;
            const QJsonObject fields{{"id", "1"}, {"category_id", "1"}};
            // Starts at 1 to leave room for the one movie below: 9999 channels and 1 movie make
            // 10000. The larger case therefore passes only if the lists are counted together.
            for (int i = 1; i < records; ++i)
                big.channels.append(std::make_shared<ChannelModel>(fields));
            // The custom deleter notes which thread drops the last reference to this record.
            big.movies.append(ContentPtr(new ContentModel(fields), [&freedOn](ContentModel* m) {
                freedOn = QThread::currentThread();
                delete m;
            }));
            // Moved, not copied, so that no second reference stays behind in this block and the
            // holder's next state decides where the records are freed.
            holder.produce(std::move(big));
        }
        holder.produce(ContentState{}); // the holder had the last references
        // Lets a worker finish before the result is read, and before the variable that the deleter
        // writes to goes out of scope.
        QThreadPool::globalInstance()->waitForDone();
        ASSERT_NE(freedOn.load(), nullptr);
        EXPECT_EQ(freedOn.load() == QThread::currentThread(), records < 10000);
    }
}
