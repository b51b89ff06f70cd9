// The contents browser over the app's real start-up and the stand-in's catalogue: it owns the
// model of the section it shows (movies and series share one, live TV has its own, the one that
// goes is let go), hands it the layout read once from the store and the section's own
// "category chosen" flag, and Back steps out of a chosen category in the grid layout before it
// leaves; leaving clears the search text and the live selection; the entries a load could not
// list are told once per load.
#include "app_fixture.h"
#include "repositories/storage_keys.h"
#include "repositories/util_repository.h"
#include "views/channels/channels_screen_model.h"
#include "views/contents/content_screen_model.h"
#include "views/contents_screen_model.h"

#include <QPointer>
#include <QSignalSpy>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace {

class ContentsScreenModelTest : public test::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!HasFatalFailure())
            startUp();
    }
    void setLayout(const QString& mode) {
        storage().saveCoreData(storage_keys::contentCategoryViewMode, mode);
    }
    // The flags the shown section was given.
    static bool sectionGrid(const ContentsScreenModel& browser) {
        return browser.live() ? browser.live()->gridLayout() : browser.contents()->gridLayout();
    }
    static bool sectionChosen(const ContentsScreenModel& browser) {
        return browser.live() ? browser.live()->categoryChosen()
                              : browser.contents()->categoryChosen();
    }
};

TEST_F(ContentsScreenModelTest, TheShownSectionHasItsModelAndTheOneThatGoesIsLetGo) {
    ContentsScreenModel browser;
    browser.setContentType(ContentsType::series);
    EXPECT_EQ(browser.contents(), nullptr); // made when the browser starts
    ASSERT_TRUE(startModel(browser));
    QPointer<ContentScreenModel> grid = browser.contents();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->contentType(), ContentsType::series);
    EXPECT_EQ(browser.live(), nullptr);

    // Movies and series share the grid's model.
    QSignalSpy contentsChanges(&browser, &ContentsScreenModel::contentsChanged);
    browser.setContentType(ContentsType::movie);
    EXPECT_EQ(browser.contents(), grid.data());
    EXPECT_EQ(grid->contentType(), ContentsType::movie);
    EXPECT_TRUE(contentsChanges.isEmpty());

    // Live TV: its own model; the grid's goes once the views had their turn.
    QSignalSpy liveChanges(&browser, &ContentsScreenModel::liveChanged);
    browser.setContentType(ContentsType::channel);
    QPointer<ChannelsScreenModel> live = browser.live();
    ASSERT_TRUE(live);
    EXPECT_EQ(liveChanges.count(), 1);
    EXPECT_EQ(browser.contents(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.isNull(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->channels()->count() > 0; }, 10000));

    // Back to movies: a new grid model, the live one let go with its player.
    browser.setContentType(ContentsType::movie);
    ASSERT_TRUE(browser.contents());
    EXPECT_EQ(browser.contents()->contentType(), ContentsType::movie);
    EXPECT_EQ(browser.live(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return live.isNull(); }, 3000));
}

TEST_F(ContentsScreenModelTest, EachSectionKeepsItsChosenFlagAndBackStepsOutOfIt) {
    const struct {
        const char* what;
        const char* stored; // the layout in the store
        bool fromSearch;
        bool grid;      // the browser's layout, as its sections get it
        bool backShown; // the top bar's back button
        bool backStaysInAChosenCategory;
    } cases[] = {
        {"grid", "grid", false, true, true, true},
        {"list", "list", false, false, false, false},
        {"nothing stored: list", "", false, false, false, false},
        {"grid, opened from search", "grid", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setLayout(QString::fromUtf8(c.stored));
        ContentsScreenModel browser;
        browser.setFromSearch(c.fromSearch);
        ASSERT_TRUE(startModel(browser));
        // Read once: a change in the store does not reach a browser already open.
        setLayout(c.grid ? "list" : "grid");
        EXPECT_EQ(browser.gridLayout(), c.grid);
        EXPECT_EQ(browser.backShown(), c.backShown);
        EXPECT_EQ(sectionGrid(browser), c.grid);
        EXPECT_FALSE(browser.categoryChosen());

        // The grid section asks for it (a tile chosen); the flag is the movie section's only.
        emit browser.contents()->categoryChosenRequested();
        EXPECT_TRUE(browser.categoryChosen());
        EXPECT_TRUE(sectionChosen(browser));
        browser.setContentType(ContentsType::series);
        EXPECT_FALSE(browser.categoryChosen());
        EXPECT_FALSE(sectionChosen(browser));
        browser.setContentType(ContentsType::channel);
        ASSERT_TRUE(browser.live());
        EXPECT_EQ(sectionGrid(browser), c.grid);
        EXPECT_FALSE(browser.categoryChosen());
        emit browser.live()->categoryChosenRequested();
        EXPECT_TRUE(browser.categoryChosen());
        EXPECT_TRUE(sectionChosen(browser));
        browser.setContentType(ContentsType::movie);
        EXPECT_TRUE(browser.categoryChosen());
        EXPECT_TRUE(sectionChosen(browser));

        // Back: out of the chosen category first where the grid layout shows one.
        QSignalSpy closes(&browser, &ContentsScreenModel::closeRequested);
        browser.back();
        if (c.backStaysInAChosenCategory) {
            EXPECT_TRUE(closes.isEmpty());
            EXPECT_FALSE(browser.categoryChosen());
            EXPECT_FALSE(sectionChosen(browser));
            browser.back();
        }
        EXPECT_EQ(closes.count(), 1);
    }
}

// The mixed-forms playlist lists 11 of its 16 entries: the first browser that shows the load
// says so once, the next says nothing, and a new load is told again.
TEST_F(ContentsScreenModelTest, TheEntriesALoadCouldNotListAreToldOncePerLoad) {
    QString mixed;
    for (const QVariant& p : playlists().playlistsForView())
        if (p.toMap().value("url").toString().endsWith("/m3u/real-forms.m3u"))
            mixed = p.toMap().value("id").toString();
    ASSERT_FALSE(mixed.isEmpty());
    ASSERT_TRUE(QCoro::waitFor(app_->selectPlaylist(mixed)));
    ASSERT_TRUE(catalogueLoaded());
    auto& util = ServiceRegistry::instance().get<UtilRepository>();
    QSignalSpy told(&util, &UtilRepository::toastRequested);
    const auto unplayable = [&] {
        int n = 0;
        for (const auto& call : told)
            n += call.first().toString().contains("cannot be played here");
        return n;
    };
    for (const char* which : {"the first browser", "the next"}) {
        SCOPED_TRACE(which);
        ContentsScreenModel browser;
        browser.setContentType(ContentsType::channel);
        ASSERT_TRUE(startModel(browser));
        // Told from the event loop once the browser is made; looked at with the list shown.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return browser.live()->channels()->count() > 0; }, 10000));
        QTest::qWait(100);
        EXPECT_EQ(unplayable(), 1);
    }
    ASSERT_EQ(told.first().first().toString(),
              "5 entries of this playlist cannot be played here (2 commands, not streams; 2 not "
              "network addresses; 1 address the player does not open)");
    contentBloc().retryLoad();
    ASSERT_TRUE(catalogueLoaded());
    ContentsScreenModel browser;
    ASSERT_TRUE(startModel(browser));
    EXPECT_TRUE(QTest::qWaitFor([&] { return unplayable() == 2; }, 3000));
}

// The next browser opens on no filter, at the top of "all".
TEST_F(ContentsScreenModelTest, LeavingClearsTheSearchTextAndTheLiveSelection) {
    ContentsScreenModel browser;
    browser.setContentType(ContentsType::channel);
    ASSERT_TRUE(startModel(browser));
    contentBloc().selectChannel(true, 1);
    contentBloc().selectChannel(false, 2);
    contentBloc().searchTitle(true, "news");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return contentBloc().selectedChannelIndex() == 2 &&
                   contentBloc().selectedChannelCategoryIndex() == 1 &&
                   contentBloc().searchTitleText() == "news";
        },
        3000));
    QSignalSpy closes(&browser, &ContentsScreenModel::closeRequested);
    browser.leave();
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return contentBloc().searchTitleText().isEmpty() &&
                   contentBloc().selectedChannelIndex() == -1 &&
                   contentBloc().selectedChannelCategoryIndex() == -1;
        },
        3000));
}

} // namespace
