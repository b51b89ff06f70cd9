import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// A device without playlists, by keys: the splash offers Add Playlist, the M3U form adds one at the
// portal, it is selected, its catalogue loads and the home screen follows without a restart.
TestCase {
    id: test
    name: "SplashAddPlaylist"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function screen() { return stack().currentItem }
    // The device has to be known to the portal before its playlists can go: the first start-up
    // ends on the home screen.
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // The device's playlists at the portal as they were, the Xtream demo account selected.
    function cleanup() { journey.restore() }
    function type(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_firstPlaylistFromTheSplash() {
        compare(TestServer.deletePlaylists(), 0)
        MyApp.reload()
        tryVerify(function() { return screen().objectName === "splashScreen" }, 3000)
        var splash = screen()
        var add = findChild(splash, "addPlaylistButton")
        // Says where start-up stood if the button never comes (seen once under a loaded CI).
        for (var waited = 0; waited < 9000 && !add.visible; waited += 50)
            wait(50)
        verify(add.visible, "splash phase " + splash.splash.phase + " (" + splash.splash.problemKind
               + ": " + splash.splash.message + "), screen " + screen().objectName)
        // The keys start on Add Playlist.
        tryVerify(function() { return add.activeFocus })
        keyClick(Qt.Key_Return)
        tryVerify(function() { return screen().objectName === "editPlaylistScreen" && !stack().busy }, 3000)
        var form = screen()
        verify(!form.xtream)
        keyClick(Qt.Key_Down)
        type("Home M3U")
        keyClick(Qt.Key_Return)
        type(TestServer.baseUrl() + "/m3u/demo.m3u")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return screen().objectName === "homeScreen" }, 9000)
        compare(MyApp.playListBloc.playlists.length, 1)
        compare(MyApp.playListBloc.selectedPlaylistId, MyApp.playListBloc.playlists[0].id)
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 9000)
    }
}
