import QtQuick
import QtTest
import Lumora
import LumoraTest

// The window of a journey file on the real Main.qml, and the one way the journeys of a file put
// back what they changed: after each journey, restore() closes what is open, goes back to the home
// screen with the keys on its first tile, gives the window its size and the pointer its corner
// again, and has TestServer put back the store (settings, languages, the playlists' history), the
// selected playlist, the catalogue's search texts, the portal's playlists and the server's faults.
// Each journey then starts as the first one did, whichever ran before it, or alone.
QtObject {
    id: journey

    // The test case whose waits, checks and events these are.
    property TestCase testCase: null
    property var window: null
    property real keptWidth: 0
    property real keptHeight: 0
    property bool kept: false

    function stack() { return window ? testCase.findChild(window.contentItem, "screenStack") : null }
    function current() { return stack() ? stack().currentItem : null }
    function settled() { return current() !== null && !stack().busy && !MyApp.navigator.opening }
    function atHome() { return settled() && current().objectName === "homeScreen" }
    function loaded() { return MyApp.contentBloc.status === ContentStatus.LOADED }
    // Loaded, and perhaps searched or marked since: no load running.
    function catalogueShown() {
        return MyApp.contentBloc.status !== ContentStatus.INIT && !MyApp.contentBloc.loading
    }

    // Opens Main.qml; its start-up runs.
    function openWindow() {
        var component = Qt.createComponent("qrc:/Lumora/views/Main.qml")
        testCase.verify(component.status === Component.Ready, component.errorString())
        window = component.createObject(null)
        testCase.verify(window !== null)
        return window
    }
    // Opens Main.qml and waits for the home screen with the catalogue loaded. The first open of
    // the file keeps what its journeys start from.
    function open() {
        openWindow()
        testCase.tryVerify(atHome, 30000, "the home screen")
        testCase.tryVerify(loaded, 30000, "the catalogue")
        if (!kept) {
            keptWidth = window.width
            keptHeight = window.height
            TestServer.keepState()
            kept = true
        }
        return window
    }
    // The same, the window also active: keys from a real X server go to the active window only.
    function openActive() {
        open()
        window.requestActivate()
        testCase.tryVerify(function() { return window.active }, 20000, "window active")
        return window
    }
    // Opens the app once to keep what the journeys start from, for a file whose journeys each
    // open their own window.
    function keepFromAFirstStart() {
        open()
        close()
    }
    function close() {
        if (window) {
            window.destroy()
            window = null
        }
        testCase.wait(50)
    }

    // Back on the home screen from wherever a journey stopped, a dialog or the splash included.
    function backHome() {
        for (var i = 0; i < 4; ++i)
            Dialogs.closeTop()
        for (i = 0; i < 8 && current() && current().objectName !== "homeScreen"
             && current().objectName !== "splashScreen"; ++i) {
            MyApp.navigator.back()
            testCase.tryVerify(function() { return !MyApp.navigator.opening && !stack().busy }, 5000)
        }
        // A start-up that stopped on a failure (the faults are gone by now) starts again.
        if (current().objectName === "splashScreen" && current().splash.phase !== SplashModel.Working)
            MyApp.reload()
        testCase.tryVerify(atHome, 30000, "back on the home screen")
        testCase.tryVerify(catalogueShown, 30000, "the catalogue")
    }

    // Without a window (a file whose journeys each open and close their own), only what outlives
    // the window is put back.
    function restore() {
        if (!window) {
            var alone = TestServer.restoreState(false)
            if (alone.restored.length > 0)
                console.log("put back after the journey: " + alone.restored.join(", "))
            return
        }
        backHome()
        window.width = keptWidth
        window.height = keptHeight
        testCase.mouseMove(window.contentItem, 5, 5)
        var r = TestServer.restoreState(true)
        var what = r.restored
        if (r.restart) {
            // The device's playlists changed at the portal: the start-up reads them again.
            MyApp.reload()
            testCase.tryVerify(function() { return current().objectName === "splashScreen" }, 5000)
            testCase.tryVerify(atHome, 30000, "the home screen after the start-up")
            testCase.tryVerify(loaded, 30000, "the catalogue after the start-up")
            r = TestServer.restoreState(true)
            what = what.concat(r.restored)
        }
        if (what.length > 0)
            console.log("put back after the journey: " + what.join(", "))
        testCase.verify(r.settled, "the app followed what was put back: " + what.join(", "))
        testCase.tryVerify(atHome, 10000, "the home screen")
        // The keys where a fresh home screen has them.
        var first = testCase.findChild(current(), "liveTile")
        first.forceActiveFocus()
        testCase.verify(first.activeFocus)
    }
}
