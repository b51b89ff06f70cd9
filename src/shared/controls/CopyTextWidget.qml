import QtQuick
import Lumora

// A text with a small copy button; copies to the clipboard and confirms with a toast.
Row {
    id: root
    property string text
    property string confirmation
    property real leadingGap: 0
    property font textStyle: AppFonts.bodyLarge
    readonly property Item button: copyButton

    function copy() {
        if (root.text === "")
            return
        Clipboard.copy(root.text)
        if (root.confirmation !== "")
            Util.showToast(root.confirmation)
    }

    spacing: 8
    Item { width: root.leadingGap; height: 1 }
    PlainText {
        text: root.text
        color: "white"
        font: root.textStyle
        horizontalAlignment: Text.AlignRight
        anchors.verticalCenter: parent.verticalCenter
    }
    Rectangle {
        id: copyButton
        width: 24; height: 24; radius: 4
        activeFocusOnTab: true
        Keys.onReturnPressed: root.copy()
        Keys.onEnterPressed: root.copy()
        Keys.onSpacePressed: root.copy()
        color: (copyMouse.containsMouse || activeFocus) ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
        border.width: activeFocus ? 2 : 0
        border.color: "white"
        anchors.verticalCenter: parent.verticalCenter
        Rectangle { x: 7; y: 5; width: 11; height: 13; radius: 2; color: "transparent"; border.color: "white"; border.width: 1.5 }
        Rectangle { x: 4; y: 8; width: 11; height: 13; radius: 2; color: "#2C0F38"; border.color: "white"; border.width: 1.5 }
        MouseArea {
            id: copyMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.copy()
        }
    }
}
