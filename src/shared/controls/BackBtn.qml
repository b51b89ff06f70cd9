import QtQuick
import QtQuick.Window

FocusScope {
    id: root
    signal pressed()
    implicitWidth: 35
    implicitHeight: 35
    activeFocusOnTab: true
    Keys.onReturnPressed: root.pressed()
    Keys.onEnterPressed: root.pressed()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: (mouse.containsMouse || root.activeFocus) ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: "white"
    }
    Image {
        anchors.centerIn: parent
        source: AppColors.images + "back_icon.png"
        width: 25
        height: 25
        fillMode: Image.PreserveAspectFit
        // Decoded at the size shown: mipmaps of small pictures in the scene graph's atlas
        // cost a texture copy each and warn on every opening.
        sourceSize.width: width * Screen.devicePixelRatio
        sourceSize.height: height * Screen.devicePixelRatio
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }
}
