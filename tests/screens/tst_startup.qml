import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// From start to the home screen through the real Main.qml: the splash's failure reasons with
// Retry, the no-playlist page, and the home screen replacing the splash five seconds after the
// first selection began.
TestCase {
    id: test
    name: "Startup"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function openMain() {
        win = journey.openWindow()
        return win
    }
    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function splash() { return current().splash }
    function waitForHome(ms) {
        tryVerify(function() { return current() && current().objectName === "homeScreen" }, ms,
                  "home screen")
        compare(stack().depth, 1)
    }
    function waitForStop(phase) {
        tryVerify(function() { return current().objectName === "splashScreen"
                                      && splash().phase === phase }, 8000, "splash stops")
    }
    // The device known to the portal with its playlists, as every journey here starts.
    function initTestCase() { journey.keepFromAFirstStart() }
    // Each journey opens its own window; the server, the portal's playlists and the store are
    // put back after it.
    function cleanup() {
        journey.close()
        win = null
        journey.restore()
    }

    function test_unreachablePortalThenRetryWithEnter() {
        TestServer.stop()
        openMain()
        waitForStop(SplashModel.Failed)
        compare(splash().problemKind, "unreachable")
        verify(findChild(current(), "problemMessage").text.indexOf("cannot reach") >= 0)
        var address = findChild(current(), "problemAddress")
        verify(address.visible)
        verify(address.text.indexOf("/authenticate") > 0)
        verify(findChild(current(), "retryButton").visible)
        verify(!findChild(current(), "splashLoader").visible)
        // Nothing retries on its own.
        wait(1500)
        compare(splash().phase, SplashModel.Failed)

        verify(TestServer.start())
        current().forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(splash(), "phase", SplashModel.Working, 1000)
        waitForHome(9000)
    }

    function test_httpErrorThenRetryButton() {
        verify(TestServer.armFault("500", "/authenticate"))
        openMain()
        waitForStop(SplashModel.Failed)
        compare(splash().problemKind, "httpError")
        verify(findChild(current(), "problemMessage").text.indexOf("HTTP 500") >= 0)
        TestServer.clearFaults()
        mouseClick(findChild(current(), "retryButton"))
        waitForHome(9000)
    }

    function test_homeReplacesTheSplashFiveSecondsAfterSelection() {
        var started = Date.now()
        openMain()
        compare(current().objectName, "splashScreen")
        wait(4000)
        compare(current().objectName, "splashScreen")
        waitForHome(4000)
        verify(Date.now() - started >= 5000)
        // The demo account's expiry, as a UTC date in this test's time zone.
        compare(findChild(current(), "expiryLine").text, "Current playlist expires: 2030-12-31")
    }

    function test_noPlaylistPageThenAddedPlaylist() {
        openMain()
        waitForHome(9000)
        compare(TestServer.deletePlaylists(), 0)
        MyApp.reload()
        waitForStop(SplashModel.NoPlaylists)
        verify(findChild(current(), "identityRows").visible)
        compare(findChild(current(), "macValue").text, MyApp.macAddress)
        compare(findChild(current(), "keyValue").text, MyApp.deviceKey)
        verify(MyApp.deviceKey.length === 6)
        verify(findChild(current(), "webValue").text.indexOf("http://127.0.0.1:") === 0)
        verify(!findChild(current(), "problemAddress").visible)

        verify(TestServer.addM3uPlaylist())
        mouseClick(findChild(current(), "retryButton"))
        waitForHome(9000)
        // An M3U playlist has no expiry.
        compare(findChild(current(), "expiryLine").text, "Current playlist expires: Unlimited")
    }
}
