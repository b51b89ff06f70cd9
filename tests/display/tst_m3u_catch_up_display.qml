import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// An M3U playlist whose header names an XMLTV guide, on an X display with the real drawing
// path: chosen on the playlist screen, its live screen shows the guide's programmes, the
// full-screen bar their now and next, and a past programme of a channel with catch-up
// attributes plays in the catch-up player from the address its template makes, drawn inside
// Lumora's one window. Driven by keys and the mouse.
TestCase {
    id: test
    name: "M3uCatchUpDisplay"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function settled() { return !MyApp.navigator.opening && !stack().busy }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name && settled() }, 20000, name)
        return current()
    }
    function initTestCase() { win = journey.openActive() }
    function cleanupTestCase() { journey.close() }
    // Back on the home screen, on the playlist the file started with.
    function cleanup() { journey.restore() }

    // From Home's "Change Playlist" tile by keys, then the playlist's tile and Connect by mouse.
    function connectPlaylist(id) {
        var home = waitFor("homeScreen")
        var live = findChild(home, "liveTile")
        live.forceActiveFocus()
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Down)
        verify(findChild(home, "playlistTile").activeFocus, "Change Playlist has the keys")
        keyClick(Qt.Key_Return)
        var screen = waitFor("playlistScreen")
        var tile = null
        tryVerify(function() { tile = findChild(screen, "playlistTile_" + id); return tile !== null && tile.visible }, 20000)
        mouseClick(tile)
        var dialog = findChild(screen, "playlistActions")
        tryVerify(function() { return dialog.opened }, 20000)
        mouseClick(findChild(dialog.contentItem, "connectButton"))
        waitFor("homeScreen")
        tryCompare(MyApp.playListBloc, "selectedPlaylistId", id, 20000)
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 30000)
        tryVerify(settled, 20000)
    }
    function drawsPicture(item, what) {
        tryVerify(function() { return DisplayProbe.colourCount(item) > 20 }, 20000,
                  what + ": the test pattern drawn inside Lumora")
        // mpv's own window, when it opens one, shows within a moment of the first picture.
        var windows = DisplayProbe.topLevelWindows()
        for (var i = 0; i < 10 && windows.length === 1; ++i) {
            wait(100)
            windows = DisplayProbe.topLevelWindows()
        }
        compare(JSON.stringify(windows), JSON.stringify(["Lumora"]), what + ": the top-level windows")
    }

    function test_pastProgrammeOfAnM3uChannelPlaysFromItsTemplate() {
        var m3u = null
        var playlists = MyApp.playListBloc.playlists
        for (var i = 0; i < playlists.length; ++i)
            if (playlists[i].url.indexOf("/m3u/demo.m3u") > 0) m3u = playlists[i]
        verify(m3u !== null, "the device lists the demo M3U playlist")
        connectPlaylist(m3u.id)
        var apiCalls = TestServer.requestCount("/player_api.php")

        // Live, from its tile by keys: the first channel plays in the preview.
        var home = waitFor("homeScreen")
        findChild(home, "liveTile").forceActiveFocus()
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null }, 20000)
        var m = live.screenModel
        tryVerify(function() { return m.channels.count > 0 }, 20000)
        compare(m.selectedChannelRow, 0)
        // The first entry of the demo playlist has the "default" catch-up form: a source address
        // of its own with the programme's start and end.
        compare(m.selectedChannel.channelId, "0")
        tryVerify(function() { return m.player.playing && m.player.position > 0.4 }, 30000, "the preview plays")
        var preview = findChild(live, "preview")
        drawsPicture(preview, "the live preview")

        // The guide rows come from the XMLTV guide: the first is on air.
        tryVerify(function() { return m.guideLoaded }, 30000, "the guide is read")
        var guide = findChild(live, "guideList")
        tryVerify(function() { return guide.count > 1 && guide.itemAtIndex(1) !== null }, 20000)
        var onAir = guide.itemAtIndex(0)
        var now = Date.now() / 1000
        verify(Number(onAir.start) <= now && now < Number(onAir.stop), onAir.start + " ~ " + onAir.stop)
        var title = findChild(onAir, "programTitle").text
        var next = findChild(guide.itemAtIndex(1), "programTitle").text
        verify(title.indexOf(" #") > 0, title)
        wait(300)
        DisplayProbe.saveShot(live, "m3u-live-guide")

        // Full screen by the mouse: the bar's now and next lines are those two programmes.
        mouseClick(preview)
        tryVerify(function() { return preview.fullScreenPage !== null && preview.fullScreenPage.controlsItem !== null }, 20000)
        var page = preview.fullScreenPage
        var bar = page.controlsItem.controlModel
        tryCompare(bar.currentProgramme, "title", title, 20000)
        verify(bar.currentProgramme.live)
        compare(bar.nextProgramme.title, next)
        drawsPicture(page, "live full screen")
        mouseMove(page, 300, 300)
        mouseMove(page, 305, 305)
        wait(300)
        DisplayProbe.saveShot(page, "m3u-live-full-screen-bar")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return preview.fullScreenPage === null }, 20000, "Escape leaves full screen")

        // Catch Up by the mouse: today's list, a programme that has ended, by the mouse.
        verify(m.catchUpOffered)
        var button = findChild(live, "catchUpButton")
        verify(button.visible)
        mouseClick(button)
        var screen = waitFor("catchUpScreen")
        var c = screen.screenModel
        tryVerify(function() { return c.loaded }, 20000)
        compare(c.days[c.selectedDay], Qt.formatDate(new Date(), "yyyy-MM-dd"))
        var list = findChild(screen, "programList")
        function endedProgramme() {
            for (var i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                var item = list.itemAtIndex(i)
                if (item && item.hasArchive && Number(c.dayPrograms.recordAt(i).stop) < now - 60) return i
            }
            return -1
        }
        var pick = endedProgramme()
        if (pick < 0) {
            // Just after midnight: yesterday, by keys on the day list.
            keyClick(Qt.Key_Left)
            tryVerify(function() { return c.loaded && list.count > 0 }, 20000)
            pick = endedProgramme()
        }
        verify(pick >= 0, "an ended programme today or yesterday")
        var programme = c.dayPrograms.recordAt(pick)
        var shownTitle = list.itemAtIndex(pick).title
        verify(shownTitle.indexOf(" #") > 0, shownTitle)
        var archiveCalls = TestServer.requestCount("/m3u/archive/101.ts")
        mouseClick(list.itemAtIndex(pick))
        tryVerify(function() { return c.player !== null }, 20000)
        // The template's {utc} and {utcend}: the programme's own start and end, so the server
        // sends the programme from its start for its length.
        compare(c.playUrl, TestServer.baseUrl() + "/m3u/archive/101.ts?start=" + programme.start
                + "&end=" + programme.stop)
        verify(Number(programme.stop) - Number(programme.start) > 0)
        var player = findChild(screen, "catchUpPlayer")
        tryVerify(function() { return c.player.playing && c.player.position > 0.4 }, 30000, "the programme plays")
        verify(TestServer.requestCount("/m3u/archive/101.ts") > archiveCalls, "the stand-in was asked")
        drawsPicture(player, "the catch-up player")
        // Its bar names the programme played, not the one on air.
        tryVerify(function() { return player.controlsItem !== null }, 20000)
        var archiveBar = player.controlsItem.controlModel
        tryCompare(archiveBar.currentProgramme, "title", shownTitle, 20000)
        verify(!archiveBar.currentProgramme.live)
        wait(300)
        DisplayProbe.saveShot(player, "m3u-catch-up-player")

        // Leaving by keys: the stop question, YES, then back to the live screen.
        keyClick(Qt.Key_Escape)
        var no = null
        tryVerify(function() { no = findChild(win, "noButton"); return no !== null && no.visible && no.activeFocus }, 20000,
                  "Escape asks the stop question")
        keyClick(Qt.Key_Left)
        verify(findChild(win, "yesButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return c.player === null }, 20000)
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        tryVerify(function() { return m.player.playing }, 30000, "the preview plays again")
        compare(DisplayProbe.topLevelWindows().length, 1)
        // An M3U playlist asks the Xtream API nothing.
        compare(TestServer.requestCount("/player_api.php"), apiCalls)
    }
}
