import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// A user switches to the stand-in's mixed-forms M3U playlist and watches its guarded channels on
// an X display: each stream answers 403 unless the request carries the headers its playlist
// entry names (an address suffix, option lines, attributes), so a drawn picture means the player
// sent them. Keys and the mouse go into the real Main.qml; after each step that plays, the
// display holds one top-level window and the picture is drawn inside Lumora's own view.
// Waits are long (they end as soon as the condition holds): CI draws in software on two cores.
TestCase {
    id: test
    name: "M3uHeadersDisplay"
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

    function playlistWithAddress(part) {
        var playlists = MyApp.playListBloc.playlists
        for (var i = 0; i < playlists.length; ++i)
            if (playlists[i].url.indexOf(part) > 0) return playlists[i]
        return null
    }
    // Home's "Change Playlist" tile by keys, the playlist's tile and its Connect button by the
    // mouse, back on Home with the playlist's catalogue loaded.
    function connectByTheTiles(id) {
        var home = waitFor("homeScreen")
        tryVerify(function() { return findChild(home, "liveTile").activeFocus }, 20000, "Live has the keys")
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Right)
        verify(findChild(home, "playlistTile").activeFocus, "Change Playlist has the keys")
        keyClick(Qt.Key_Return)
        var screen = waitFor("playlistScreen")
        var tile = null
        tryVerify(function() { tile = findChild(screen, "playlistTile_" + id); return tile !== null && tile.visible }, 20000)
        mouseClick(tile)
        var dialog = findChild(screen, "playlistActions")
        tryVerify(function() { return dialog.opened }, 20000, "the playlist's actions")
        mouseClick(findChild(dialog.contentItem, "connectButton"))
        waitFor("homeScreen")
        tryCompare(MyApp.playListBloc, "selectedPlaylistId", id, 20000)
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 30000)
        // Home keeps the keys where the user left it.
        tryVerify(function() { return findChild(current(), "playlistTile").activeFocus }, 20000,
                  "Change Playlist keeps the keys (they are on " + win.activeFocusItem + ")")
    }
    // From Change Playlist to Live by the arrow keys, then Enter.
    function openLiveByKeys() {
        var home = waitFor("homeScreen")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        verify(findChild(home, "liveTile").activeFocus, "Live has the keys")
        keyClick(Qt.Key_Return)
    }
    function rowItem(live, listName, index) {
        var list = findChild(live, listName)
        list.positionViewAtIndex(index, ListView.Contain)
        var item = null
        tryVerify(function() { item = list.itemAtIndex(index); return item !== null }, 20000)
        return item
    }
    // The channel plays from the guarded address (without "|"), one window shows, and the
    // picture is drawn inside the item.
    function verifyGuardedPicture(m, item, id, what) {
        tryVerify(function() { return m.playUrl.indexOf("/m3u/guarded/" + id + ".ts") > 0 }, 20000,
                  what + ": the guarded address (" + m.playUrl + ")")
        verify(m.playUrl.indexOf("|") < 0, m.playUrl)
        var p = m.player
        tryVerify(function() { return p.playing && p.position > 0.4 }, 30000,
                  what + ": plays (" + p.errorText + ")")
        compare(p.errorText, "")
        var windows = DisplayProbe.topLevelWindows()
        for (var i = 0; i < 10 && windows.length === 1; ++i) {
            wait(100)
            windows = DisplayProbe.topLevelWindows()
        }
        compare(JSON.stringify(windows), JSON.stringify(["Lumora"]), what + ": the top-level windows")
        tryVerify(function() { return DisplayProbe.colourCount(item) > 20 }, 20000,
                  what + ": the test pattern drawn inside Lumora")
    }

    function test_guardedChannelsPlayWithTheHeadersTheirPlaylistNames() {
        var mixed = playlistWithAddress("/m3u/real-forms.m3u")
        verify(mixed !== null, "the mixed-forms playlist is seeded")
        connectByTheTiles(mixed.id)

        openLiveByKeys()
        var browser = waitFor("contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null }, 20000)
        var m = live.screenModel
        tryVerify(function() { return m.categories.count > 0 }, 20000)
        var guarded = -1
        for (var i = 0; i < m.categories.count; ++i)
            if (m.categories.recordAt(i).title === "Guarded") guarded = i
        verify(guarded >= 0, "a Guarded category")
        mouseClick(rowItem(live, "categoryList", guarded))
        tryCompare(m, "selectedCategoryRow", guarded, 20000)
        tryCompare(m.channels, "count", 3, 20000)

        // The address suffix's User-Agent, Referer and Cookie, chosen by the mouse.
        compare(m.channels.recordAt(0).title, "Guarded Suffix")
        mouseClick(rowItem(live, "channelList", 0))
        var preview = findChild(live, "preview")
        verifyGuardedPicture(m, preview, 201, "suffix headers in the preview")

        // Full screen by a click on the picture; the bar's next button zaps to the channel whose
        // headers come from #EXTVLCOPT lines.
        mouseClick(preview)
        tryVerify(function() { return preview.fullScreenPage !== null
                               && preview.fullScreenPage.controlsItem !== null }, 20000)
        var page = preview.fullScreenPage
        verifyGuardedPicture(m, page, 201, "suffix headers in full screen")
        mouseMove(page, page.width / 2, page.height / 2)
        mouseMove(page, page.width / 2 + 5, page.height / 2 + 5)
        var transport = null
        tryVerify(function() { transport = findChild(page, "transportRow"); return transport && transport.visible }, 20000, "the full-screen bar")
        var next = transport.children[transport.children.length - 1]
        compare(next.icon, "skip_next.png")
        mouseClick(next)
        tryVerify(function() { return m.selectedChannel.title === "Guarded Option" }, 20000, "next channel")
        verifyGuardedPicture(m, page, 202, "option-line headers after the zap")
        wait(300)
        DisplayProbe.saveShot(page, "m3u-guarded-option-full-screen")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return preview.fullScreenPage === null }, 20000, "Escape leaves full screen")

        // The attributes' headers, chosen by the mouse in the list.
        mouseClick(rowItem(live, "channelList", 2))
        tryVerify(function() { return m.selectedChannel.title === "Guarded Attribute" }, 20000)
        verifyGuardedPicture(m, preview, 203, "attribute headers in the preview")

        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
        compare(DisplayProbe.topLevelWindows().length, 1)
    }
}
