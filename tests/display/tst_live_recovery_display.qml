import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// A live channel that breaks, as a user sees it on an X display: the real Main.qml, the OpenGL
// scene graph and libmpv drawing through Lumora's own view. The stand-in drops the connection and
// refuses for a while; the preview says "Reconnecting…" over its last picture and plays again
// without a key, drawn inside Lumora's one window.
TestCase {
    id: test
    name: "LiveRecoveryDisplay"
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
    // No stream fault left armed.
    function cleanup() { journey.restore() }

    // A live channel whose connection drops, with the server refusing FFmpeg's quick retries:
    // "Reconnecting…" shows over the last picture, and the preview plays again by itself, the
    // picture drawn inside the one window.
    function test_liveChannelDropsAndComesBackByItself() {
        var home = waitFor("homeScreen")
        tryVerify(function() { return findChild(home, "liveTile").activeFocus }, 20000)
        verify(TestServer.armStreamFault("/live/demo/demo/", "drop_after_s=4", 1))
        verify(TestServer.armStreamFault("/live/demo/demo/", "refuse_for_s=3"))
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null }, 20000)
        var m = live.screenModel
        var preview = findChild(live, "preview")
        tryVerify(function() { return m.player.playing && m.player.position > 0.4 }, 30000, "the preview plays")
        var reconnecting = null
        tryVerify(function() {
            reconnecting = findChild(preview.controlsItem, "reconnecting")
            return reconnecting !== null && reconnecting.visible
        }, 20000, "Reconnecting… over the picture")
        verify(!findChild(preview.controlsItem, "noSignal").visible)
        DisplayProbe.saveShot(preview, "display_live_reconnecting")
        // No key from here on: the picture comes back by itself.
        tryVerify(function() { return !m.player.reconnecting }, 30000, "reconnected")
        var back = m.player.position
        tryVerify(function() { return m.player.playing && m.player.position > back + 1 }, 30000, "plays again")
        verify(!reconnecting.visible)
        tryVerify(function() { return DisplayProbe.colourCount(preview) > 20 }, 20000, "the picture drawn again")
        compare(JSON.stringify(DisplayProbe.topLevelWindows()), JSON.stringify(["Lumora"]))
        var path = m.playUrl.substring(m.playUrl.indexOf("/live/"))
        verify(TestServer.faultCount(path, "refuse_for_s") >= 1, "the server refused meanwhile")
        DisplayProbe.saveShot(preview, "display_live_back")
    }
}
