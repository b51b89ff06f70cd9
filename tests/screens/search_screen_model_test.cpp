// A channel found by search opens on the live screen by what that screen lists: with a hidden
// category or another channel order, the live screen must select the very channel found.
#include "player_screen_fixture.h"
#include "start_model.h"
#include "views/channels/channels_screen_model.h"
#include "views/search/search_screen_model.h"

#include <QSignalSpy>

using namespace lumora;

namespace {

class SearchScreenModelTest : public test::PlayerScreenFixture {
protected:
    // Two channels in News, one in Kids, one whose category the playlist does not list.
    void loadChannels() {
        loadChannelCatalogue(R"([{"category_id":"1","category_name":"News"},
                                   {"category_id":"2","category_name":"Kids"}])",
                             R"([
            {"stream_id":201,"name":"Zeta News","category_id":"1"},
            {"stream_id":202,"name":"Alpha News","category_id":"1"},
            {"stream_id":203,"name":"Beta Kids","category_id":"2"},
            {"stream_id":204,"name":"Orphan Channel","category_id":"9"}])");
    }
};

TEST_F(SearchScreenModelTest, ChannelResultOpensTheLiveScreenOnThatChannel) {
    loadChannels();
    const struct {
        const char* locked;
        const char* sort;
        const char* channel;
        const char* category; // listed by the live screen
    } cases[] = {
        {"", "a-z", "201", "1"},    // A-Z puts it second in News
        {"1", "", "202", "all"},    // its category hidden: found under "all"
        {"2", "z-a", "203", "all"}, // hidden and Z-A
        {"", "z-a", "202", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        storage.saveStringData(storage_keys::lockedChannels, c.locked);
        storage.saveCoreData(storage_keys::sortChannelType, c.sort);
        SearchScreenModel search;
        ASSERT_TRUE(startModel(search));
        contentBloc.searchTitle(false, QStringLiteral("a"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return search.searchText() == "a"; }, 3000));
        QSignalSpy opened(&search, &SearchScreenModel::liveRequested);
        search.chooseChannel(search.channels()->rowOf(c.channel));
        ASSERT_TRUE(opened.wait(3000));

        ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
        ASSERT_TRUE(startModel(live));
        EXPECT_EQ(live.selectedChannel().channelId(), c.channel);
        EXPECT_EQ(live.categories()->record(live.selectedCategoryRow())->id, c.category);
        // The guide request ends before the screen goes, so no request outlives its services.
        EXPECT_TRUE(QTest::qWaitFor([&] { return live.guideLoaded(); }, 5000));
    }
}

// A text typed earlier in a browser's search box does not filter the live browser opened from a
// result (whose box is empty): the channel found is listed among its category's, selected and
// playing.
TEST_F(SearchScreenModelTest, TheLiveBrowserOpenedFromAResultStartsWithNoSearchText) {
    loadChannels();
    contentBloc.searchTitle(true, QStringLiteral("zeta"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return contentBloc.state().searchTitle == "zeta"; }, 3000));
    SearchScreenModel search;
    ASSERT_TRUE(startModel(search));
    contentBloc.searchTitle(false, QStringLiteral("alpha"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.searchText() == "alpha"; }, 3000));
    QSignalSpy opened(&search, &SearchScreenModel::liveRequested);
    search.chooseChannel(search.channels()->rowOf("202"));
    ASSERT_TRUE(opened.wait(3000));
    EXPECT_EQ(contentBloc.state().searchTitle, "");

    ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
    ASSERT_TRUE(startModel(live));
    EXPECT_EQ(live.selectedChannel().channelId(), "202");
    EXPECT_EQ(live.categories()->record(live.selectedCategoryRow())->id, "1");
    EXPECT_EQ(live.channels()->count(), 2);
    EXPECT_EQ(live.channels()->recordAt(live.selectedChannelRow()).channelId(), "202");
    EXPECT_TRUE(live.playUrl().contains("/202.")) << live.playUrl().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return live.guideLoaded(); }, 5000));
}

TEST_F(SearchScreenModelTest, ChannelOfAnUnlistedCategoryOpensNothing) {
    loadChannels();
    SearchScreenModel search;
    ASSERT_TRUE(startModel(search));
    contentBloc.searchTitle(false, QStringLiteral("orphan"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.channels()->count() == 1; }, 3000));
    const int before = contentBloc.state().selectedChannelIndex;
    QSignalSpy opened(&search, &SearchScreenModel::liveRequested);
    search.chooseChannel(0);
    EXPECT_FALSE(opened.wait(300));
    EXPECT_EQ(contentBloc.state().selectedChannelIndex, before);
}

} // namespace
