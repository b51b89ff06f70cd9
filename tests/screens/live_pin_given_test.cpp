// A channel whose PIN was given on the search screen plays as the live screen's first selection
// without asking again, whether the screen hears of it before or after it starts; no other
// adult channel is let through by it.
#include "player_screen_fixture.h"
#include "start_model.h"
#include "views/channels/channels_screen_model.h"

using namespace lumora;

namespace {

class LivePinGivenTest : public test::PlayerScreenFixture {
protected:
    void loadAdultChannels() {
        loadChannelCatalogue(R"([{"category_id":"9","category_name":"XXX Adults"}])",
                             R"([
            {"stream_id":201,"name":"Late One","category_id":"9"},
            {"stream_id":202,"name":"Late Two","category_id":"9"}])");
    }
};

TEST_F(LivePinGivenTest, OnlyTheChannelWhosePinWasGivenPlaysFirst) {
    loadAdultChannels();
    const struct {
        const char* when;
        QString allowed;
        bool beforeStart;
        bool plays;
    } cases[] = {
        {"given before the screen starts", "201", true, true},
        {"given after the screen started", "201", false, true},
        {"another channel's PIN", "202", true, false},
        {"another channel's PIN, after the start", "202", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
        if (c.beforeStart)
            live.allowFirstChannel(c.allowed);
        ASSERT_TRUE(startModel(live));
        if (!c.beforeStart)
            live.allowFirstChannel(c.allowed);
        ASSERT_TRUE(live.selectedChannel().valid());
        EXPECT_EQ(live.selectedChannel().channelId(), "201"); // the first of the list
        EXPECT_EQ(!live.playUrl().isEmpty(), c.plays) << live.playUrl().toStdString();
        // The guide request the selection started ends before the screen goes, so no request is
        // left suspended when the program ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return live.guideLoaded(); }, 10000));
    }
}

} // namespace
