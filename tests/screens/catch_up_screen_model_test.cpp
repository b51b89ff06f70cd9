// The catch-up screen's keys over the stand-in's guide of one archive channel: Tab switches
// between the day list and the programme list (entering the programmes selects none), Right and
// Left move in the list that has the keys and stop at its ends, and each move asks its list to
// scroll as the screen shows it; no key plays; Escape closes the screen.
#include "player_screen_fixture.h"
#include "start_model.h"
#include "views/channels/catch_up_screen_model.h"

#include <QSignalSpy>

using namespace lumora;

namespace {

class CatchUpScreenModelTest : public test::PlayerScreenFixture {};

TEST_F(CatchUpScreenModelTest, KeysMoveInTheListThatHasThemAndScrollIt) {
    AppGlobals::instance().xtreamApiUrl =
        server_->url("/player_api.php?username=demo&password=demo").toString();
    auto channel = std::make_shared<ChannelModel>();
    channel->id = QStringLiteral("101");
    channel->hasArchive = true;
    CatchUpScreenModel catchUp;
    QSignalSpy dayScrolls(&catchUp, &CatchUpScreenModel::dayScrollRequested);
    catchUp.setChannel(ChannelRef(channel));
    ASSERT_TRUE(startModel(catchUp));
    ASSERT_TRUE(QTest::qWaitFor([&] { return catchUp.loaded(); }, 5000));
    // Six days back, today, tomorrow: today (the seventh) is brought into view with three above.
    ASSERT_EQ(catchUp.days().size(), 8);
    ASSERT_EQ(catchUp.selectedDay(), 6);
    ASSERT_EQ(dayScrolls.count(), 1);
    EXPECT_EQ(dayScrolls.last(), (QVariantList{3, 100, 100}));
    ASSERT_GT(catchUp.dayPrograms()->count(), 4);

    QSignalSpy programScrolls(&catchUp, &CatchUpScreenModel::programScrollRequested);
    const QVariantList none;
    const QVariantList rewind{0, 50, 300}; // a new day's programmes start at the top
    const struct Step {
        const char* what;
        int key;
        bool used;
        bool daysFocused;
        int day;
        int program;
        QVariantList dayScroll;     // the request this key made, if any
        QVariantList programScroll; // likewise
    } steps[] = {
        {"Right: tomorrow", Qt::Key_Right, true, true, 7, -1, {6, 0, 200}, rewind},
        {"Right on the last day", Qt::Key_Right, true, true, 7, -1, none, none},
        {"Left: today", Qt::Key_Left, true, true, 6, -1, {5, 0, 200}, rewind},
        {"Tab: the programmes, none selected", Qt::Key_Tab, true, false, 6, -1, none, none},
        {"Left with none selected", Qt::Key_Left, true, false, 6, -1, none, none},
        {"Right: the first", Qt::Key_Right, true, false, 6, 0, none, none},
        {"Right", Qt::Key_Right, true, false, 6, 1, none, none},
        {"Right", Qt::Key_Right, true, false, 6, 2, none, none},
        {"Right: two rows above it at the top",
         Qt::Key_Right,
         true,
         false,
         6,
         3,
         none,
         {1, 0, 800}},
        {"Left", Qt::Key_Left, true, false, 6, 2, none, none},
        {"Enter plays nothing", Qt::Key_Return, false, false, 6, 2, none, none},
        {"Tab: the days again", Qt::Key_Tab, true, true, 6, 2, none, none},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        dayScrolls.clear();
        programScrolls.clear();
        EXPECT_EQ(catchUp.handleKey(s.key), s.used);
        EXPECT_EQ(catchUp.daysFocused(), s.daysFocused);
        EXPECT_EQ(catchUp.selectedDay(), s.day);
        EXPECT_EQ(catchUp.selectedProgram(), s.program);
        EXPECT_EQ(dayScrolls.isEmpty() ? none : dayScrolls.last(), s.dayScroll);
        EXPECT_EQ(programScrolls.isEmpty() ? none : programScrolls.last(), s.programScroll);
    }
    EXPECT_EQ(catchUp.player(), nullptr);

    QSignalSpy closes(&catchUp, &CatchUpScreenModel::closeRequested);
    EXPECT_TRUE(catchUp.handleKey(Qt::Key_Escape));
    EXPECT_EQ(closes.count(), 1);
}

} // namespace
