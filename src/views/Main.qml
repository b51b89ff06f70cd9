import QtQuick
import Lumora
import QtQuick.Controls

// The root window: fixed at 1280 x 720 (full screen on request), the one navigation stack of
// screens the navigator drives, and the host of every toast and dialog.
ApplicationWindow {
    id: window
    title: "Lumora"
    width: 1280
    height: 720
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: true
    color: "black"
    font.family: "Roboto"

    readonly property Navigator navigator: MyApp.navigator

    onHeightChanged: Util.setWindowHeight(height)

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        focus: true
        // Each screen's whole-screen key handling needs the focus as soon as it shows.
        onCurrentItemChanged: if (currentItem) currentItem.forceActiveFocus()
        onBusyChanged: if (!busy) window.navigator.screenShown(depth)
    }
    Component.onCompleted: navigator.showSplash()

    // A screen opened over another is made a few milliseconds a frame (the window's incubation)
    // rather than all in the frame of the key press, then pushed. Until then it lives hidden here;
    // the stack does not own what it is handed, so the screen is destroyed when it leaves it.
    Item {
        id: screensBeingMade
        visible: false
    }
    function makeScreen(url, properties, made) {
        const component = Qt.createComponent(url)
        const failed = function(why) {
            console.warn("Cannot open", url, ":", why)
            window.navigator.screenShown(stack.depth)
        }
        if (component.status !== Component.Ready) {
            failed(component.errorString())
            return
        }
        const incubator = component.incubateObject(screensBeingMade, properties)
        if (!incubator) {
            failed(component.errorString())
            return
        }
        const ready = function() {
            const item = incubator.object
            // At exit the window may have taken the screen down already.
            item.StackView.removed.connect(function() { if (item) item.destroy() })
            made(item)
        }
        if (incubator.status === Component.Ready) {
            ready()
            return
        }
        incubator.onStatusChanged = function(status) {
            if (status === Component.Ready)
                ready()
            else if (status === Component.Error)
                failed(component.errorString())
        }
    }

    // Every screen's type is loaded and compiled in the background while the splash screen
    // shows, and held: a screen's first opening then only makes its objects, as later ones do,
    // instead of also reading and compiling its files inside that frame.
    property var screensAhead: []
    Timer {
        interval: 500
        running: true
        onTriggered: {
            for (const url of window.navigator.screenUrls())
                window.screensAhead.push(Qt.createComponent(url, Component.Asynchronous))
        }
    }

    DialogHost { id: dialogHost; z: 100 }

    Connections {
        target: window.navigator
        function onPushRequested(screen, properties) {
            window.makeScreen(screen, properties, function(item) {
                stack.push(item)
                if (!stack.busy) window.navigator.screenShown(stack.depth)
            })
        }
        function onReplaceAllRequested(screen, properties) {
            dialogHost.closeTop()
            stack.replace(null, screen, properties, StackView.Immediate)
            window.navigator.screenShown(stack.depth)
        }
        function onPopRequested() {
            stack.pop()
            if (!stack.busy) window.navigator.screenShown(stack.depth)
        }
    }

    onClosing: MyApp.flushStore()
}
