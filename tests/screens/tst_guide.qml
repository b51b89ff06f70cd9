import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The TV guide over the real Main.qml and the stand-in server, by keys only: from the live
// screen's TV Guide button, Down Down Right shows the next programme of the third channel as the
// stand-in's guide has it; Enter on the programme on air plays that channel full screen (and
// records it as watched), Escape comes back; Left onto a past programme of an archive channel
// plays it in the catch-up player from its start for its length; the adult channel asks for the
// PIN; Escape goes back to Live. Times follow the time-format preference.
TestCase {
    id: test
    name: "Guide"
    when: windowShown

    property var win: null
    property var live: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // Back on the home screen, with the time format and history the file started with.
    function cleanup() { journey.restore() }

    // The stand-in's guide of one channel, as its API gives it.
    function serverGuide(channelId) {
        var answer = null
        var request = new XMLHttpRequest()
        request.onreadystatechange = function() {
            if (request.readyState === XMLHttpRequest.DONE) answer = JSON.parse(request.responseText)
        }
        request.open("GET", TestServer.baseUrl() + "/player_api.php?username=demo&password=demo"
                     + "&action=get_simple_data_table&stream_id=" + channelId)
        request.send()
        tryVerify(function() { return answer !== null }, 5000)
        return answer.epg_listings
    }
    function text(base64) { return Qt.atob(base64) }
    // The programme on air at the guide's own clock (the grid moves its now every few seconds).
    function onAirIndex(listings, now) {
        return listings.findIndex(function(p) { return p.start_timestamp <= now && now < p.stop_timestamp })
    }
    function clock(seconds, pattern) { return Qt.formatTime(new Date(seconds * 1000), pattern) }

    function openLiveByKeys() {
        var tile = findChild(win.contentItem, "liveTile")
        tryVerify(function() { return tile.activeFocus }, 5000)
        keyClick(Qt.Key_Return)
        tryVerify(function() { live = findChild(current(), "channelsScreen"); return live !== null && !stack().busy }, 5000)
        tryVerify(function() { return live.screenModel.channels.count > 0 && live.screenModel.selectedChannel.valid }, 10000)
    }
    function openGuideByKeys() {
        var button = findChild(live, "guideButton")
        tryVerify(function() { return button.visible })
        for (var i = 0; i < 4 && !button.activeFocus; ++i) keyClick(Qt.Key_Tab)
        verify(button.activeFocus, "Tab reaches the TV Guide button")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return current().objectName === "guideScreen" && !stack().busy }, 5000)
        var guide = current()
        // The rows in view have their guides.
        tryVerify(function() { return guide.screenModel.grid.focusTiming === GuideGridModel.OnAir }, 10000)
        return guide
    }
    function details(guide, name) { return findChild(findChild(guide, "guideDetails"), name).text }
    function enterPin() {
        var pin = null
        tryVerify(function() { pin = findChild(win.contentItem.parent, "pinInput"); return pin !== null && pin.activeFocus }, 3000, "the PIN is asked")
        var code = Util.getLockCode()
        for (var i = 0; i < code.length; ++i) keyClick(code.charAt(i))
        keyClick(Qt.Key_Return)
    }
    function leaveFullScreen(guide) {
        var view = findChild(guide, "guideLiveView")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return view.fullScreenPage === null && guide.screenModel.player === null }, 5000)
        compare(current(), guide)
    }
    function positionAdvances(player) {
        tryVerify(function() { return player.playing && player.position > 0 }, 10000)
        var p = player.position
        tryVerify(function() { return player.position > p + 0.3 }, 10000)
    }

    function test_fromLiveThroughTheGridToFullScreenAndCatchUpAndBack() {
        openLiveByKeys()
        var firstId = live.screenModel.selectedChannel.channelId
        var guide = openGuideByKeys()
        var m = guide.screenModel
        var grid = m.grid
        // The live screen's channels in its order and numbering; the focus on its channel.
        compare(m.channels.count, live.screenModel.channels.count)
        compare(m.channels.recordAt(2).channelId, live.screenModel.channels.recordAt(2).channelId)
        compare(m.focusChannel.channelId, firstId)
        compare(grid.visibleRows, 12)
        // The live preview rests under the guide.
        verify(!live.screenModel.previewActive)

        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Right)
        var third = m.channels.recordAt(2)
        compare(m.focusChannel.channelId, third.channelId)
        var listings = serverGuide(third.channelId)
        var next = listings[onAirIndex(listings, grid.now) + 1]
        tryVerify(function() { return details(guide, "detailsTitle") === text(next.title) }, 5000)
        verify(details(guide, "detailsTimes").indexOf(clock(next.start_timestamp, "hh:mm AP") + " – "
                                                      + clock(next.stop_timestamp, "hh:mm AP")) > 0,
               details(guide, "detailsTimes"))
        // Its start; a programme of tomorrow (after 23:00) also names the day.
        verify(m.badge.endsWith(clock(next.start_timestamp, "hh:mm AP")), m.badge)
        compare(details(guide, "detailsDescription"), text(next.description))
        // Enter on a later programme opens its description, Escape closes only that.
        keyClick(Qt.Key_Return)
        verify(m.descriptionOpen)
        keyClick(Qt.Key_Escape)
        verify(!m.descriptionOpen)
        compare(current(), guide)

        // Back onto the programme on air: Enter plays the channel full screen.
        keyClick(Qt.Key_Left)
        compare(grid.focusTiming, GuideGridModel.OnAir)
        compare(m.badge, "Live")
        keyClick(Qt.Key_Return)
        var view = findChild(guide, "guideLiveView")
        tryVerify(function() { return view.fullScreenPage !== null && view.fullScreenPage.controlsItem !== null }, 5000)
        verify(m.playUrl.indexOf("/live/") > 0 && m.playUrl.indexOf("/" + third.channelId + ".") > 0, m.playUrl)
        positionAdvances(m.player)
        tryVerify(function() { return TestServer.storedData("watched-channels").split(",")[0] === third.channelId }, 5000)
        verify(view.fullScreenPage.controlsItem.activeFocus)
        // Its bar shows the programme on air.
        compare(view.fullScreenPage.controlsItem.controlModel.currentProgramme.title, text(listings[onAirIndex(listings, grid.now)].title))
        leaveFullScreen(guide)

        // Up to an archive channel, at the same time (the start of the third channel's programme
        // on air, or the window's start), then Left onto the past programme before that one:
        // the catch-up player.
        var time = Math.max(listings[onAirIndex(listings, grid.now)].start_timestamp, grid.windowStart)
        keyClick(Qt.Key_Up)
        var second = m.channels.recordAt(1)
        verify(second.hasArchive)
        listings = serverGuide(second.channelId)
        var under = listings.findIndex(function(p) { return p.start_timestamp <= time && time < p.stop_timestamp })
        compare(details(guide, "detailsTitle"), text(listings[under].title))
        keyClick(Qt.Key_Left)
        compare(grid.focusTiming, GuideGridModel.Past)
        compare(m.badge, "Catch Up")
        var past = listings[under - 1]
        compare(details(guide, "detailsTitle"), text(past.title))
        keyClick(Qt.Key_Return)
        var page = findChild(guide, "guideCatchUpPlayer")
        tryVerify(function() { return page.visible && page.controlsItem !== null }, 5000)
        var start = new Date(past.start_timestamp * 1000)
        verify(m.playUrl.indexOf("/timeshift.php?") > 0 && m.playUrl.indexOf("&stream=" + second.channelId + "&") > 0, m.playUrl)
        verify(m.playUrl.indexOf("&start=" + Qt.formatDateTime(start, "yyyy-MM-dd:hh-mm") + "&") > 0, m.playUrl)
        verify(m.playUrl.endsWith("&duration=" + (past.stop_timestamp - past.start_timestamp) / 60), m.playUrl)
        positionAdvances(m.player)
        // The bar tells which programme plays, as from the catch-up screen.
        tryVerify(function() { return page.controlsItem.controlModel.currentProgramme.title === text(past.title) }, 5000)
        keyClick(Qt.Key_Escape)
        var yes = null
        tryVerify(function() { yes = findChild(win, "yesButton"); return yes !== null && yes.visible }, 5000, "the stop question")
        tryVerify(function() { return findChild(win, "noButton").activeFocus })
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return m.player === null && !page.visible }, 5000)
        compare(current(), guide)

        // The adult channel asks for the PIN before it plays.
        var adult = m.channels.rowOf("111")
        verify(adult > grid.focusRow)
        while (grid.focusRow < adult) keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Home)
        compare(grid.focusTiming, GuideGridModel.OnAir)
        keyClick(Qt.Key_Return)
        enterPin()
        tryVerify(function() { return view.fullScreenPage !== null && m.playUrl.indexOf("/111.") > 0 }, 5000)
        leaveFullScreen(guide)

        // Escape closes the guide; the live screen's preview plays again.
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return current().objectName === "contentsScreen" && !stack().busy }, 5000)
        tryVerify(function() { return live.screenModel.previewActive && live.screenModel.player.playing }, 10000)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return current().objectName === "homeScreen" && !stack().busy }, 5000)
    }

    function test_timesInTheTimeFormatChosen() {
        TestServer.saveCoreData("time-format", "24-hour")
        openLiveByKeys()
        var guide = openGuideByKeys()
        var grid = guide.screenModel.grid
        var first = clock(grid.windowStart, "hh:mm")
        compare(grid.columnLabels[0], first === "00:00" ? grid.columnLabels[0] : first)
        verify(!/AM|PM/.test(details(guide, "detailsTimes")), details(guide, "detailsTimes"))
        verify(/\d\d:\d\d – \d\d:\d\d/.test(details(guide, "detailsTimes")), details(guide, "detailsTimes"))
    }

    function test_theMouseScrollsTheTimeAndAClickIsEnter() {
        openLiveByKeys()
        var guide = openGuideByKeys()
        var m = guide.screenModel
        var cells = findChild(guide, "guideCells")
        var start = m.grid.windowStart
        // Shift and the wheel: the time line moves by a column.
        mouseWheel(cells, 100, 20, 0, -120, Qt.NoButton, Qt.ShiftModifier)
        compare(m.grid.windowStart, start + 1800)
        mouseWheel(cells, 100, 20, 0, 120, Qt.NoButton, Qt.ShiftModifier)
        compare(m.grid.windowStart, start)
        // A click on a later programme of a row below the first: the focus goes there and its
        // description opens, as with Enter. (Which row has one in view depends on the hour.)
        // Rows below may still wait for their guide (rows are fetched once at rest).
        var target = null
        tryVerify(function() {
            var repeater = findChild(guide, "guideCells").children
            for (var i = 0; i < repeater.length && !target; ++i) {
                var c = repeater[i]
                if (c.gridRow >= 1 && c.timing === GuideGridModel.Future && !c.filler) target = c
            }
            return target !== null
        }, 20000, "a later programme below the first row")
        mouseClick(target)
        compare(m.grid.focusRow, target.gridRow)
        compare(m.grid.focusTitle, target.title)
        verify(m.descriptionOpen)
        verify(findChild(guide, "guideDescription").visible)
        keyClick(Qt.Key_Escape)
        verify(!m.descriptionOpen)
    }
}
