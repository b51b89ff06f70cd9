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
        initialItem: SplashScreen {}
        focus: true
    }

    DialogHost { id: dialogHost; z: 100 }

    onClosing: MyApp.flushStore()
}
