import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest

// Movies and series by keys alone, over the real Main.qml and the stand-in server: the browser,
// the grid, the detail screen, the player and the seasons screen; the parental PIN on cards.
TestCase {
    id: test
    name: "Contents"
    when: windowShown

    property var win: null

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name
                               && !MyApp.navigator.opening }, 9000, name)
        return current()
    }
    function initTestCase() {
        win = Qt.createComponent("qrc:/Lumora/views/Main.qml").createObject(null)
        waitFor("homeScreen")
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 9000)
    }
    function cleanupTestCase() {
        win.destroy()
    }
    // Back to the home screen between journeys.
    function cleanup() {
        for (var i = 0; i < 5 && current().objectName !== "homeScreen"; ++i) {
            MyApp.navigator.back()
            tryVerify(function() { return !MyApp.navigator.opening && !stack().busy }, 5000)
        }
        waitFor("homeScreen")
    }
    function openMovies() {
        var home = current()
        findChild(home, "moviesTile").forceActiveFocus()
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 })
        return grid
    }

    function test_1_movieFromCardToPlayerAndBack() {
        var grid = openMovies()
        // "all" (the second category) is shown, no row marked yet.
        compare(grid.screenModel.shownCategoryRow, 1)
        compare(grid.screenModel.selectedCategoryIndex, -1)
        compare(grid.screenModel.cards.count, 10)
        keyClick(Qt.Key_Tab)
        compare(grid.screenModel.highlightedIndex, 0)
        var signal = grid.screenModel.cards.recordAt(0)
        compare(signal.title, "The Signal")
        keyClick(Qt.Key_Return)

        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        verify(detail.screenModel.description.indexOf("The Signal is a demo film") === 0)
        compare(findChild(detail, "castLine").text, "Cast: Ada Example, Ben Sample, Chloé Placeholder")
        compare(detail.screenModel.ratingText, "3.7")
        compare(detail.screenModel.stars, [2, 2, 2, 1, 0])
        verify(findChild(detail, "trailerButton").visible)
        keyClick(Qt.Key_Return)

        var player = waitFor("")
        verify(player.screenModel !== undefined)
        compare(player.screenModel.title, "The Signal")
        var p = player.screenModel.player
        tryVerify(function() { return p.position > 0.5 }, 9000, "position advances")
        // Half way through, so the place is worth keeping.
        p.seekSeconds(p.duration / 2)
        tryVerify(function() { return p.position >= p.duration / 2 - 1 }, 5000)
        keyClick(Qt.Key_Escape)
        var yes = null
        tryVerify(function() { yes = findChild(win, "yesButton"); return yes !== null })
        mouseClick(yes)
        waitFor("contentDetailScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        tryVerify(function() { return signal.progress > 0 })
        verify(signal.watched)
        var card = findChild(grid, "cardGrid").itemAtIndex(0)
        tryVerify(function() { return findChild(card, "progressBar").visible })
        verify(findChild(card, "watchedMark").visible)
        // The resume list holds it too: "Resume to Watch" counts it.
        var resumeRow = findChild(grid, "categoryList").itemAtIndex(0)
        compare(grid.screenModel.categories.recordAt(0).categoryId, "continue-watching")
        compare(resumeRow.itemCount, 1)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }
}
