// The whole-screen key tables the screen models hold: the settings grid with its header, the
// playlist form, and the contents browser's top bar. Each row: where the keys are, the key,
// whether it is used and what the model asks the screen to focus.

#include "graph_services.h"
#include "views/channels/channels_screen_model.h"
#include "views/contents/content_screen_model.h"
#include "views/contents_screen_model.h"
#include "views/playlist/edit_playlist_model.h"
#include "views/setting/settings_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;

namespace {

// It must differ from -1, which is a real request in these tables: the back button in the
// settings, the section in the browser.
constexpr int none = -2; // no focus asked for

// Reads the first argument of the newest emission only, so a key that asked twice would be judged
// by its last request.
int lastAsked(const QSignalSpy& spy) {
    return spy.isEmpty() ? none : spy.last().at(0).toInt();
}

class ScreenKeyTables : public ::testing::Test {
protected:
    // The order of the two members matters: the graph has to exist before servicesOf() reads it,
    // and since members are destroyed in reverse, the services scope ends while the graph is still
    // alive.
    AppGraph graph;
    ScopedScreenServices services{servicesOf(graph)};
};

// Fifteen entries in rows of four: the last row holds three.
TEST_F(ScreenKeyTables, SettingsGridAndHeader) {
    SettingsModel settings;
    // Set by name, as QML would do it. The row ends below depend on it: with 15 entries the last
    // index is 14 and the last row is 12 to 14.
    settings.setProperty("entryCount", 15);
    const struct {
        const char* what;
        // Where the keys are: 0 to 14 is a grid entry, -1 the back button in the header.
        int entry;
        int key;
        bool used;
        // The entry asked for, -1 for the back button. A key can be used and still ask for
        // nothing, as at the ends of the grid.
        int focus;
    } rows[] = {
        {"Right", 0, Qt::Key_Right, true, 1},
        {"Left at the first entry stays", 0, Qt::Key_Left, true, none},
        {"Right at the last entry stays", 14, Qt::Key_Right, true, none},
        {"Down a row", 1, Qt::Key_Down, true, 5},
        {"Up from the first row: the back button", 2, Qt::Key_Up, true, -1},
        {"Up a row", 6, Qt::Key_Up, true, 2},
        {"Down above the short row's gap: its last entry", 11, Qt::Key_Down, true, 14},
        {"Down in the last row stays", 13, Qt::Key_Down, true, none},
        {"Down from the back button: the first entry", -1, Qt::Key_Down, true, 0},
        {"Up on the back button is not used", -1, Qt::Key_Up, false, none},
        {"Left on the back button is not used", -1, Qt::Key_Left, false, none},
        {"Enter is the entry's own", 3, Qt::Key_Return, false, none},
    };
    // Down adds a row of four: 1 goes to 5. From 11 that would be 15, past the last entry, so 14
    // is expected; 13 is already in the last row and stays.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A new spy for each row, so a request made by an earlier row can't pass for this one's.
        QSignalSpy asked(&settings, &SettingsModel::entryFocusRequested);
        EXPECT_EQ(settings.handleKey(r.key, r.entry), r.used);
        EXPECT_EQ(lastAsked(asked), r.focus);
    }
    QSignalSpy closes(&settings, &SettingsModel::closeRequested);
    // Escape closes from inside the grid too, without going through the back button first.
    EXPECT_TRUE(settings.handleKey(Qt::Key_Escape, 7));
    EXPECT_EQ(closes.count(), 1);
}

TEST_F(ScreenKeyTables, PlaylistFormFollowsTheKindShown) {
    using M = EditPlaylistModel;
    M form;
    const struct {
        const char* what;
        M::Stop from;
        // Picks the path through the form. With M3U, Down from the name or the address goes
        // straight to the submit button; with Xtream the user and password stops lie between.
        bool xtream;
        int key;
        bool used;
        // Xtream's vertical steps keep to two columns, name above user and address above password.
        // Both lead down to the submit button, but Up from there returns to the user.
        int focus;
    } rows[] = {
        {"back button down", M::BackStop, false, Qt::Key_Down, true, M::TabsStop},
        {"back button up", M::BackStop, false, Qt::Key_Up, false, none},
        {"tabs up", M::TabsStop, false, Qt::Key_Up, true, M::BackStop},
        {"tabs down", M::TabsStop, true, Qt::Key_Down, true, M::NameStop},
        {"name down, M3U", M::NameStop, false, Qt::Key_Down, true, M::SubmitStop},
        {"name down, Xtream", M::NameStop, true, Qt::Key_Down, true, M::UserStop},
        {"address down, M3U", M::UrlStop, false, Qt::Key_Down, true, M::SubmitStop},
        {"address down, Xtream", M::UrlStop, true, Qt::Key_Down, true, M::PasswordStop},
        {"address up", M::UrlStop, true, Qt::Key_Up, true, M::TabsStop},
        {"user up", M::UserStop, true, Qt::Key_Up, true, M::NameStop},
        {"password up", M::PasswordStop, true, Qt::Key_Up, true, M::UrlStop},
        {"password down", M::PasswordStop, true, Qt::Key_Down, true, M::SubmitStop},
        {"submit up, M3U", M::SubmitStop, false, Qt::Key_Up, true, M::NameStop},
        {"submit up, Xtream", M::SubmitStop, true, Qt::Key_Up, true, M::UserStop},
        {"submit down", M::SubmitStop, true, Qt::Key_Down, false, none},
        {"Left in a field is the field's", M::NameStop, false, Qt::Key_Left, false, none},
        {"no stop has the keys", M::NoStop, true, Qt::Key_Down, false, none},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QSignalSpy asked(&form, &M::focusRequested);
        EXPECT_EQ(form.handleKey(r.key, r.from, r.xtream), r.used);
        EXPECT_EQ(lastAsked(asked), r.focus);
    }
    // On the tabs, Left and Right ask for a kind instead of moving the focus: true for Xtream,
    // false for M3U.
    QSignalSpy kinds(&form, &M::kindRequested);
    EXPECT_TRUE(form.handleKey(Qt::Key_Right, M::TabsStop, false));
    EXPECT_TRUE(form.handleKey(Qt::Key_Left, M::TabsStop, true));
    // Has to stop the test on a mismatch, because at(1) below needs a second emission.
    ASSERT_EQ(kinds.count(), 2);
    EXPECT_TRUE(kinds.at(0).at(0).toBool());
    EXPECT_FALSE(kinds.at(1).at(0).toBool());
    QSignalSpy closes(&form, &M::closeRequested);
    EXPECT_TRUE(form.handleKey(Qt::Key_Escape, M::PasswordStop, true));
    EXPECT_EQ(closes.count(), 1);
}

TEST_F(ScreenKeyTables, BrowserTopBarStepsAndGivesTheKeysBack) {
    ContentsScreenModel browser;
    const struct {
        const char* what;
        // As the place of the keys, -1 means that no stop of the bar is focused.
        int stop;
        int key;
        bool used;
        // As a request, -1 hands the keys back to the section. At either end the model asks for
        // the same stop again, where the settings grid asks for nothing.
        int focus;
    } rows[] = {
        {"Right", 1, Qt::Key_Right, true, 2},
        {"Tab", 1, Qt::Key_Tab, true, 2},
        {"Left", 3, Qt::Key_Left, true, 2},
        {"Backtab", 3, Qt::Key_Backtab, true, 2},
        {"Left at the first stays", 0, Qt::Key_Left, true, 0},
        {"Right at the last stays", 5, Qt::Key_Right, true, 5},
        {"none focused: the first", -1, Qt::Key_Right, true, 0},
        {"Down: the section", 2, Qt::Key_Down, true, -1},
        {"Escape: the section", 4, Qt::Key_Escape, true, -1},
        {"Up is not used", 2, Qt::Key_Up, false, none},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QSignalSpy asked(&browser, &ContentsScreenModel::topBarFocusRequested);
        // The 6 is the number of stops in the bar, which makes 5 the last: Right from 5 is
        // expected to ask for 5, not 6.
        EXPECT_EQ(browser.handleKey(r.key, r.stop, 6), r.used);
        EXPECT_EQ(lastAsked(asked), r.focus);
    }
}

} // namespace
