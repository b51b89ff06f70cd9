// The catalogue list models over the stand-in server's demo catalogue, loaded by the real
// catalogue state holders: which rows each filter and order shows, marks changed in place
// reported as dataChanged of that row and those roles only, other rows over the same records as
// rows replaced in place, a new list as a reset, and the typed record references as QML reads
// them.
#include "category_list_model.h"
#include "channel_list_model.h"
#include "content_list_model.h"
#include "episod_list_model.h"
#include "program_list_model.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "season_list_model.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "support/devserver_process.h"
#include "support/qstring_printer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

// Makes the linker keep the statically linked QML plugin, which nothing else here refers to. The
// last test needs it for "import Lumora".
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

// The stand-in server serves the catalogue; no media is needed.
class ListModelsTest : public ::testing::Test {
protected:
    // One server serves the whole suite. A failed start is stored as text, and SetUp() then fails
    // each test with that message.
    static void SetUpTestSuite() {
        server_ = new test::DevServerProcess;
        if (!server_->start())
            startError_ = server_->error();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(startError_.isEmpty()) << startError_.toStdString();
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("pl"));
        AppGlobals& g = AppGlobals::instance();
        // AppGlobals is a single shared instance, so the address is set before each load instead
        // of relying on what an earlier test left. Both storages are opened first as well, since
        // the holder is built on them.
        g.xtreamApiUrl =
            server_->baseUrl() + QStringLiteral("/player_api.php?username=demo&password=demo");
        g.isM3u = false;
        load();
    }

    // Runs the event loop until the holder reports the catalogue as loaded. The ten movies are
    // checked here because the expected rows and counts in the tests are built on them. A failed
    // assertion leaves this function only, not the test that called it.
    void load() {
        catalogue.loadContents();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
        ASSERT_EQ(catalogue.state().movies.size(), 10);
    }
    // Waits for the holder to publish the second state of an event.
    void waitFor(ContentProcessStatus status) {
        // The condition is tested before any waiting, so a status that already matches ends the
        // wait at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return catalogue.state().status == status; }, 5000));
    }
    const ContentState& state() const { return catalogue.state(); }

    // Reads one role of each row as text, so numbers and flags compare as "10" or "false". The
    // reading itself matters to some tests: the models report a changed mark only for rows that
    // were read since the rows last changed.
    template <class Model> static QStringList shownIds(const Model& model, int role) {
        QStringList ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids.append(model.data(model.index(row), role).toString());
        return ids;
    }

    static inline test::DevServerProcess* server_ = nullptr;
    static inline QString startError_;

    // The order of these members is the order of construction, and each repository or holder is
    // given ones declared above it. They are destroyed in reverse, so keep a new member below what
    // it uses.
    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    PlayerRepository player{util, storage};
    ContentRepository content{storage, util};
    ContentBloc catalogue{player, storage, content};
};

// What a view that re-reads only the rows a model reports would show: the ids kept up to date
// from resets, inserted and removed rows and dataChanged ranges.
class RowMirror {
public:
    // Fills ids once and then touches it only from the model's signals. Moves and layout changes
    // are not followed, so a model that reported its changes that way would leave ids different
    // from its rows.
    RowMirror(const QAbstractItemModel& model, int role) : model_(model), role_(role) {
        auto read = [this](int row) { return model_.data(model_.index(row, 0), role_).toString(); };
        auto reset = [this, read] {
            ids.clear();
            for (int row = 0; row < model_.rowCount(); ++row)
                ids.append(read(row));
        };
        reset();
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, reset);
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this, read](const QModelIndex&, int first, int last) {
                             // Going upwards keeps the positions right: for rows 1 to 3, the id
                             // put at 1 makes room for the one at 2, and so on.
                             for (int row = first; row <= last; ++row)
                                 ids.insert(row, read(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             // last is inclusive, so removing rows 2 to 4 takes out three ids.
                             ids.remove(first, last - first + 1);
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this, read](const QModelIndex& from, const QModelIndex& to) {
                             // The reported rows must already be in ids, so a model has to
                             // announce new rows as inserted before it reports them as changed.
                             for (int row = from.row(); row <= to.row(); ++row)
                                 ids[row] = read(row);
                         });
    }
    QStringList ids;

private:
    const QAbstractItemModel& model_;
    int role_;
    // The connections end with this object. As the last member it is destroyed first, so no
    // handler can run on a mirror whose ids are already gone.
    QObject context_;
};

// The rows a dataChanged reported, with their roles.
struct Change {
    int first;
    int last;
    QList<int> roles;
};
// Gives one entry per signal, in the order sent. dataChanged carries the first index, the last
// index and the roles, which are the three arguments read here.
QList<Change> changes(const QSignalSpy& spy) {
    QList<Change> out;
    for (const QList<QVariant>& args : spy)
        out.append({args[0].toModelIndex().row(), args[1].toModelIndex().row(),
                    args[2].value<QList<int>>()});
    return out;
}

TEST_F(ListModelsTest, MovieCardsByCategorySearchAndOrder) {
    // Marks set through the holder, as the screens set them.
    catalogue.liked(ContentsType::movie, "2002", true);
    waitFor(ContentProcessStatus::LIKED);
    catalogue.watched(ContentsType::movie, "2006");
    waitFor(ContentProcessStatus::WATCHED);
    catalogue.addToContinueMovies("2010", 0.35);
    // The status is already WATCHED from the event before, so it can't show that this one is done.
    // The progress on the record can.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().movies.last()->progress > 0; }, 5000));

    ContentListModel model;
    model.setRecords(state().movies, state().movieTitles);
    // Filters and orders over the same records change the rows in place: a view that follows
    // the reported rows shows the same ids as the model.
    RowMirror view(model, ContentListModel::ContentIdRole);
    // Created after the first setRecords(), so the arrival of the list isn't counted and what is
    // left must be zero.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    struct Case {
        const char* category;
        const char* search;
        int order;
        QStringList ids;
    };
    // The cases run in order on one model, so each starts from the rows the last one left,
    // including from an empty list. Text matches anywhere in a title: "the" finds "The Signal",
    // "The Last Orbit" and also "Northern Lights Express". Sorting keeps the leading "The", which
    // is why Z to A puts 2001 before 2010 and 2003 last.
    const QList<Case> cases = {
        {"all",
         "",
         ContentListModel::ByNumber,
         {"2001", "2002", "2003", "2004", "2005", "2006", "2007", "2008", "2009", "2010"}},
        {"11", "", ContentListModel::ByNumber, {"2001", "2003", "2010"}},
        {"favorites", "", ContentListModel::ByNumber, {"2002"}},
        {"recent", "", ContentListModel::ByNumber, {"2006"}},
        {"continue-watching", "", ContentListModel::ByNumber, {"2010"}},
        {"404", "", ContentListModel::ByNumber, {}},
        {"all", "NIGHT", ContentListModel::ByNumber, {"2004", "2008"}},
        {"12", "night", ContentListModel::ByNumber, {"2004"}},
        {"all", "café", ContentListModel::ByNumber, {"2007"}},
        {"all", "zzz", ContentListModel::ByNumber, {}},
        // The demo server adds each movie later than the one before.
        {"11", "", ContentListModel::ByAdded, {"2001", "2003", "2010"}},
        {"all",
         "",
         ContentListModel::ByRating,
         {"2006", "2010", "2001", "2009", "2002", "2005", "2003", "2004", "2008", "2007"}},
        {"all",
         "",
         ContentListModel::AToZ,
         {"2006", "2009", "2002", "2008", "2003", "2007", "2005", "2010", "2001", "2004"}},
        {"all", "the", ContentListModel::ZToA, {"2001", "2010", "2003"}},
        {"11", "", ContentListModel::ZToA, {"2001", "2010", "2003"}},
    };
    for (const Case& c : cases) {
        // The three setters act one after another, so the mirror also has to follow the mixed
        // filters in between, such as a new category with the old search text.
        model.setCategoryId(c.category);
        model.setSearchText(c.search);
        model.setSortOrder(c.order);
        EXPECT_EQ(shownIds(model, ContentListModel::ContentIdRole), c.ids)
            << c.category << " / " << c.search << " / " << c.order;
        EXPECT_EQ(view.ids, c.ids) << c.category << " / " << c.search << " / " << c.order;
        EXPECT_EQ(model.count(), c.ids.size());
    }
    EXPECT_EQ(reset.size(), 0);

    model.setCategoryId("continue-watching");
    model.setSearchText({});
    model.setSortOrder(0);
    ASSERT_EQ(model.count(), 1);
    // Tenths are cut, not rounded: 0.35 gives 3.
    EXPECT_EQ(model.data(model.index(0), ContentListModel::ProgressTenthsRole).toInt(), 3);
    const ContentRef ref = model.recordAt(0);
    EXPECT_TRUE(ref.valid());
    EXPECT_EQ(ref.record, state().movies.last());
    EXPECT_EQ(model.rowOf("2010"), 0);
    // 2001 is in the record list but filtered out, and a record without a row gives -1. In the
    // same way, a row past the end gives an invalid reference instead of failing.
    EXPECT_EQ(model.rowOf("2001"), -1);
    EXPECT_FALSE(model.recordAt(5).valid());

    // Filters set before any list, as QML sets them, apply when the list arrives.
    ContentListModel early;
    early.setSortOrder(ContentListModel::AToZ);
    early.setCategoryId("11");
    EXPECT_EQ(early.count(), 0);
    early.setRecords(state().movies, state().movieTitles);
    EXPECT_EQ(shownIds(early, ContentListModel::ContentIdRole),
              QStringList({"2003", "2010", "2001"}));
}

TEST_F(ListModelsTest, MarkChangedInPlaceUpdatesThatRowOnly) {
    ContentListModel model;
    model.setRecords(state().movies, state().movieTitles);
    model.setSortOrder(ContentListModel::AToZ);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The row depends on the A to Z order set above, while recordIndexOf() turns it back into a
    // position in the holder's list. The two differ as soon as rows are sorted or filtered.
    const int row = model.rowOf("2005");
    ASSERT_GE(row, 0);

    // The holder's new lists share the records (and, until changed, the list data too).
    const ContentPtr item = state().movies[model.recordIndexOf(row)];
    struct Step {
        std::function<void()> act;
        std::function<bool()> done;
        QList<int> roles;
    };
    // The second and third steps both end in WATCHED, so the third also waits for the progress. It
    // can look at item for that because the holder changes the shared record itself.
    const QList<Step> steps = {
        {[&] { catalogue.liked(ContentsType::movie, "2005", true); },
         [&] { return state().status == ContentProcessStatus::LIKED; },
         {ContentListModel::LikedRole}},
        {[&] { catalogue.watched(ContentsType::movie, "2005"); },
         [&] { return state().status == ContentProcessStatus::WATCHED; },
         {ContentListModel::WatchedRole}},
        {[&] { catalogue.addToContinueMovies("2005", 0.5); },
         [&] { return state().status == ContentProcessStatus::WATCHED && item->progress > 0; },
         {ContentListModel::ProgressRole, ContentListModel::ProgressTenthsRole}},
    };
    for (const Step& step : steps) {
        step.act();
        ASSERT_TRUE(QTest::qWaitFor(step.done, 5000));
        // Cleared after the holder is done and before the list is handed over, so that what is
        // counted comes from setRecords() alone.
        changed.clear();
        model.setRecords(state().movies, state().movieTitles);
        const QList<Change> got = changes(changed);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].first, row);
        EXPECT_EQ(got[0].last, row);
        // The lists are compared in order, so the model must name ProgressRole before
        // ProgressTenthsRole.
        EXPECT_EQ(got[0].roles, step.roles);
        EXPECT_EQ(reset.size(), 0);
    }
    EXPECT_EQ(model.data(model.index(row), ContentListModel::ProgressTenthsRole).toInt(), 5);

    // A row no reader has seen since the rows changed has no old mark to report.
    model.setSortOrder(ContentListModel::ByNumber);
    changed.clear();
    catalogue.liked(ContentsType::movie, "2005", false);
    waitFor(ContentProcessStatus::LIKED);
    model.setRecords(state().movies, state().movieTitles);
    // Sorting changed the rows and nothing has read them since, so the unlike goes unreported even
    // though the record has changed.
    EXPECT_EQ(changed.size(), 0);
    // More than a check: this read lets the model note the mark as shown. Without it the like that
    // follows would go unreported too, and the count of one below would fail.
    EXPECT_FALSE(
        model.data(model.index(model.rowOf("2005")), ContentListModel::LikedRole).toBool());
    catalogue.liked(ContentsType::movie, "2005", true);
    waitFor(ContentProcessStatus::LIKED);
    model.setRecords(state().movies, state().movieTitles);
    ASSERT_EQ(changes(changed).size(), 1);
    EXPECT_EQ(changes(changed)[0].roles, QList<int>{ContentListModel::LikedRole});
    model.setSortOrder(ContentListModel::AToZ);

    // The same list handed in again changes nothing.
    changed.clear();
    model.setRecords(state().movies, state().movieTitles);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(reset.size(), 0);

    // Where the mark decides the rows, the rows change in place: the new favourite is a row
    // added at the end, the first row is reported again, and nothing is reset.
    model.setCategoryId("favorites");
    RowMirror view(model, ContentListModel::ContentIdRole);
    // The mirror above has already read the single favourite, so the model may report that row
    // again. The new one, 2001, comes after 2005 from A to Z and so is inserted as row 1, both
    // first and last.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    reset.clear();
    changed.clear();
    catalogue.liked(ContentsType::movie, "2001", true);
    waitFor(ContentProcessStatus::LIKED);
    model.setRecords(state().movies, state().movieTitles);
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    EXPECT_EQ(shownIds(model, ContentListModel::ContentIdRole), QStringList({"2005", "2001"}));
    EXPECT_EQ(view.ids, QStringList({"2005", "2001"}));

    // A reload brings new record objects: a reset, and no row-wise change.
    model.setCategoryId("all");
    const ContentList old = state().movies;
    // The status is still LIKED from the event above, so the wait for LOADED inside load() is for
    // this reload and not an earlier one.
    load();
    // The ids are the same after a reload but the objects are not. Without this the reset expected
    // below would prove nothing.
    ASSERT_NE(state().movies.first(), old.first());
    reset.clear();
    changed.clear();
    QSignalSpy count(&model, &CatalogueListModel::countChanged);
    model.setRecords(state().movies, state().movieTitles);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(count.size(), 0); // ten rows before and after
    // After the reset the rows must lead to the new records. A reference to an old object would
    // miss marks set from now on.
    EXPECT_EQ(model.recordAt(0).record, state().movies[model.recordIndexOf(0)]);
}

TEST_F(ListModelsTest, CategoriesLabelledCountedHiddenAndFiltered) {
    CategoryListModel model(&util);
    model.setRecords(state().movieCategories);
    model.setItems(state().movies);

    // Three virtual rows come first and the server's five categories follow in its own order. That
    // is why "Action" is row 3 further down.
    EXPECT_EQ(shownIds(model, CategoryListModel::CategoryIdRole),
              QStringList({"continue-watching", "all", "favorites", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(shownIds(model, CategoryListModel::LabelRole),
              QStringList({"Resume to Watch", "All", "Favorite", "Action", "Drama", "Comedy",
                           "Documentary", "Adult Movies"}));
    // The five server categories add up to the "all" row: 3 + 3 + 2 + 1 + 1 = 10. Nothing is liked
    // or started yet, so the other two virtual rows show 0.
    EXPECT_EQ(shownIds(model, CategoryListModel::ItemCountRole),
              QStringList({"0", "10", "0", "3", "3", "2", "1", "1"}));
    EXPECT_EQ(shownIds(model, CategoryListModel::AdultRole),
              QStringList({"false", "false", "false", "false", "false", "false", "false", "true"}));
    EXPECT_EQ(model.recordAt(3).title(), "Action");

    struct Case {
        QStringList hidden;
        const char* filter;
        QStringList ids;
        bool noContent;
    };
    // Hiding takes out the named categories and leaves the virtual rows. The text filter applies
    // to virtual rows as well: "DOC" leaves only 14. noContent() turns true when the text matches
    // no label, not when the matches are hidden.
    const QList<Case> cases = {
        {{"12", "15"}, "", {"continue-watching", "all", "favorites", "11", "13", "14"}, false},
        {{}, "DOC", {"14"}, false},
        {{"14"}, "doc", {}, false}, // all hidden: an empty list, not the no-content view
        {{}, "zzz", {}, true},
    };
    for (const Case& c : cases) {
        model.setHiddenIds(c.hidden);
        model.setFilterText(c.filter);
        EXPECT_EQ(shownIds(model, CategoryListModel::CategoryIdRole), c.ids) << c.filter;
        EXPECT_EQ(model.noContent(), c.noContent) << c.filter;
    }
    // Movie 2004, liked below, belongs to category 12. With 12 hidden, the favourites count must
    // still go from 0 to 1.
    model.setHiddenIds({"12"});
    model.setFilterText({});

    // A like changes the favourites count: that row's count only. The hidden category's items
    // still count under the virtual ones. Rows are reported once read, as a view reads them.
    shownIds(model, CategoryListModel::ItemCountRole);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    catalogue.liked(ContentsType::movie, "2004", true);
    waitFor(ContentProcessStatus::LIKED);
    model.setRecords(state().movieCategories);
    model.setItems(state().movies);
    const QList<Change> got = changes(changed);
    // Both lists are handed in again, yet one signal is expected: categories whose label and count
    // stay the same must not be reported.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].first, model.rowOf("favorites"));
    EXPECT_EQ(got[0].roles, QList<int>{CategoryListModel::ItemCountRole});
    EXPECT_EQ(model.itemCountOf("favorites"), 1);
    EXPECT_EQ(reset.size(), 0);

    // Live categories count channels.
    CategoryListModel live(&util);
    live.setRecords(state().channelCategories);
    live.setItems(state().channels);
    EXPECT_EQ(live.itemCountOf("1"), 5);
    EXPECT_EQ(live.itemCountOf("all"), 12);
    EXPECT_TRUE(live.data(live.index(live.rowOf("5")), CategoryListModel::AdultRole).toBool());
}

// The counts taken from the load's numbering of the list are those counted from its records;
// a numbering of another list (here: one record fewer) is not used for it.
TEST_F(ListModelsTest, CategoryCountsFromTheLoadsNumbering) {
    // Each call uses a new model, so counts from an earlier list can't carry over into the result.
    auto counts = [this](const ContentList& items,
                         std::shared_ptr<const CategoryNumbering> numbering) {
        CategoryListModel model(&util);
        model.setRecords(state().movieCategories);
        model.setItems(items, std::move(numbering));
        return shownIds(model, CategoryListModel::ItemCountRole);
    };
    // Makes sure the numbering fits the list. If it didn't, the model would count from the records
    // and the figures would agree without the numbering being tested.
    ASSERT_TRUE(state().movieNumbering->describes(state().movies));
    EXPECT_EQ(counts(state().movies, state().movieNumbering),
              QStringList({"0", "10", "0", "3", "3", "2", "1", "1"}));
    const ContentList fewer = state().movies.mid(1); // without 2001, an Action movie
    EXPECT_FALSE(state().movieNumbering->describes(fewer));
    // Without 2001, "all" falls from 10 to 9 and Action from 3 to 2, and the rest stay. Counts
    // taken from the numbering of the full list would still read 10 and 3.
    EXPECT_EQ(counts(fewer, state().movieNumbering),
              QStringList({"0", "9", "0", "2", "3", "2", "1", "1"}));

    CategoryListModel live(&util);
    live.setRecords(state().channelCategories);
    live.setItems(state().channels, state().channelNumbering);
    EXPECT_EQ(live.itemCountOf("1"), 5);
    EXPECT_EQ(live.itemCountOf("all"), 12);

    // The card and channel lists filter a category through the same numbering.
    ContentListModel cards;
    cards.setRecords(state().movies, state().movieTitles, state().movieNumbering);
    cards.setCategoryId("11");
    EXPECT_EQ(shownIds(cards, ContentListModel::ContentIdRole),
              QStringList({"2001", "2003", "2010"}));
    cards.setSortOrder(ContentListModel::AToZ);
    EXPECT_EQ(shownIds(cards, ContentListModel::ContentIdRole),
              QStringList({"2003", "2010", "2001"}));
    // A category that the numbering doesn't know gives no rows. It must not fall back to showing
    // the full list.
    cards.setCategoryId("404");
    EXPECT_EQ(cards.count(), 0);
    ChannelListModel channels;
    channels.setRecords(state().channels, state().channelTitles, state().channelNumbering);
    channels.setCategoryId("1");
    EXPECT_EQ(shownIds(channels, ChannelListModel::ChannelIdRole),
              QStringList({"101", "102", "103", "104", "105"}));
}

// Search result lists hold their records before the first keystroke and show nothing until
// there is text; typing then only filters, in place.
TEST_F(ListModelsTest, MatchesOnlyListsShowNothingWithoutText) {
    ContentListModel movies;
    // Set before the records arrive, so the list has no moment in which it would show them all.
    movies.setMatchesOnly(true);
    movies.setRecords(state().movies, state().movieTitles);
    ChannelListModel channels;
    channels.setMatchesOnly(true);
    channels.setRecords(state().channels, state().channelTitles);
    EXPECT_EQ(movies.count(), 0);
    EXPECT_EQ(channels.count(), 0);

    QSignalSpy reset(&movies, &QAbstractItemModel::modelReset);
    RowMirror view(movies, ContentListModel::ContentIdRole);
    struct Case {
        const char* search;
        QStringList movieIds;
        QStringList channelIds;
    };
    // The two models are searched separately: "lumora" finds four channels and no movie. The last
    // case clears the text, which has to empty both lists again.
    const QList<Case> cases = {
        {"night", {"2004", "2008"}, {"112"}},
        {"lumora", {}, {"101", "106", "108", "110"}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        movies.setSearchText(c.search);
        channels.setSearchText(c.search);
        EXPECT_EQ(shownIds(movies, ContentListModel::ContentIdRole), c.movieIds) << c.search;
        EXPECT_EQ(view.ids, c.movieIds) << c.search;
        EXPECT_EQ(shownIds(channels, ChannelListModel::ChannelIdRole), c.channelIds) << c.search;
    }
    EXPECT_EQ(reset.size(), 0);
}

// A card list given a new record list hands it to the views a step at a time for a few frames,
// then the rest at once; its count is the whole list throughout, and a filter during the reveal
// hands the views every row it keeps.
TEST_F(ListModelsTest, ANewListReachesTheViewsInSteps) {
    ContentListModel cards;
    // One row per step makes the steps visible in a list of only ten. It is set before the
    // records, since handing them in starts the reveal.
    cards.setRevealStep(1);
    RowMirror view(cards, ContentListModel::ContentIdRole);
    QList<int> rowsSeen;
    // Notes how many rows the views have been given after each insert. rowCount() grows with the
    // reveal, while count() is 10 from the start.
    QObject::connect(&cards, &QAbstractItemModel::rowsInserted, &cards,
                     [&] { rowsSeen.append(cards.rowCount()); });
    cards.setRecords(state().movies, state().movieTitles, state().movieNumbering);
    EXPECT_EQ(cards.count(), 10);
    EXPECT_EQ(view.ids.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cards.revealing(); }, 2000));
    // The first row comes with the reset, which isn't an insert. Three steps of one row then make
    // 2, 3 and 4, and the last insert brings the other six.
    EXPECT_EQ(rowsSeen, QList<int>({2, 3, 4, 10}));
    EXPECT_EQ(view.ids, shownIds(cards, ContentListModel::ContentIdRole));
    EXPECT_EQ(view.ids.size(), 10);

    // Another list, filtered before its reveal ends.
    rowsSeen.clear();
    cards.setRecords(state().movies.mid(0, 9));
    EXPECT_EQ(view.ids.size(), 1);
    // The filter ends the reveal. The mirror holds 2001 from the first step, so only 2003 is
    // inserted, and that gives the single 2 in rowsSeen. 2010 is missing because the list was cut
    // to nine.
    cards.setCategoryId("11");
    EXPECT_FALSE(cards.revealing());
    EXPECT_EQ(view.ids, QStringList({"2001", "2003"}));
    // Leaves time for a step still waiting from the stopped reveal. If one ran, it would add rows
    // the filter had dropped.
    QTest::qWait(100);
    EXPECT_EQ(view.ids, QStringList({"2001", "2003"}));
    EXPECT_EQ(rowsSeen, QList<int>({2}));
}

TEST_F(ListModelsTest, ChannelsFilteredSortedAndNumbered) {
    ChannelListModel model;
    model.setRecords(state().channels, state().channelTitles);
    model.setWatchedIds({"110", "102"});
    catalogue.liked(ContentsType::channel, "107", true);
    waitFor(ContentProcessStatus::LIKED);
    model.setRecords(state().channels, state().channelTitles);

    struct Case {
        const char* category;
        const char* search;
        const char* sort;
        QStringList ids;
    };
    const QList<Case> cases = {
        {"1", "", "default", {"101", "102", "103", "104", "105"}},
        {"1", "", "a-z", {"103", "101", "104", "105", "102"}},
        {"1", "", "z-a", {"102", "105", "104", "101", "103"}},
        {"recent", "", "default", {"102", "110"}}, // catalogue order, not watching order
        {"recent", "", "a-z", {"110", "102"}},
        {"favorites", "", "default", {"107"}},
        {"continue-watching", "", "default", {}},
        {"all", "LUMORA", "a-z", {"108", "110", "101", "106"}},
        {"4", "late", "default", {"111"}},
        {"all", "tägliche", "default", {"104"}},
    };
    for (const Case& c : cases) {
        model.setCategoryId(c.category);
        model.setSearchText(c.search);
        model.setSortType(c.sort);
        EXPECT_EQ(shownIds(model, ChannelListModel::ChannelIdRole), c.ids)
            << c.category << " / " << c.search << " / " << c.sort;
    }
    EXPECT_EQ(shownIds(model, ChannelListModel::NumberRole), QStringList({"1"}));
    // A number the playlist gives the channel (tvg-chno) is shown instead of the place.
    state().channels[3]->number = QStringLiteral("42");
    EXPECT_EQ(shownIds(model, ChannelListModel::NumberRole), QStringList({"42"}));
    state().channels[3]->number.clear();

    // Watching a channel marks its row; the "recent" rows follow the watched ids given.
    model.setCategoryId("2");
    model.setSearchText({});
    model.setSortType("default");
    shownIds(model, ChannelListModel::WatchedRole);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    catalogue.watched(ContentsType::channel, "106");
    waitFor(ContentProcessStatus::WATCHED);
    model.setRecords(state().channels, state().channelTitles);
    const QList<Change> got = changes(changed);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].first, 0);
    EXPECT_EQ(got[0].roles, QList<int>{ChannelListModel::WatchedRole});
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(model.recordAt(0).channelId(), "106");
    EXPECT_TRUE(model.recordAt(0).watched());
}

TEST_F(ListModelsTest, SeasonsEpisodesAndGuide) {
    const test::HttpReply reply = test::httpGet(server_->url(
        "/player_api.php?username=demo&password=demo&action=get_series_info&series_id=301"));
    ASSERT_EQ(reply.status, 200);
    EpisodsBloc episods{util, player, storage};
    const ContentPtr series = state().series.first();
    ASSERT_EQ(series->id, "301");
    // The holder gets the series details as parsed JSON, which is why the test fetches the reply
    // itself first.
    episods.loadEpisods(series, QJsonDocument::fromJson(reply.body).object());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return episods.state().status == EpisodsProcessStatus::LOADED; }, 5000));

    SeasonListModel seasons;
    seasons.setRecords(episods.state().seasons);
    ASSERT_EQ(seasons.count(), 2);
    EXPECT_EQ(seasons.recordAt(1).seasonNumber(), "2");
    EXPECT_EQ(seasons.rowOf("2"), 1);

    EpisodListModel model;
    model.setRecords(episods.state().episods);
    // Until a season is chosen the model shows the episodes of both seasons, three of them in
    // season 1.
    EXPECT_EQ(model.count(), 6);
    model.setSeasonNumber("1");
    EXPECT_EQ(shownIds(model, EpisodListModel::EpisodIdRole),
              QStringList({"301101", "301102", "301103"}));
    model.setSeasonNumber("2");
    const QString first = model.recordAt(0).title();
    // The upper-case title has to find its own episode, so the search ignores case. It also stays
    // within season 2, chosen above.
    model.setSearchText(first.toUpper());
    EXPECT_EQ(shownIds(model, EpisodListModel::TitleRole), QStringList({first}));
    model.setSearchText({});

    // A resume position saved in place: that row's progress roles only.
    shownIds(model, EpisodListModel::TitleRole);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The key joins the series id and the episode id with a colon. Episode 301202 is the second of
    // season 2, so row 1 is the one to change.
    episods.addToContinueEpisods("301:301202", 0.72);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return episods.state().status == EpisodsProcessStatus::WATCHED; }, 5000));
    model.setRecords(episods.state().episods);
    const QList<Change> got = changes(changed);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[0].roles,
              QList<int>({EpisodListModel::ProgressRole, EpisodListModel::ProgressTenthsRole}));
    EXPECT_EQ(model.data(model.index(1), EpisodListModel::ProgressTenthsRole).toInt(), 7);
    EXPECT_EQ(reset.size(), 0);

    // The guide, decoded from the server's base-64.
    const ProgramGuide guide = QCoro::waitFor(content.getPrograms("101"));
    // The list of programmes may be null, so that is checked before it is read.
    ASSERT_TRUE(guide.programs && !guide.programs->isEmpty());
    ProgramListModel programs;
    programs.setRecords(*guide.programs);
    ASSERT_EQ(programs.count(), guide.programs->size());
    const ProgramPtr p = guide.programs->first();
    EXPECT_EQ(programs.data(programs.index(0), ProgramListModel::TitleRole).toString(),
              *UtilRepository::decodeBase64(p->title));
    // The record keeps its title in base-64 and the model decodes it when read. This would catch a
    // title passed on as it came, even if the decoder gave back its input.
    EXPECT_NE(programs.data(programs.index(0), ProgramListModel::TitleRole).toString(), p->title);
    EXPECT_EQ(programs.recordAt(0).record, p);
}

// Delegates take the roles as required properties and hand the typed reference on.
TEST_F(ListModelsTest, QmlDelegatesReadRolesAndReferences) {
    ContentListModel model;
    model.setRecords(state().movies, state().movieTitles);
    model.setCategoryId("11");

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The delegate's required properties are filled from the model's roles of the same names. Each
    // new row adds its title and id to rowsSeen, so the text shows both what the delegates read
    // and the order they were made in.
    component.setData(R"(
        import QtQml
        import QtQml.Models
        import Lumora
        QtObject {
            property ContentListModel cards
            property contentRef chosen
            property string rowsSeen
            property Instantiator rows: Instantiator {
                model: cards
                delegate: QtObject {
                    required property contentRef record
                    required property string title
                    required property int progressTenths
                }
                onObjectAdded: (index, row) => rowsSeen += row.title + "|" + row.record.contentId + ";"
            }
            function choose(row) { chosen = cards.recordAt(row); return chosen.title }
        }
    )",
                      QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // The model is given as an initial property, so the Instantiator has it when it is set up and
    // the rows can be checked right after creation. root is declared after the engine and so is
    // destroyed before it.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{"cards", QVariant::fromValue(static_cast<QObject*>(&model))}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();

    EXPECT_EQ(root->property("rowsSeen").toString(),
              "The Signal|2001;Northern Lights Express|2003;The Last Orbit|2010;");
    QVariant title;
    // A QML function without declared types takes and returns QVariant, so the row and the title
    // have to be passed as that type for the call to be found.
    QMetaObject::invokeMethod(root.get(), "choose", Q_RETURN_ARG(QVariant, title),
                              Q_ARG(QVariant, 2));
    EXPECT_EQ(title.toString(), "The Last Orbit");
    const ContentRef chosen = root->property("chosen").value<ContentRef>();
    // The reference has gone from the model through a QML property and back, and must still lead
    // to the same record object, not to a copy.
    EXPECT_EQ(chosen.record, model.record(2));
}

} // namespace

// Guide texts are decoded only for display, and made fit to show there like any title.
TEST(ProgramTexts, DecodedTextsLoseHiddenCharacters) {
    const QString rlo(QChar(0x202E));
    QJsonObject entry{
        {"id", "1"},
        {"title", QString::fromLatin1(("Late" + rlo + "show").toUtf8().toBase64())},
        {"description", QString::fromLatin1(("Line one\nLine two" + rlo).toUtf8().toBase64())},
        {"start_timestamp", "0"},
        {"stop_timestamp", "60"}};
    ProgramListModel programs;
    programs.setRecords({std::make_shared<ProgramModel>(entry)});
    EXPECT_EQ(programs.data(programs.index(0), ProgramListModel::TitleRole).toString(), "Lateshow");
    EXPECT_EQ(programs.data(programs.index(0), ProgramListModel::DescriptionRole).toString(),
              "Line one\nLine two");
}
