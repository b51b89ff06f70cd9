import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The home screen: tiles and their two size sets, keyboard movement, focus and hover looks, the
// account dialog, the exit confirmation's NO, and Reload.
TestCase {
    id: test
    name: "Home"
    when: windowShown

    property var win: null
    property var home: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    // Each journey on a window of its own.
    function init() {
        win = journey.open()
        home = stack().currentItem
    }
    function cleanup() {
        journey.close()
        win = null
        journey.restore()
    }
    function tile(name) { return findChild(home, name) }

    function test_sizesFollowTheWindowHeight() {
        compare(win.height, 720)
        verify(!home.large)
        compare(tile("liveTile").btnWidth, 320)
        compare(tile("liveTile").btnHeight, 320)
        compare(tile("liveTile").iconWidth, 120)
        compare(tile("moviesTile").btnWidth, 225)
        compare(tile("moviesTile").btnHeight, 150)
        compare(tile("moviesTile").iconWidth, 50)
        compare(tile("settingsButton").btnWidth, 250)
        compare(tile("settingsButton").btnHeight, 70)
        compare(tile("exitButton").y - tile("reloadButton").y, tile("reloadButton").height + 45)
        compare(findChild(home, "homeLogo").height, 120)

        win.height = 900
        tryVerify(function() { return home.large })
        compare(tile("liveTile").btnWidth, 380)
        compare(tile("liveTile").iconWidth, 150)
        compare(tile("seriesTile").btnWidth, 270)
        compare(tile("seriesTile").btnHeight, 180)
        compare(tile("playlistTile").iconWidth, 60)
        compare(tile("exitButton").y - tile("reloadButton").y, tile("reloadButton").height + 75)
        compare(findChild(home, "homeLogo").height, 150)
        // Every tile stays inside the window.
        var names = ["liveTile", "moviesTile", "accountTile", "seriesTile", "playlistTile",
                     "settingsButton", "reloadButton", "exitButton"]
        for (var i = 0; i < names.length; ++i) {
            var p = tile(names[i]).mapToItem(win.contentItem, 0, 0)
            verify(p.x >= 0 && p.x + tile(names[i]).width <= win.width, names[i])
            verify(p.y >= 0 && p.y + tile(names[i]).height <= win.height, names[i])
        }
    }

    function test_tilesLookAndLabels() {
        compare(tile("liveTile").title, Util.getText("live", "Live"))
        compare(tile("playlistTile").title, Util.getText("change_playlist", "Change Playlist"))
        compare(String(tile("moviesTile").fillColor), "#7a0a16")
        verify(tile("moviesTile").glow)
        compare(tile("moviesTile").hoverInset, 10)
        verify(tile("reloadButton").hasBorder)
        compare(tile("reloadButton").borderWidth, 2)
        compare(String(tile("reloadButton").fillColor), "#00000000")
        compare(tile("reloadButton").hoverInset, 5)
    }

    function test_arrowKeysMoveBetweenTilesAndEnterOpensTheAccount() {
        verify(tile("liveTile").activeFocus)
        keyClick(Qt.Key_Right)
        verify(tile("moviesTile").activeFocus)
        keyClick(Qt.Key_Down)
        verify(tile("accountTile").activeFocus)
        keyClick(Qt.Key_Return)
        var dialog = findChild(home, "accountDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return findChild(home, "accountDialog") === null })
    }

    function test_accountDialogShowsTheIdentityAndCloses() {
        mouseClick(tile("accountTile"))
        var dialog = findChild(home, "accountDialog")
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(dialog.width, 700)
        compare(dialog.height, 350)
        compare(findChild(dialog.contentItem, "macValue").text, MyApp.macAddress)
        compare(findChild(dialog.contentItem, "keyValue").text, MyApp.deviceKey)
        verify(MyApp.macAddress.length > 0)
        compare(findChild(dialog.contentItem, "expiryValue").text, home.expiryText)
        // A click outside closes it.
        mouseClick(win.contentItem, 20, 20)
        tryVerify(function() { return findChild(home, "accountDialog") === null })
    }

    // The keyboard's button shows a white frame; the one under the mouse only grows. Neither
    // look stands for the other, so the focused button stays plain to see.
    function test_focusIsFramedAndHoverOnlyGrows() {
        var names = ["liveTile", "moviesTile", "accountTile", "seriesTile", "playlistTile",
                     "settingsButton", "reloadButton", "exitButton"]
        var hovered = tile("moviesTile")
        mouseMove(hovered, hovered.width / 2, hovered.height / 2)
        tryVerify(function() { return hovered.hovered })
        for (var i = 0; i < names.length; ++i) {
            if (names[i] === "moviesTile") continue
            var focused = tile(names[i])
            focused.forceActiveFocus()
            verify(focused.activeFocus)
            for (var j = 0; j < names.length; ++j)
                compare(findChild(tile(names[j]), "focusFrame").visible, i === j,
                        names[i] + " focused: the frame of " + names[j])
            // Only the hovered one has grown into its inset.
            tryCompare(findChild(hovered, "buttonBox"), "width", hovered.width)
            compare(findChild(focused, "buttonBox").width, focused.width - 2 * focused.hoverInset)
        }
    }

    function test_exitAnsweredNoKeepsRunning() {
        mouseClick(tile("exitButton"))
        var no = null
        tryVerify(function() { no = findChild(win, "noButton"); return no !== null })
        verify(findChild(win, "yesButton"))
        mouseClick(no)
        tryVerify(function() { return findChild(win, "noButton") === null })
        compare(stack().currentItem, home)
        verify(win.visible)
    }

    function test_reloadRunsTheStartAgain() {
        mouseClick(tile("reloadButton"))
        compare(stack().depth, 1)
        compare(stack().currentItem.objectName, "splashScreen")
        tryVerify(function() { return stack().currentItem.objectName === "homeScreen" }, 9000)
        compare(stack().depth, 1)
    }
}
