import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest

// The player as a user meets it on an X display: the real Main.qml, the OpenGL scene graph and
// libmpv drawing through Lumora's own view, driven by keys and the mouse. After each step that
// plays, the display holds one top-level window (Lumora's, never one of mpv's own) and the player
// drew the stand-in's test pattern inside Lumora's player.
TestCase {
    id: test
    name: "PlayerDisplay"
    when: windowShown

    property var win: null

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name
                               && !MyApp.navigator.opening && !stack().busy }, 15000, name)
        return current()
    }
    function initTestCase() {
        win = Qt.createComponent("qrc:/Lumora/views/Main.qml").createObject(null)
        waitFor("homeScreen")
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 15000)
        win.requestActivate()
        tryVerify(function() { return win.active }, 5000, "window active")
    }
    function cleanupTestCase() { win.destroy() }
    function cleanup() {
        for (var i = 0; i < 6 && current().objectName !== "homeScreen"; ++i) {
            MyApp.navigator.back()
            tryVerify(function() { return !MyApp.navigator.opening && !stack().busy }, 5000)
        }
        waitFor("homeScreen")
    }

    // One window on the display, and a picture drawn inside the player's view.
    function verifyPictureInsideLumora(player, what) {
        var p = player.screenModel.player
        tryVerify(function() { return p.playing && p.position > 0.4 }, 15000, what + ": plays")
        var windows = []
        tryVerify(function() {
            windows = DisplayProbe.topLevelWindows()
            return windows.length === 1
        }, 2000, what + ": one top-level window, found " + JSON.stringify(windows))
        compare(windows[0], "Lumora")
        tryVerify(function() { return DisplayProbe.colourCount(player.video) > 20 }, 5000,
                  what + ": the test pattern drawn inside Lumora's player")
    }
    function visibleButton(name) {
        var b = null
        tryVerify(function() { b = findChild(win, name); return b !== null && b.visible }, 5000, name)
        return b
    }
    function stopByKeys() {
        keyClick(Qt.Key_Escape)
        var yes = visibleButton("yesButton")
        tryVerify(function() { return findChild(win, "noButton").activeFocus }, 3000, "NO has the keys")
        keyClick(Qt.Key_Left)
        verify(yes.activeFocus)
        keyClick(Qt.Key_Return)
    }
    function stopByMouse(player) {
        // The pointer shows the bar; its back button asks the question.
        mouseMove(player, player.width / 2, player.height / 2)
        mouseMove(player, player.width / 2 + 5, player.height / 2 + 5)
        var back = null
        tryVerify(function() { back = findChild(player, "barBackButton"); return back && back.visible }, 5000, "back button")
        mouseClick(back)
        mouseClick(visibleButton("yesButton"))
    }
    function openMovieBrowser() {
        var home = waitFor("homeScreen")
        verify(findChild(home, "liveTile").activeFocus || findChild(home, "moviesTile").activeFocus)
        if (findChild(home, "liveTile").activeFocus) keyClick(Qt.Key_Right)
        verify(findChild(home, "moviesTile").activeFocus)
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 }, 9000)
        return grid
    }

    // Fifteen openings of a film from its detail screen, alternately by keys and by the mouse,
    // each one playing inside Lumora, answering Space, and leaving through the stop question.
    function test_movieOpensInsideLumoraEveryTime() {
        var grid = openMovieBrowser()
        keyClick(Qt.Key_Tab)
        compare(grid.screenModel.cards.recordAt(grid.screenModel.highlightedIndex).title, "The Signal")
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        for (var round = 0; round < 15; ++round) {
            var byKeys = round % 2 === 0
            var what = "opening " + (round + 1) + (byKeys ? " by keys" : " by mouse")
            if (byKeys) {
                tryVerify(function() { return findChild(detail, "watchButton").activeFocus }, 3000, what + ": Watch Now has the keys")
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(findChild(detail, "watchButton"))
            }
            var player = waitFor("playerScreen")
            verifyPictureInsideLumora(player, what)
            var p = player.screenModel.player
            // The keys are on the player from the first moment.
            keyClick(Qt.Key_Space)
            tryVerify(function() { return !p.playing }, 3000, what + ": Space pauses")
            keyClick(Qt.Key_Space)
            tryVerify(function() { return p.playing }, 3000, what + ": Space plays again")
            if (round === 0) {
                keyClick(Qt.Key_Escape)
                visibleButton("yesButton")
                wait(300)
                DisplayProbe.saveShot(player, "movie-stop-question")
                keyClick(Qt.Key_Escape)
                tryVerify(function() { return findChild(win, "yesButton") === null || !findChild(win, "yesButton").visible }, 3000)
            }
            if (byKeys) stopByKeys()
            else stopByMouse(player)
            detail = waitFor("contentDetailScreen")
            compare(DisplayProbe.topLevelWindows().length, 1)
        }
    }
}
