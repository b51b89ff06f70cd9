import QtQuick
import Lumora

// A button of the detail screen's row: icon and caption on a translucent fill, white frame
// while it has the keyboard focus.
FocusScope {
    id: root
    property string title
    property string icon
    signal pressed()

    implicitHeight: 56
    activeFocusOnTab: true
    Keys.onReturnPressed: root.pressed()
    Keys.onEnterPressed: root.pressed()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(1, 1, 1, mouse.containsMouse ? 0.3 : 0.15)
        border.width: root.activeFocus ? 2 : 0
        border.color: "white"
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: AppColors.images + root.icon
            width: 26
            height: 26
            fillMode: Image.PreserveAspectFit
        }
        PlainText {
            visible: root.title !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font: AppFonts.sized(AppFonts.titleMedium, 17)
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }
}
