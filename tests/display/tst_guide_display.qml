import QtQuick
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The TV guide's two plays on a real X display, by keys from the Live tile: Enter on the
// programme on air shows the channel full screen, Enter on a past programme of an archive channel
// plays it in the catch-up player. Each time the display holds one top-level window (Lumora's)
// and the stand-in's test pattern is drawn inside Lumora's player; Escape comes back each time.
// Waits are long (they end as soon as the condition holds): CI draws in software on two cores.
TestCase {
    id: test
    name: "GuideDisplay"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name
                               && !MyApp.navigator.opening && !stack().busy }, 20000, name)
        return current()
    }
    function initTestCase() { win = journey.openActive() }
    function cleanupTestCase() { journey.close() }
    function cleanup() { journey.restore() }

    function verifyPictureInsideLumora(player, view, what) {
        tryVerify(function() { return player.playing && player.position > 0.4 }, 30000, what + ": plays")
        // mpv's own window, when it opens one, shows within a moment of the first picture.
        var windows = DisplayProbe.topLevelWindows()
        for (var i = 0; i < 10 && windows.length === 1; ++i) {
            wait(100)
            windows = DisplayProbe.topLevelWindows()
        }
        compare(JSON.stringify(windows), JSON.stringify(["Lumora"]), what + ": the top-level windows")
        tryVerify(function() { return DisplayProbe.colourCount(view) > 20 }, 20000,
                  what + ": the test pattern drawn inside Lumora's player")
    }

    function test_theGuidePlaysOnAirFullScreenAndPastInTheCatchUpPlayer() {
        var home = waitFor("homeScreen")
        tryVerify(function() { return findChild(home, "liveTile").activeFocus }, 20000)
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null }, 20000)
        tryVerify(function() { return live.screenModel.selectedChannel.valid }, 20000)
        var button = findChild(live, "guideButton")
        tryVerify(function() { return button.visible }, 20000)
        for (var i = 0; i < 4 && !button.activeFocus; ++i) keyClick(Qt.Key_Tab)
        verify(button.activeFocus, "Tab reaches the TV Guide button")
        keyClick(Qt.Key_Return)
        var guide = waitFor("guideScreen")
        var m = guide.screenModel
        tryVerify(function() { return m.grid.focusTiming === GuideGridModel.OnAir }, 20000, "the guide's rows")
        DisplayProbe.saveShot(guide, "guide-grid")
        verify(m.focusChannel.hasArchive)

        // On air: full screen, inside Lumora.
        keyClick(Qt.Key_Return)
        var view = findChild(guide, "guideLiveView")
        tryVerify(function() { return view.fullScreenPage !== null && view.fullScreenPage.controlsItem !== null }, 20000)
        verifyPictureInsideLumora(m.player, view.fullScreenPage, "live from the guide")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return view.fullScreenPage === null && m.player === null }, 20000, "Escape back to the guide")
        compare(current(), guide)
        compare(DisplayProbe.topLevelWindows().length, 1)

        // Past, with an archive: the catch-up player.
        keyClick(Qt.Key_Left)
        compare(m.grid.focusTiming, GuideGridModel.Past)
        keyClick(Qt.Key_Return)
        var page = findChild(guide, "guideCatchUpPlayer")
        tryVerify(function() { return page.visible && page.controlsItem !== null }, 20000)
        verify(m.playUrl.indexOf("/timeshift.php?") > 0, m.playUrl)
        verifyPictureInsideLumora(m.player, page, "catch-up from the guide")
        keyClick(Qt.Key_Escape)
        var yes = null
        tryVerify(function() { yes = findChild(win, "yesButton"); return yes !== null && yes.visible }, 20000, "the stop question")
        tryVerify(function() { return findChild(win, "noButton").activeFocus }, 20000, "NO has the keys")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return m.player === null && !page.visible }, 20000)
        compare(current(), guide)

        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        tryVerify(function() { return live.screenModel.player.playing }, 30000, "the preview plays again")
        compare(DisplayProbe.topLevelWindows().length, 1)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }
}
