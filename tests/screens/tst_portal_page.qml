import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The portal's web page in a real browser: a wrong device key shows nothing; the right one lists
// the device's playlists, an M3U playlist added there appears on the app's playlist screen after
// Reload. From a 360-pixel phone to a desktop the page splits no word and fits the window.
TestCase {
    id: test
    name: "PortalPage"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function screen() { return stack().currentItem }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // The playlist added on the web page goes again.
    function cleanup() { journey.restore() }

    function test_addOnTheWebPageThenReload() {
        var before = MyApp.playListBloc.playlists.length

        var text = TestServer.driveWebPage("From the web", TestServer.baseUrl() + "/m3u/demo.m3u")
        verify(text !== "", "no Chromium: scripts/setup installs it")
        var report = JSON.parse(text)
        compare(report.error, undefined)
        verify(!report.wrongKey.deviceShown)
        compare(report.wrongKey.rows.length, 0)
        verify(report.wrongKey.message !== "")
        compare(report.before.length, before)
        compare(report.after.length, before + 1)
        compare(report.after[before], "From the web")
        for (var width in report.layout) {
            compare(report.layout[width].broken, [], width + " px: words split over two lines")
            verify(!report.layout[width].overflow, width + " px: wider than the window")
        }
        compare(Object.keys(report.layout).length, 3)

        MyApp.reload()
        tryVerify(function() { return screen().objectName === "homeScreen" }, 12000)
        tryCompare(MyApp.playListBloc.playlists, "length", before + 1, 5000)
        verify(MyApp.navigator.openPlaylists())
        tryVerify(function() { return screen().objectName === "playlistScreen" && !stack().busy }, 3000)
        var added = MyApp.playListBloc.playlists[before]
        compare(added.title, "From the web")
        verify(findChild(screen(), "playlistTile_" + added.id) !== null)
        MyApp.navigator.back()
    }
}
