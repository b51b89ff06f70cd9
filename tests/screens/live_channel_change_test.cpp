// A channel change on the live screen, with its real model and a headless player on the
// stand-in's live streams: every way of changing the channel loads the new stream once, as a
// live stream (reading only a little ahead); choosing the channel playing loads nothing.
#include "player/mpv_library.h"
#include "player_screen_fixture.h"
#include "start_model.h"
#include "views/channels/channels_screen_model.h"

#include <QSignalSpy>

using namespace lumora;

namespace {

class LiveChannelChangeTest : public test::PlayerScreenFixture {
protected:
    // Three channels in one category leave room for the whole table below: from the first channel
    // to the next, the same one again, one further, then one back, without reaching an end of the
    // list.
    void loadChannels() {
        loadChannelCatalogue(R"([{"category_id":"1","category_name":"News"}])",
                             R"([
            {"stream_id":101,"name":"One","category_id":"1"},
            {"stream_id":102,"name":"Two","category_id":"1"},
            {"stream_id":103,"name":"Three","category_id":"1"}])");
    }

    // Reads a property straight from the mpv core behind the player. mpv allocates the text, so it
    // is copied into the QString before mpv's own free releases it; a null result reads as an
    // empty string.
    static QString mpvProperty(Player& p, const char* name) {
        char* v = mpv().get_property_string(p.core()->handle(), name);
        QString text = QString::fromUtf8(v ? v : "");
        mpv().free(v);
        return text;
    }
};

TEST_F(LiveChannelChangeTest, EachWayOfChangingTheChannelLoadsItOnceAsALiveStream) {
    loadChannels();
    ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
    ASSERT_TRUE(startModel(live));
    Player& player = *live.player();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 15000));

    const struct {
        const char* way;
        std::function<void()> change;
    } ways[] = {
        {"row of another channel", [&] { live.selectChannel(live.selectedChannelRow() + 1); }},
        {"next from the control bar", [&] { live.skip(true); }},
        {"previous from the control bar", [&] { live.skip(false); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QSignalSpy loads(&player, &Player::playlistChanged);
        w.change();
        const QString url = live.playUrl();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return player.isPlaying() && mpvProperty(player, "path") == url; }, 15000));
        EXPECT_EQ(loads.count(), 1);
        EXPECT_EQ(mpvProperty(player, "cache-secs").toDouble(), 1.0);
        EXPECT_TRUE(player.errorText().isEmpty());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return live.guideLoaded(); }, 5000));
}

// A click on the channel already playing does not start it again; on a paused one it plays on.
TEST_F(LiveChannelChangeTest, TheChannelAlreadyPlayingIsNotRestartedByAClick) {
    loadChannels();
    ChannelsScreenModel live(new Player(Player::Options{.headless = true}));
    ASSERT_TRUE(startModel(live));
    Player& player = *live.player();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 15000));
    const QString url = live.playUrl();
    QSignalSpy loads(&player, &Player::playlistChanged);

    live.selectChannel(live.selectedChannelRow());
    QTest::qWait(500);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_TRUE(player.isPlaying());

    player.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    live.selectChannel(live.selectedChannelRow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 5000));
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(live.playUrl(), url);
}

} // namespace
