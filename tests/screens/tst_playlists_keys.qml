import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The playlist screen and its form by keys alone, over the real Main.qml and the stand-in
// portal: from the home screen to the tiles, across to the portal pane, an M3U playlist added
// through the form (red fields first), opened for editing and deleted with the confirmation.
TestCase {
    id: test
    name: "PlaylistKeys"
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
    function cleanup() { journey.restore() }
    function focused() { return win.activeFocusItem }
    function tile(id) { return findChild(screen(), "playlistTile_" + id) }
    function framed(item) { return item.activeFocus && findChild(item, "tileBox").border.width === 3 }
    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }
    function actionsOpen() {
        var dialog = findChild(screen(), "playlistActions")
        tryVerify(function() { return dialog.opened })
        return dialog
    }

    function test_keysAloneReachEveryControl() {
        var list = MyApp.playListBloc.playlists
        compare(list.length, 4)
        var first = list[0]
        tryCompare(MyApp.playListBloc, "selectedPlaylistId", first.id, 9000)

        // Home: Live → Movies → Account → Change Playlist.
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Right)
        verify(findChild(screen(), "playlistTile").activeFocus)
        keyClick(Qt.Key_Return)
        var page = waitFor("playlistScreen")

        // The first tile has the keyboard and its frame; Right walks the row, then the pane.
        tryVerify(function() { return framed(tile(first.id)) })
        keyClick(Qt.Key_Right)
        verify(framed(tile(list[1].id)))
        verify(!framed(tile(first.id)))
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        verify(findChild(page, "portalLink").activeFocus)
        // The QR code beside it carries the same address.
        var qr = findChild(page, "portalQr")
        verify(qr.text !== "")
        compare(qr.text, findChild(page, "portalLink").text)
        verify(qr.modules > 0)
        keyClick(Qt.Key_Down)
        compare(focused(), findChild(page, "macCopy").button)
        keyClick(Qt.Key_Down)
        compare(focused(), findChild(page, "keyCopy").button)
        keyClick(Qt.Key_Return)
        tryCompare(findChild(win, "toastText"), "text", "Copied Device Key")
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        verify(findChild(page, "backButton").activeFocus)
        keyClick(Qt.Key_Down)
        verify(findChild(page, "playlistGrid").activeFocus)

        // Down from the first tile is the fourth playlist, the add tile beside it; Enter opens the
        // empty form on its kind tabs.
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Down)
        verify(framed(tile(list[3].id)))
        keyClick(Qt.Key_Right)
        verify(framed(findChild(page, "addPlaylistTile")))
        keyClick(Qt.Key_Return)
        var form = waitFor("editPlaylistScreen")
        verify(findChild(form, "formTabs").activeFocus)
        keyClick(Qt.Key_Right)
        verify(form.xtream)
        keyClick(Qt.Key_Left)
        verify(!form.xtream)

        // Enter through two empty fields submits: both red, the keyboard back in the first.
        keyClick(Qt.Key_Down)
        verify(findChild(form, "nameField").input.activeFocus)
        keyClick(Qt.Key_Return)
        verify(findChild(form, "urlField").input.activeFocus)
        keyClick(Qt.Key_Return)
        verify(!findChild(form, "nameField").valid)
        verify(!findChild(form, "urlField").valid)
        verify(findChild(form, "nameField").input.activeFocus)
        typeText("Keys")
        keyClick(Qt.Key_Return)
        typeText(TestServer.baseUrl() + "/m3u/demo.m3u")
        keyClick(Qt.Key_Return)
        page = waitFor("playlistScreen")
        tryCompare(MyApp.playListBloc.playlists, "length", 5, 5000)
        list = MyApp.playListBloc.playlists
        var added = list[4]
        compare(added.title, "Keys")
        compare(added.url, TestServer.baseUrl() + "/m3u/demo.m3u")
        compare(MyApp.playListBloc.selectedPlaylistId, first.id)

        // Its tile is where the add tile was and still has the keyboard.
        tryVerify(function() { return framed(tile(added.id)) })
        keyClick(Qt.Key_Return)
        var dialog = actionsOpen()
        verify(findChild(dialog.contentItem, "connectButton").activeFocus)
        keyClick(Qt.Key_Down)
        verify(findChild(dialog.contentItem, "editButton").activeFocus)
        keyClick(Qt.Key_Return)
        form = waitFor("editPlaylistScreen")
        verify(!form.xtream)
        compare(findChild(form, "urlField").text, added.url)
        keyClick(Qt.Key_Escape)
        page = waitFor("playlistScreen")

        // Delete: the dialog, then the confirmation, whose keyboard starts on NO.
        tryVerify(function() { return framed(tile(added.id)) })
        keyClick(Qt.Key_Return)
        dialog = actionsOpen()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        verify(findChild(dialog.contentItem, "deleteButton").activeFocus)
        keyClick(Qt.Key_Return)
        var no = null
        tryVerify(function() { no = findChild(win, "noButton"); return no !== null && no.activeFocus })
        keyClick(Qt.Key_Left)
        verify(findChild(win, "yesButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(MyApp.playListBloc.playlists, "length", 4, 5000)
        compare(MyApp.playListBloc.selectedPlaylistId, first.id)
        tryVerify(function() { return findChild(page, "playlistGrid").activeFocus })

        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }
}
