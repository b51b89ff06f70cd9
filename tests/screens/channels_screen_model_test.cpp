// The live channels screen's rules on a real catalogue state and a headless player: the channel
// shown first counts as watched once it plays (a click does not count), and an adult category
// asks for the PIN on every choice, its PIN holding only while its channels are listed.
#include "player_screen_fixture.h"
#include "start_model.h"
#include "views/channels/channels_screen_model.h"

#include <QSignalSpy>

using namespace lumora;
namespace keys = lumora::storage_keys;

namespace {

class ChannelsScreenModelTest : public test::PlayerScreenFixture {
protected:
    void loadChannels() {
        loadChannelCatalogue(R"([{"category_id":"1","category_name":"News"},
                                 {"category_id":"5","category_name":"XXX Adults"}])",
                             R"([
            {"stream_id":101,"name":"Morning Desk","category_id":"1"},
            {"stream_id":102,"name":"Evening Desk","category_id":"1"},
            {"stream_id":201,"name":"Late One","category_id":"5"},
            {"stream_id":202,"name":"Late Two","category_id":"5"}])");
    }
    // The ids of "watched-channels" once the store has them.
    QStringList watchedAfterAWhile() {
        QTest::qWait(300);
        return stored(keys::watchedChannels).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
};

TEST_F(ChannelsScreenModelTest, TheChannelShownFirstCountsAsWatchedOnceItPlays) {
    loadChannels();
    int adultRow = -1;
    for (int i = 0; i < contentBloc.state().channelCategories.size(); ++i)
        if (contentBloc.state().channelCategories.at(i)->id == QLatin1String("5"))
            adultRow = i;
    ASSERT_GE(adultRow, 0);
    const struct {
        const char* what;
        bool rememberAdult; // the catalogue state remembers the adult category
        QString allowed;    // a PIN given on the search screen, after the start
        QStringList watched;
    } cases[] = {
        {"the first channel of \"all\"", false, {}, {"101"}},
        {"a remembered adult category: nothing plays, nothing counts", true, {}, {}},
        {"the same once its PIN was given", true, "201", {"201"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storage.saveStringData(keys::watchedChannels, "");
        contentBloc.selectChannel(true, c.rememberAdult ? adultRow : -1);
        QTest::qWait(50);
        ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
        ASSERT_TRUE(startModel(live));
        if (!c.allowed.isEmpty())
            live.allowFirstChannel(c.allowed);
        EXPECT_EQ(live.playUrl().isEmpty(), c.watched.isEmpty());
        EXPECT_EQ(watchedAfterAWhile(), c.watched);
    }
    // A click plays a channel without counting it.
    storage.saveStringData(keys::watchedChannels, "");
    contentBloc.selectChannel(true, -1);
    QTest::qWait(50);
    ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
    ASSERT_TRUE(startModel(live));
    ASSERT_EQ(watchedAfterAWhile(), QStringList{"101"});
    live.selectChannel(live.channels()->rowOf("102"));
    EXPECT_EQ(live.selectedChannel().channelId(), "102");
    EXPECT_EQ(watchedAfterAWhile(), QStringList{"101"});
}

TEST_F(ChannelsScreenModelTest, AnAdultCategoryAsksOnEveryChoiceAndItsPinStaysWithIt) {
    loadChannels();
    ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
    ASSERT_TRUE(startModel(live));
    QSignalSpy locks(&util, &UtilRepository::lockRequested);
    auto give = [&](bool right) { util.resolveRequest(locks.last().at(0).toInt(), right); };
    auto channel = [&](const char* id) {
        for (const ChannelPtr& c : contentBloc.state().channels)
            if (c->id == QLatin1String(id))
                return c;
        return ChannelPtr();
    };
    const int adult = live.categories()->rowOf("5");

    live.selectCategory(adult);
    ASSERT_EQ(locks.count(), 1);
    give(true);
    ASSERT_EQ(live.selectedCategoryRow(), adult);
    EXPECT_FALSE(live.needsPin(*channel("201")));
    live.selectChannel(live.channels()->rowOf("202")); // no second prompt inside it
    EXPECT_EQ(locks.count(), 1);
    EXPECT_EQ(live.selectedChannel().channelId(), "202");

    live.selectCategory(adult); // the one listed, chosen again
    EXPECT_EQ(locks.count(), 2);
    give(false);
    live.selectCategory(live.categories()->rowOf("all"));
    EXPECT_EQ(locks.count(), 2);
    // Under "all" its channels ask again; the one playing goes on.
    EXPECT_TRUE(live.needsPin(*channel("201")));
    EXPECT_TRUE(live.playUrl().contains("/202."));
    live.selectCategory(adult);
    EXPECT_EQ(locks.count(), 3);
}

} // namespace
