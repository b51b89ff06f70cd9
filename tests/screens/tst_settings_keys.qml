import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The settings pages by keys alone, over the real Main.qml and the stand-in server: the PIN
// change with each failing rule and a success the lock dialog then honours, hiding a movie
// category and bringing it back, and clearing one watched movie from the history.
TestCase {
    id: test
    name: "SettingsKeys"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function screen() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return screen() && screen().objectName === name && !stack().busy
                               && !MyApp.navigator.opening }, 12000, name)
        return screen()
    }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // Back on the home screen, its first tile focused, with the PIN, hidden categories and
    // history the file started with.
    function cleanup() { journey.restore() }
    function focused() { return win.activeFocusItem }
    function page() { return findChild(win, "settingsPage") }
    function pageItem(name) {
        var item = null
        tryVerify(function() { item = page() ? findChild(page(), name) : null; return item !== null && item.visible },
                  3000, "no " + name)
        return item
    }
    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
    }
    // A PIN input holds at most four digits.
    function clearInput() {
        keyClick(Qt.Key_End)
        for (var i = 0; i < 4; ++i)
            keyClick(Qt.Key_Backspace)
    }
    // Home: Live → Movies → Series → Settings, Enter; then `steps` arrow keys over the entries.
    function openEntry(name, steps) {
        findChild(screen(), "liveTile").forceActiveFocus()
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        verify(findChild(screen(), "settingsButton").activeFocus)
        keyClick(Qt.Key_Return)
        var settings = waitFor("settingScreen")
        tryVerify(function() { return findChild(settings, "entry_parent_control").activeFocus })
        for (var i = 0; i < steps.length; ++i)
            keyClick(steps[i])
        var entry = findChild(settings, name)
        verify(entry.activeFocus, name)
        verify(findChild(entry, "focusFrame").visible, "the focused entry is framed")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return page() !== null && page().activeFocus }, 3000)
        return settings
    }
    // From the home screen into the movie browser by keys; its screen part.
    function openMovies() {
        findChild(screen(), "moviesTile").forceActiveFocus()
        keyClick(Qt.Key_Return)
        var grid = findChild(waitFor("contentsScreen"), "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 })
        return grid
    }
    function categoryIds(grid) {
        var ids = []
        for (var i = 0; i < grid.screenModel.categories.count; ++i)
            ids.push(grid.screenModel.categories.recordAt(i).categoryId)
        return ids
    }
    function cardTitles(grid) {
        var titles = []
        for (var i = 0; i < grid.screenModel.cards.count; ++i)
            titles.push(grid.screenModel.cards.recordAt(i).title)
        return titles
    }

    function test_changePinRulesThenTheLockDialogTakesTheNewOne() {
        // The PIN the device starts with here: "1357".
        TestServer.saveCoreData("lock-code", "1357")
        var old = "1357"
        var wrong = "9999"
        openEntry("entry_parent_control", [])
        var inputs = [pageItem("currentPin"), pageItem("newPin"), pageItem("confirmPin")]
        verify(inputs[0].input.activeFocus)
        // Each row: what is typed into the three inputs, which turn red, where the keys land.
        var cases = [
            { name: "nothing", typed: ["", "", ""], red: [true, false, false] },
            { name: "wrong current", typed: [wrong, "", ""], red: [true, false, false] },
            { name: "no new PIN", typed: [old, "", ""], red: [false, true, false] },
            { name: "no confirmation", typed: [old, "4321", ""], red: [false, false, true] },
            { name: "confirmation differs", typed: [old, "4321", "4322"], red: [false, true, true] }
        ]
        for (var c = 0; c < cases.length; ++c) {
            // Enter walks the three inputs and submits from the last.
            for (var f = 0; f < 3; ++f) {
                verify(inputs[f].input.activeFocus, cases[c].name + ": input " + f)
                clearInput()
                typeText(cases[c].typed[f])
                // A PIN shows as dots.
                compare(inputs[f].text, cases[c].typed[f])
                if (cases[c].typed[f] !== "")
                    verify(!/[0-9]/.test(inputs[f].input.displayText), inputs[f].input.displayText)
                keyClick(Qt.Key_Return)
            }
            for (f = 0; f < 3; ++f)
                compare(!inputs[f].valid, cases[c].red[f], cases[c].name + ": red " + f)
            compare(Util.getLockCode(), old, cases[c].name)
            // The keys are in the first red input; Up goes back to the first one.
            var firstRed = cases[c].red.indexOf(true)
            verify(inputs[firstRed].input.activeFocus, cases[c].name)
            for (f = 0; f < firstRed; ++f)
                keyClick(Qt.Key_Up)
        }
        for (f = 0; f < 3; ++f) {
            clearInput()
            typeText(f === 0 ? old : "4321")
            keyClick(Qt.Key_Return)
        }
        tryVerify(function() { return page() === null }, 3000)
        compare(Util.getLockCode(), "4321")
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")

        // The lock dialog of an adult film: the old PIN is refused, the new one opens it.
        var grid = openMovies()
        var at = cardTitles(grid).indexOf("XXX Night")
        verify(at > 0)
        keyClick(Qt.Key_Tab)
        for (var i = 0; i < at; ++i)
            keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Return)
        var pin = null
        tryVerify(function() { pin = findChild(win, "pinInput"); return pin !== null && pin.activeFocus }, 3000)
        typeText(old)
        keyClick(Qt.Key_Return)
        tryCompare(findChild(win, "wrongPinLine"), "text", "Please Introduce Correct PIN")
        compare(screen().objectName, "contentsScreen")
        tryVerify(function() { return pin.activeFocus })
        typeText("4321")
        keyClick(Qt.Key_Return)
        waitFor("contentDetailScreen")
    }

    function test_hiddenMovieCategoryAndUnselectAll() {
        // A live category the user hid before; the movie pages must leave it hidden.
        TestServer.saveData("locked-channels", "5")
        // Hide Vod Categories: the first entry of the second row, then one to the right.
        openEntry("entry_hide_vod_category", [Qt.Key_Down, Qt.Key_Right])
        var rows = pageItem("tickRows")
        tryCompare(rows, "count", 5)
        verify(rows.activeFocus)
        keyClick(Qt.Key_Down)
        compare(rows.currentItem.recordId, "12")
        keyClick(Qt.Key_Space)
        verify(rows.currentItem.ticked)
        // Past the last row the keys reach the buttons.
        for (var i = 0; i < 4; ++i)
            keyClick(Qt.Key_Down)
        verify(pageItem("okButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return page() === null }, 3000)
        compare(TestServer.storedData("locked-channels"), "5,12")
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")

        // Drama is gone from the movie categories; its films still show under "all".
        var grid = openMovies()
        verify(categoryIds(grid).indexOf("12") < 0)
        verify(categoryIds(grid).indexOf("11") >= 0)
        compare(grid.screenModel.categories.recordAt(grid.screenModel.shownCategoryRow).categoryId, "all")
        verify(cardTitles(grid).indexOf("Harbour of Glass") >= 0)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")

        // Select All, then Unselect All: no movie category stays hidden, the live one does.
        openEntry("entry_hide_vod_category", [Qt.Key_Down, Qt.Key_Right])
        rows = pageItem("tickRows")
        tryCompare(rows, "count", 5)
        for (i = 0; i < 5; ++i)
            keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Right)
        var all = pageItem("selectAllButton")
        verify(all.activeFocus)
        var selectAll = Util.getText("select_all", "Select All").toUpperCase()
        compare(all.title, selectAll)
        keyClick(Qt.Key_Return)
        compare(all.title, Util.getText("unselect_all", "Unselect All").toUpperCase())
        keyClick(Qt.Key_Return)
        compare(all.title, selectAll)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return page() === null }, 3000)
        compare(TestServer.storedData("locked-channels"), "5")
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
        grid = openMovies()
        verify(categoryIds(grid).indexOf("12") >= 0)
    }

    function test_clearOneWatchedMovie() {
        // Two films watched part way, as the player leaves them; the catalogue is read again.
        TestServer.saveData("watched-movies", "2001,2003")
        TestServer.saveData("continue-watch-movies", "2001-0.5,2003-0.25")
        MyApp.reload()
        tryVerify(function() { return screen().objectName !== "homeScreen" }, 3000)
        waitFor("homeScreen")
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 9000)

        // Clear History Movies: the first entry of the third row.
        openEntry("entry_clear_history_movies", [Qt.Key_Down, Qt.Key_Down])
        var rows = pageItem("tickRows")
        tryCompare(rows, "count", 2)
        compare(rows.currentItem.recordId, "2001")
        keyClick(Qt.Key_Return)
        verify(rows.currentItem.ticked)
        keyClick(Qt.Key_Down)
        verify(!rows.currentItem.ticked)
        keyClick(Qt.Key_Down)
        verify(pageItem("okButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return page() === null }, 3000)

        // Gone for the cleared film, kept for the other: in the store...
        tryVerify(function() { return TestServer.storedData("watched-movies").split(",").indexOf("2001") < 0 }, 5000)
        verify(TestServer.storedData("watched-movies").split(",").indexOf("2003") >= 0)
        verify(TestServer.storedData("continue-watch-movies").indexOf("2001-") < 0)
        verify(TestServer.storedData("continue-watch-movies").indexOf("2003-0.25") >= 0)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")

        // ...and on the movie browser's cards and its resume row.
        var grid = openMovies()
        var titles = cardTitles(grid)
        var cleared = grid.screenModel.cards.recordAt(titles.indexOf("The Signal"))
        var kept = grid.screenModel.cards.recordAt(titles.indexOf("Northern Lights Express"))
        verify(!cleared.watched)
        compare(cleared.progress, 0)
        verify(kept.watched)
        verify(kept.progress > 0)
        compare(grid.screenModel.categories.recordAt(0).categoryId, "continue-watching")
        compare(findChild(grid, "categoryList").itemAtIndex(0).itemCount, 1)
    }
}
