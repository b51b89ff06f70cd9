// The settings pages' rules on real services: the change-PIN rules, hidden categories kept per
// kind, and clearing chosen movies from the history.

#include "player_screen_fixture.h"
#include "views/setting/preference_choice_model.h"
#include "views/setting/settings_model.h"
#include "views/setting/tick_list_model.h"

using namespace lumora;
using namespace lumora::test;
namespace keys = lumora::storage_keys;

namespace {

// Adds nothing to its base; each test below gets its storage, state holders and catalogue helpers
// from there.
class SettingsModelTest : public PlayerScreenFixture {};

// Reads the ids through the model's role in row order, so a comparison with the result checks the
// order of the rows as well as their content.
QStringList ids(const TickListModel& list) {
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out.append(list.data(list.index(row), TickListModel::RecordIdRole).toString());
    return out;
}

TEST_F(SettingsModelTest, ChangePinRulesInOrder) {
    // With no lock code stored, this default is the PIN in force, which is why "0000" passes as
    // the current PIN below.
    AppGlobals::instance().defaultLockCode = "0000";
    SettingsModel settings;
    struct Case {
        const char* name;
        const char* current;
        const char* next;
        const char* confirm;
        const char* message;
        bool currentRed, newRed, confirmRed;
    };
    // Several rows break more than one rule, and the message shows which is checked first: "no
    // new" also has a confirmation that differs from the empty PIN, yet it reports the missing PIN
    // and not a mismatch.
    const Case cases[] = {
        {"all empty", "", "", "", "Please enter your current password", true, false, false},
        {"wrong current", "1111", "12", "12", "Current password does not match", true, false,
         false},
        {"no new", "0000", "", "12", "Please enter a new password", false, true, false},
        {"no confirmation", "0000", "12", "", "\"PIN code is required", false, false, true},
        {"mismatch", "0000", "12", "13", "Password does not match", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LockCodeChange r = settings.changeLockCode(c.current, c.next, c.confirm);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.currentInvalid, c.currentRed);
        EXPECT_EQ(r.newInvalid, c.newRed);
        EXPECT_EQ(r.confirmInvalid, c.confirmRed);
        // A refused change stores nothing. The cases share one store, so a PIN saved by one of
        // them would make "0000" the wrong current PIN for the next.
        EXPECT_EQ(storage.getCoreData(keys::lockCode), "");
    }
    // A short PIN is fine; afterwards only it is in force.
    EXPECT_TRUE(settings.changeLockCode("0000", "12", "12").ok);
    EXPECT_TRUE(util.isPinInForce("12"));
    EXPECT_FALSE(util.isPinInForce("0000"));
    // The new PIN and its confirmation agree here; the refusal comes from "0000", which stopped
    // being the current PIN once "12" was stored.
    EXPECT_FALSE(settings.changeLockCode("0000", "34", "34").ok);
}

// A choice page shows the table's rows (fixed texts as they are), reads the table's default
// while nothing is stored, and writes only preferences.
TEST_F(SettingsModelTest, ChoicePagesFollowThePreferenceTable) {
    SettingsModel settings;
    PreferenceChoiceModel rows;
    settings.listChoices(&rows, keys::streamFormat);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(settings.choiceCount(keys::streamFormat), 3);
    const QStringList labels = {"Default", "MPEGTS(.ts)", "HLS(.m3u8)"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rows.data(rows.index(row), PreferenceChoiceModel::LabelRole).toString(),
                  labels[row]);
        // The value of a row is its number as text ("0", "1", "2"), not its label.
        EXPECT_EQ(rows.valueAt(row), QString::number(row));
    }
    EXPECT_EQ(settings.preference(keys::streamFormat), ""); // no row ticked
    EXPECT_EQ(settings.preference(keys::sortChannelType), "default");
    settings.setPreference(keys::sortChannelType, "z-a");
    EXPECT_EQ(storage.getCoreData(keys::sortChannelType), "z-a");

    // The model still holds the three rows from above, so an unknown key has to empty it, not
    // leave it as it was.
    settings.listChoices(&rows, "no-such-key");
    EXPECT_EQ(rows.rowCount(), 0);
    // The lock code lives in the same core box but is no preference. Writing it this way would get
    // round the checks of changeLockCode, so the call must leave it empty.
    settings.setPreference(keys::lockCode, "9999");
    EXPECT_EQ(storage.getCoreData(keys::lockCode), "");
}

TEST_F(SettingsModelTest, HiddenCategoriesOfOneKindLeaveTheOthersHidden) {
    loadCatalogue();
    // "5" is a live category hidden earlier; "12" a movie category.
    storage.saveStringData(keys::lockedChannels, "5,12");
    SettingsModel settings;
    TickListModel list;
    settings.loadHiddenCategories(&list, ContentsType::movie);
    EXPECT_EQ(ids(list), (QStringList{"11", "12"})); // no virtual categories
    EXPECT_FALSE(list.data(list.index(0), TickListModel::TickedRole).toBool());
    EXPECT_TRUE(list.data(list.index(1), TickListModel::TickedRole).toBool());
    EXPECT_FALSE(list.allTicked());

    // One of the two rows is ticked at this point, and the toggle ticks both; from all ticked, the
    // next one clears both.
    list.toggleAll();
    EXPECT_TRUE(list.allTicked());
    // Only the list is passed, without a kind. Its ticked ids replace those of its own rows, while
    // "5", which is not among them, stays: "5,12" becomes "5,11,12".
    settings.saveHiddenCategories(&list);
    EXPECT_EQ(stored(keys::lockedChannels), "5,11,12");

    list.toggleAll();
    EXPECT_FALSE(list.allTicked());
    settings.saveHiddenCategories(&list);
    EXPECT_EQ(stored(keys::lockedChannels), "5");

    // Row 0 is category "11", the only one ticked after the list was cleared.
    list.toggle(0);
    settings.saveHiddenCategories(&list);
    EXPECT_EQ(stored(keys::lockedChannels), "5,11");
}

TEST_F(SettingsModelTest, ClearingOneWatchedMovieLeavesTheOthers) {
    storage.saveStringData(keys::watchedMovies, "2001,2003");
    // Each entry pairs a movie id with its progress, so 2001 is half watched and 2003 a quarter.
    loadCatalogue("2001-0.5,2003-0.25");
    SettingsModel settings;
    TickListModel list;
    settings.loadWatched(&list, ContentsType::movie);
    ASSERT_EQ(ids(list), (QStringList{"2001", "2003"}));
    // Ticks here choose what to clear and start off, unlike the hidden categories, whose ticks
    // show what is stored.
    list.toggle(0);
    settings.clearWatched(&list, ContentsType::movie);
    // The clearing ends in the content state holder after the call returns, so the records and the
    // store are read only once it reports CLEARED.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return contentBloc.state().status == ContentProcessStatus::CLEARED; }, 5000));
    EXPECT_FALSE(movie("2001")->watched);
    EXPECT_EQ(movie("2001")->progress, 0);
    EXPECT_TRUE(movie("2003")->watched);
    EXPECT_FALSE(stored(keys::watchedMovies).contains("2001"));
    EXPECT_TRUE(stored(keys::watchedMovies).contains("2003"));
    // The hyphen ties the match to an entry's id and its progress.
    EXPECT_FALSE(stored(keys::continueWatchMovies).contains("2001-"));
    EXPECT_TRUE(stored(keys::continueWatchMovies).contains("2003-0.25"));
}

} // namespace
