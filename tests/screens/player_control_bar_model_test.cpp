// The control bar's rules: status from the player, controls shown and hidden by the pointer, the
// key table, the track choosers, the watched mark and the channel information.

#include "player_screen_fixture.h"
#include "shared/utils/clock.h"
#include "unit/player_test_media.h"
#include "views/common/player_control_bar_model.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::waitFor;
using Status = PlayerControlBarModel::Status;
namespace keys = lumora::storage_keys;

namespace {

// The title goes in as Base64 and the times as text holding whole seconds since the epoch, the
// form the model decodes again: a title given as "News" reads back as "News" below. The id is the
// same in each programme made here, so the tests tell programmes apart by title.
ProgramPtr programme(const QDateTime& start, const QDateTime& stop, const QString& title) {
    return std::make_shared<ProgramModel>(
        QJsonObject{{"id", "1"},
                    {"title", QString::fromLatin1(title.toUtf8().toBase64())},
                    {"start_timestamp", QString::number(start.toSecsSinceEpoch())},
                    {"stop_timestamp", QString::number(stop.toSecsSinceEpoch())},
                    {"description", ""}});
}

// Built on the player screens' fixture because the bars here write watched marks to its store and
// read the selected programme from its catalogue state.
class PlayerControlBarModelTest : public lumora::test::PlayerScreenFixture {
protected:
    // The player, type and key are in place before componentComplete, so the bar comes back fully
    // set up. The type name is dereferenced unchecked and must be one that contentsTypeFromName
    // knows. The bar gets a plain pointer to the player, which is why the tests declare the player
    // first: it is then destroyed after the bars.
    std::unique_ptr<PlayerControlBarModel> bar(Player* player, const QString& type,
                                               const QString& key = {}) {
        auto b = std::make_unique<PlayerControlBarModel>();
        b->setPlayer(player);
        b->setContentType(*contentsTypeFromName(type));
        b->setWatchKey(key);
        b->classBegin();
        b->componentComplete();
        return b;
    }
    QString url(const QString& path) const { return server_->url(path).toString(); }
};

TEST_F(PlayerControlBarModelTest, StatusFollowsBufferingPlayingAndErrors) {
    Player p(Player::Options{.headless = true});
    auto b = bar(&p, "channel");
    // Collects the status at each signal, so a signal repeated without a change would show up as
    // an extra entry in the comparison below.
    QList<Status> seen;
    QObject::connect(b.get(), &PlayerControlBarModel::statusChanged, [&] { seen << b->status(); });
    EXPECT_EQ(b->status(), Status::None);
    p.openUrl(url("/live/demo/demo/101.ts"));
    // Waits on the player, not on the bar: by the time the player says it plays, the bar must
    // already have passed on both changes.
    ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }, 15000));
    EXPECT_EQ(seen, (QList<Status>{Status::Buffering, Status::Playing}));

    p.openUrl(url("/live/demo/demo/99999.ts"));
    ASSERT_TRUE(waitFor([&] { return b->status() == Status::Error; }, 15000));
    // A bar made now (full-screen page) starts from what the player shows.
    auto second = bar(&p, "channel");
    EXPECT_EQ(second->status(), Status::Error);

    // The next buffering or playing event replaces the error.
    p.openUrl(url("/live/demo/demo/102.ts"));
    ASSERT_TRUE(waitFor([&] { return b->status() == Status::Playing; }, 15000));
    // Checked without a wait of its own, because both bars must have followed the same player
    // event.
    EXPECT_EQ(second->status(), Status::Playing);

    // Once the bar is gone its connections are too.
    second.reset();
    // A connection left behind would call into the deleted bar during this opening. The first bar
    // stays connected throughout.
    p.openUrl(url("/live/demo/demo/103.ts"));
    ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }, 15000));
}

TEST_F(PlayerControlBarModelTest, ControlsShowOnMovementAndHideAfterSevenSeconds) {
    Player p(Player::Options{.headless = true});
    auto b = bar(&p, "movie");
    EXPECT_FALSE(b->controlsShown());
    // Started before the first movement, so the measured time covers the whole delay and cannot
    // come out short.
    QElapsedTimer clock;
    clock.start();
    b->pointerMoved();
    EXPECT_TRUE(b->controlsShown());
    // Moving on does not extend the time.
    QTest::qWait(3000);
    b->pointerMoved();
    // 3000 + 3500 = 6500 ms after the first movement, just inside the seven seconds. Had the
    // second movement restarted the time, the controls would stay until about 10000 ms and the
    // 2000 ms wait below, ending near 8500 ms, would fail.
    QTest::qWait(3500);
    EXPECT_TRUE(b->controlsShown());
    ASSERT_TRUE(waitFor([&] { return !b->controlsShown(); }, 2000));
    // Seven seconds, with 100 ms of room for an early timer and 600 ms for a late one or for the
    // polling of the wait.
    EXPECT_GE(clock.elapsed(), 6900);
    EXPECT_LT(clock.elapsed(), 7600);
    // ...and show again on the next movement.
    b->pointerMoved();
    EXPECT_TRUE(b->controlsShown());
    // Leaving hides the controls at once, without waiting for the timer.
    b->pointerLeft();
    EXPECT_FALSE(b->controlsShown());
}

// Leaving hides the controls but lets the running timer go on, and showing them again starts
// another. With a delay of 1000 ms, A is due at 1000 ms and B, started at about 500 ms, at about
// 1500 ms; the first to fire hides the controls.
TEST_F(PlayerControlBarModelTest, AnEarlierTimerHidesControlsShownAgain) {
    Player p(Player::Options{.headless = true});
    auto b = bar(&p, "movie");
    b->setHideDelay(1000);
    b->pointerMoved(); // timer A
    QTest::qWait(500);
    b->pointerLeft();
    b->pointerMoved(); // timer B
    QElapsedTimer sinceB;
    sinceB.start();
    ASSERT_TRUE(waitFor([&] { return !b->controlsShown(); }, 2000));
    // A hid them about 500 ms after B showed them, not B after 1000 ms.
    EXPECT_LT(sinceB.elapsed(), 900);
}

// The return value says whether the bar used the key; false leaves it to whatever lies beneath.
TEST_F(PlayerControlBarModelTest, KeyTable) {
    Player p(Player::Options{.headless = true});
    p.openUrl(url("/movie/demo/demo/2001.mkv"));
    ASSERT_TRUE(waitFor([&] { return p.isPlaying(); }, 15000));
    auto movieBar = bar(&p, "movie");
    QSignalSpy stops(movieBar.get(), &PlayerControlBarModel::stopQuestionRequested);

    EXPECT_TRUE(movieBar->keyPressed(Qt::Key_Escape));
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(movieBar->keyPressed(Qt::Key_Down));
    // One step is 10, down from a starting volume of 100.
    EXPECT_EQ(p.volume(), 90);
    // Two steps up from 90 end at 100, not 110: the volume stops at its upper limit.
    EXPECT_TRUE(movieBar->keyPressed(Qt::Key_Up));
    EXPECT_TRUE(movieBar->keyPressed(Qt::Key_Up));
    EXPECT_EQ(p.volume(), 100);
    EXPECT_TRUE(movieBar->keyPressed(Qt::Key_Space));
    ASSERT_TRUE(waitFor([&] { return !p.isPlaying(); }));
    EXPECT_TRUE(movieBar->keyPressed(Qt::Key_Right));
    // Right jumps 30 s ahead, so the position is at least 30 s wherever playback stood. Waiting
    // for the buffering to end keeps the next key from landing in an unfinished seek.
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 30s && !p.isBuffering(); }, 15000));
    const auto at = p.state().position;
    EXPECT_TRUE(movieBar->keyPressed(Qt::Key_Left));
    // Left jumps back by the same 30 s; asking for 29 leaves a second for an inexact landing. From
    // 31 s, for example, 2 s or less passes.
    ASSERT_TRUE(waitFor([&] { return p.state().position <= at - 29s && !p.isBuffering(); }, 15000));
    EXPECT_FALSE(movieBar->keyPressed(Qt::Key_A));

    // Live channels: Escape belongs to the channels screen.
    auto channelBar = bar(&p, "channel");
    QSignalSpy channelStops(channelBar.get(), &PlayerControlBarModel::stopQuestionRequested);
    EXPECT_FALSE(channelBar->keyPressed(Qt::Key_Escape));
    EXPECT_EQ(channelStops.count(), 0);
    // ...but in full screen nothing is under the page's keys: Escape leaves full screen.
    QSignalSpy leaves(channelBar.get(), &PlayerControlBarModel::leaveFullScreenRequested);
    // Set by name through the property system: if the property were renamed this would still
    // compile, and the Escape check below would fail instead.
    channelBar->setProperty("inFullScreen", true);
    EXPECT_TRUE(channelBar->keyPressed(Qt::Key_Escape));
    EXPECT_EQ(leaves.count(), 1);
    EXPECT_EQ(channelStops.count(), 0);
}

TEST_F(PlayerControlBarModelTest, SubtitleChooserSelectsTheConfirmedTrack) {
    Player p(Player::Options{.headless = true});
    p.openUrl(url("/movie/demo/demo/2001.mkv"));
    // The tracks are known only once the file is open. The state then holds five, while the
    // chooser below offers four entries, so positions in the two lists need not match.
    ASSERT_TRUE(
        waitFor([&] { return p.isPlaying() && p.state().subtitleTracks.size() == 5; }, 15000));
    auto b = bar(&p, "movie");
    QSignalSpy choosers(b.get(), &PlayerControlBarModel::trackChooserRequested);
    b->chooseSubtitle();
    ASSERT_EQ(choosers.count(), 1);
    const QList<QVariant> args = choosers.first();
    EXPECT_EQ(args[0].toString(), "Subtitle");
    EXPECT_EQ(args[1].toStringList(), (QStringList{"AUTO", "OFF", "ENG", "GER"}));
    EXPECT_EQ(args[2].toInt(), 0);   // "auto" preselected
    EXPECT_EQ(args[3].toInt(), 400); // width
    EXPECT_EQ(args[4].toInt(), 400); // height
    // The number is a position in the offered list, counted from 0: 3 is "GER".
    b->confirmTrack(3);
    EXPECT_EQ(p.state().subtitleTrack.id, "3");
    // The selection shows in the state at once, but the text appears only when playback reaches a
    // subtitle, hence the wait.
    ASSERT_TRUE(waitFor([&] { return p.subtitleText().startsWith("Deutscher"); }, 10000))
        << p.subtitleText().toStdString();

    b->chooseAudioTrack();
    ASSERT_EQ(choosers.count(), 2);
    // The audio chooser reports through the same signal and the same confirmTrack; -1 must leave
    // the track at "auto".
    b->confirmTrack(-1); // closed without a choice
    EXPECT_EQ(p.state().audioTrack.id, "auto");
}

TEST_F(PlayerControlBarModelTest, MarksTheContentWatchedOnceWhenMade) {
    loadCatalogue();
    loadSeries();
    Player p(Player::Options{.headless = true});
    auto movieBar = bar(&p, "movie", "2002");
    ASSERT_TRUE(waitFor([&] { return stored(keys::watchedMovies) == "2002,"; }))
        << stored(keys::watchedMovies).toStdString();
    // An episode's key joins the series id and the episode id, 301 and 301102, and its mark goes
    // to a list of its own, apart from movies and channels.
    auto episodBar = bar(&p, "episod", "301-301102");
    ASSERT_TRUE(waitFor([&] { return stored(keys::watchedEpisods) == "301-301102,"; }))
        << stored(keys::watchedEpisods).toStdString();
    auto channelBar = bar(&p, "channel", "101");
    ASSERT_TRUE(waitFor([&] { return stored(keys::watchedChannels) == "101,"; }));
    // A full-screen page's second bar marks again, which changes nothing.
    auto again = bar(&p, "movie", "2002");
    // Nothing announces a write that does not happen, so this gives a wrong second mark time to
    // arrive; it would read "2002,2002,".
    QTest::qWait(200);
    EXPECT_EQ(stored(keys::watchedMovies), "2002,");
}

// The time is passed in, so the cases hold at whatever hour the test runs. A programme is live
// from its start up to but not including its stop: 20:00 counts for 20:00 to 21:00, 21:00 does
// not.
TEST_F(PlayerControlBarModelTest, ProgrammeLines) {
    const QDate today = QDate::currentDate();
    const QDateTime midnight(today, QTime(0, 0));
    const QString pattern = "hh:mm a";
    struct Case {
        const char* name;
        QDateTime start, stop, now;
        bool live;
    };
    const Case cases[] = {
        {"on air", midnight.addSecs(20 * 3600), midnight.addSecs(21 * 3600),
         midnight.addSecs(20 * 3600 + 600), true},
        // 00:10 within a programme from 23:30 to 00:30: still on air after midnight.
        {"across midnight", midnight.addSecs(-1800), midnight.addSecs(1800), midnight.addSecs(600),
         true},
        {"not yet", midnight.addSecs(21 * 3600), midnight.addSecs(22 * 3600),
         midnight.addSecs(20 * 3600), false},
        {"just ended", midnight.addSecs(20 * 3600), midnight.addSecs(21 * 3600),
         midnight.addSecs(21 * 3600), false},
        {"at its first second", midnight.addSecs(20 * 3600), midnight.addSecs(21 * 3600),
         midnight.addSecs(20 * 3600), true},
        {"days old", midnight.addDays(-3), midnight.addDays(-3).addSecs(3600), midnight, false},
    };
    for (const Case& c : cases) {
        const auto line = PlayerControlBarModel::programmeLine(*programme(c.start, c.stop, "News"),
                                                               c.now, pattern);
        ASSERT_TRUE(line) << c.name;
        EXPECT_EQ(line->live, c.live) << c.name;
        EXPECT_EQ(line->title, "News");
    }
    const auto evening = PlayerControlBarModel::programmeLine(
        *programme(midnight.addSecs(20 * 3600 + 1800), midnight.addSecs(22 * 3600), "Film"),
        midnight, pattern);
    // The pattern's AM/PM mark makes the hours count to twelve, so 20:30 reads 08:30.
    EXPECT_EQ(evening->startText, "08:30 PM");

    ProgramModel broken = *programme(midnight, midnight.addSecs(60), "x");
    // The start is kept as text, so it can hold something that is no time; the result is then
    // empty rather than a line with a made-up time.
    broken.start = "soon";
    EXPECT_FALSE(PlayerControlBarModel::programmeLine(broken, midnight, pattern));
}

TEST_F(PlayerControlBarModelTest, ChannelAndCatchUpInformation) {
    const QDateTime now = QDateTime::currentDateTime();
    ProgramList guide{programme(now.addSecs(-600), now.addSecs(600), "Now"),
                      programme(now.addSecs(600), now.addSecs(1200), "Next"),
                      programme(now.addSecs(1200), now.addSecs(1800), "Later")};
    auto channel = std::make_shared<ChannelModel>(
        QJsonObject{{"stream_id", 101}, {"name", "Lumora News"}, {"stream_icon", "logo.png"}});
    channel->programs = guide;
    Player p(Player::Options{.headless = true});
    auto b = bar(&p, "channel", "101");
    b->setChannel(channel);
    EXPECT_EQ(b->channelTitle(), "Lumora News");
    EXPECT_EQ(b->currentProgramme()["title"], "Now");
    EXPECT_EQ(b->nextProgramme()["title"], "Next");
    // The list now begins with a programme that starts in ten minutes, and the bar still shows it
    // as the current one: the first entry is taken, whatever the time.
    channel->programs = ProgramList{guide[1]};
    b->setChannel(channel);
    EXPECT_EQ(b->currentProgramme()["title"], "Next");
    EXPECT_TRUE(b->nextProgramme().isEmpty());
    channel->programs.reset();
    // The channel is the same object with changed contents, so setting it again has to read the
    // guide afresh. No guide at all gives an empty programme.
    b->setChannel(channel);
    EXPECT_TRUE(b->currentProgramme().isEmpty());

    // The "Live" mark reads the app's clock: at 00:10 the programme from 23:30 to 00:30 is on air.
    const QDateTime tenPast(QDate::currentDate(), QTime(0, 10));
    // Replaces the app's clock until the end of the test, so the catch-up part below runs at this
    // time too.
    clock::ScopedTimeSource at([&] { return tenPast; });
    channel->programs =
        ProgramList{programme(tenPast.addSecs(-2400), tenPast.addSecs(1200), "Late")};
    b->setChannel(channel);
    EXPECT_EQ(b->currentProgramme()["live"], true);
    // Starts at 00:20, ten minutes after the set time: shown as current but not live.
    channel->programs = ProgramList{programme(tenPast.addSecs(600), tenPast.addSecs(1200), "Soon")};
    b->setChannel(channel);
    EXPECT_EQ(b->currentProgramme()["live"], false);

    // Catch-up: the selected programme of the catalogue state and the one after it.
    auto catchUp = bar(&p, "program");
    catchUp->setChannel(channel);
    // The catch-up bar takes its programmes from here and not from the channel, whose own list
    // holds only "Soon".
    contentBloc.updatePrograms(guide);
    contentBloc.selectProgram(1);
    ASSERT_TRUE(waitFor([&] { return catchUp->currentProgramme()["title"] == "Next"; }));
    EXPECT_EQ(catchUp->nextProgramme()["title"], "Later");
    contentBloc.selectProgram(2); // the last one: nothing on the right
    ASSERT_TRUE(waitFor([&] { return catchUp->currentProgramme()["title"] == "Later"; }));
    EXPECT_TRUE(catchUp->nextProgramme().isEmpty());
}

} // namespace
