import QtQuick

// Back button, title and an 80-pixel spacer spread across the top of a screen.
Item {
    id: root
    property string title
    property real spaceBelow: 0
    readonly property Item backButton: backBtn
    signal back()

    implicitHeight: 45 + spaceBelow
    Item {
        width: parent.width
        height: 45
        BackBtn {
            id: backBtn
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.back()
        }
        PlainText {
            anchors.centerIn: parent
            text: root.title
            color: "white"
            font: AppFonts.sized(AppFonts.bodyLarge, 21)
        }
        Item { width: 80; height: 1; anchors.right: parent.right }
    }
}
