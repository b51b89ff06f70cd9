import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The playlist screen and its form by keys over the real Main.qml: an Xtream Codes account whose
// password holds "&" and "#" is added, connected (the stand-in checks the login) and opened for
// editing with its parts, its password masked until the eye button shows it; the active playlist
// saved unchanged keeps its whole address; the active playlist is deleted and its neighbour takes
// over; a protected playlist cannot be edited.
TestCase {
    id: test
    name: "Playlists"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function screen() { return stack().currentItem }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // The device's playlists at the portal and the selection as the file started.
    function cleanup() { journey.restore() }
    function openPlaylists() {
        tryVerify(function() { return !MyApp.navigator.opening })
        verify(MyApp.navigator.openPlaylists())
        tryVerify(function() { return screen().objectName === "playlistScreen" && !stack().busy }, 3000)
    }
    function backTo(name) {
        tryVerify(function() { return screen().objectName === name && !stack().busy }, 12000)
    }
    function tile(id) { return findChild(screen(), "playlistTile_" + id) }
    function playlistByTitle(title) {
        var list = MyApp.playListBloc.playlists
        for (var i = 0; i < list.length; ++i)
            if (list[i].title === title) return list[i]
        return null
    }
    // Arrow keys from the focused tile to the tile at `index`: going up, rows first; going down,
    // along the row first (the last row may be short).
    function goToTile(index) {
        var grid = findChild(screen(), "playlistGrid")
        tryVerify(function() { return grid.activeFocus })
        var columns = grid.columns
        function row(i) { return Math.floor(i / columns) }
        for (var i = 0; i < 10 && row(grid.currentIndex) > row(index); ++i)
            keyClick(Qt.Key_Up)
        for (i = 0; i < 10 && grid.currentIndex % columns < index % columns; ++i)
            keyClick(Qt.Key_Right)
        for (i = 0; i < 10 && grid.currentIndex % columns > index % columns; ++i)
            keyClick(Qt.Key_Left)
        for (i = 0; i < 10 && row(grid.currentIndex) < row(index); ++i)
            keyClick(Qt.Key_Down)
        compare(grid.currentIndex, index)
    }
    function indexOf(id) {
        var list = MyApp.playListBloc.playlists
        for (var i = 0; i < list.length; ++i)
            if (list[i].id === id) return i
        return -1
    }
    // Enter on the tile, Down to the button of the action dialog, Enter.
    function action(id, button) {
        goToTile(indexOf(id))
        verify(tile(id).activeFocus)
        keyClick(Qt.Key_Return)
        var dialog = findChild(screen(), "playlistActions")
        tryVerify(function() { return dialog.opened })
        var target = findChild(dialog.contentItem, button)
        for (var i = 0; i < 3 && !target.activeFocus; ++i)
            keyClick(Qt.Key_Down)
        verify(target.activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return !dialog.visible })
    }
    function type(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_addConnectEditDelete() {
        openPlaylists()
        var before = MyApp.playListBloc.playlists.length
        compare(before, 4)
        var first = MyApp.playListBloc.playlists[0]
        tryCompare(MyApp.playListBloc, "selectedPlaylistId", first.id, 9000)
        verify(findChild(tile(first.id), "connectedBadge").visible)
        compare(findChild(screen(), "macCopy").text, MyApp.macAddress)

        // Saving the active Xtream Codes playlist unchanged keeps its whole address, the pairs
        // the form does not show included ("&type=m3u_plus&output=ts").
        var firstUrl = first.url
        verify(/&type=m3u_plus&output=ts$/.test(firstUrl), firstUrl)
        action(first.id, "editButton")
        tryVerify(function() { return screen().objectName === "editPlaylistScreen" && !stack().busy }, 3000)
        verify(screen().xtream)
        findChild(screen(), "submitButton").forceActiveFocus()
        keyClick(Qt.Key_Return)
        backTo("playlistScreen")
        tryCompare(findChild(win, "toastText"), "text", "Success to edit playlist", 5000)
        compare(MyApp.playListBloc.playlists[0].url, firstUrl)

        // Add: the Xtream form, red fields after an empty submit, then the typed login.
        goToTile(before)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return screen().objectName === "editPlaylistScreen" && !stack().busy }, 3000)
        var form = screen()
        keyClick(Qt.Key_Right)
        verify(form.xtream)
        keyClick(Qt.Key_Down)
        for (var i = 0; i < 4; ++i)
            keyClick(Qt.Key_Return)
        verify(!findChild(form, "nameField").valid)
        verify(!findChild(form, "passwordField").valid)
        verify(findChild(form, "nameField").input.activeFocus)
        type("Amp")
        verify(findChild(form, "nameField").valid)
        verify(!findChild(form, "urlField").valid)
        keyClick(Qt.Key_Return)
        type(TestServer.baseUrl())
        keyClick(Qt.Key_Return)
        type("amp")
        keyClick(Qt.Key_Return)
        type("p&ss#1")
        compare(findChild(form, "passwordField").text, "p&ss#1")
        keyClick(Qt.Key_Return)
        backTo("playlistScreen")
        tryCompare(MyApp.playListBloc.playlists, "length", before + 1)
        var added = playlistByTitle("Amp")
        compare(added.url, TestServer.baseUrl() + "/get.php?username=amp&password=p%26ss%231")

        // Connect: the selection logs in to the account, the catalogue loads from it.
        var logins = TestServer.requestCount("/player_api.php")
        action(added.id, "connectButton")
        backTo("homeScreen")
        compare(MyApp.playListBloc.selectedPlaylistId, added.id)
        verify(TestServer.requestCount("/player_api.php") > logins)
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 9000)

        // Edit: the Xtream form, filled with the address's parts.
        openPlaylists()
        action(added.id, "editButton")
        tryVerify(function() { return screen().objectName === "editPlaylistScreen" && !stack().busy }, 3000)
        form = screen()
        verify(form.xtream)
        compare(findChild(form, "nameField").text, "Amp")
        compare(findChild(form, "urlField").text, TestServer.baseUrl())
        compare(findChild(form, "userField").text, "amp")
        // The password shows as dots until the eye button is pressed, and again after.
        var password = findChild(form, "passwordField")
        compare(password.text, "p&ss#1")
        compare(password.input.displayText.indexOf("p&ss"), -1)
        mouseClick(password.revealButton)
        compare(password.input.displayText, "p&ss#1")
        mouseClick(password.revealButton)
        compare(password.input.displayText.indexOf("p&ss"), -1)
        keyClick(Qt.Key_Escape)
        backTo("playlistScreen")

        // A protected playlist shows so, and refuses the form.
        var vip = MyApp.playListBloc.playlists[2]
        verify(vip.isProtected)
        compare(findChild(tile(vip.id), "tileAddress").text, "Protected")
        action(vip.id, "editButton")
        tryCompare(findChild(win, "toastText"), "text", "Disabled to edit playlist")
        compare(screen().objectName, "playlistScreen")

        // Deleting the active one (the last of five) selects the one before it.
        var neighbour = MyApp.playListBloc.playlists[before - 1]
        action(added.id, "deleteButton")
        var no = null
        tryVerify(function() { no = findChild(win, "noButton"); return no !== null && no.activeFocus })
        keyClick(Qt.Key_Left)
        verify(findChild(win, "yesButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(MyApp.playListBloc.playlists, "length", before, 5000)
        tryCompare(MyApp.playListBloc, "selectedPlaylistId", neighbour.id, 9000)
        verify(findChild(tile(neighbour.id), "connectedBadge").visible)

        // Connecting the first playlist again goes home on it.
        action(first.id, "connectButton")
        backTo("homeScreen")
        compare(MyApp.playListBloc.selectedPlaylistId, first.id)
    }
}
