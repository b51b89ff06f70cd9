import QtQuick
import Lumora
import QtQuick.Controls

// The root window: fixed at 1280 x 720 (full screen on request), one navigation stack of
// screens, and the host of every toast and dialog.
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

    onHeightChanged: Util.setWindowHeight(height)

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        initialItem: splashScreen
        focus: true
        // Each screen's whole-screen key handling needs the focus as soon as it shows.
        onCurrentItemChanged: if (currentItem) currentItem.forceActiveFocus()
    }

    DialogHost { id: dialogHost; z: 100 }

    // The first selection after authentication and "Reload" each leave a single screen.
    Component { id: homeScreen; HomeScreen {} }
    Component { id: splashScreen; SplashScreen {} }
    function showOnly(component) {
        dialogHost.closeTop()
        stack.replace(null, component, {}, StackView.Immediate)
    }
    Connections {
        target: MyApp
        function onHomeRequested() { window.showOnly(homeScreen) }
        function onReloadRequested() { window.showOnly(splashScreen) }
    }

    onClosing: MyApp.flushStore()
}
