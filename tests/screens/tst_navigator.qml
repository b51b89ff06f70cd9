import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import "../support/journey"

// The navigator over the real Main.qml: one screen opens at a time, whatever arrives while it
// opens; back closes and destroys it; every route has its screen.
TestCase {
    id: test
    name: "Navigator"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    // Each journey on a window of its own.
    function init() { win = journey.open() }
    function cleanup() {
        journey.close()
        win = null
        journey.restore()
    }

    function test_aSecondOpenWhileTheFirstOpensIsDropped() {
        verify(MyApp.navigator.openSettings())
        verify(!MyApp.navigator.openSettings())
        verify(!MyApp.navigator.openPlaylists())
        tryVerify(function() { return !MyApp.navigator.opening }, 3000)
        compare(stack().depth, 2)
        compare(MyApp.navigator.depth, 2)

        // The screen is made over a few frames, then shown; closed, it is destroyed, not kept.
        var screen = stack().currentItem
        verify(screen !== null && screen.objectName === "settingScreen")
        var destroyed = false
        screen.Component.destruction.connect(function() { destroyed = true })
        MyApp.navigator.back()
        tryVerify(function() { return stack().depth === 1 && !stack().busy }, 3000)
        compare(stack().currentItem.objectName, "homeScreen")
        compare(MyApp.navigator.depth, 1)
        tryVerify(function() { return destroyed }, 3000)
    }

    // Every route's screen file is in the module and compiles.
    function test_everyRouteHasItsScreen() {
        var urls = MyApp.navigator.screenUrls()
        compare(urls.length, Navigator.TvGuide + 1)
        for (var i = 0; i < urls.length; ++i) {
            var component = Qt.createComponent(urls[i])
            compare(component.status, Component.Ready, urls[i] + ": " + component.errorString())
        }
    }
}
