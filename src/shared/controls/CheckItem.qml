import QtQuick

// A 50-high tick row: the title, and a tick box at the right end (filled blue when ticked).
// While ticked a 1-pixel border of the given colour surrounds the row; the keyboard focus shows
// as a white frame, the mouse over it as a lighter fill.
FocusScope {
    id: root
    property string title
    property bool ticked: false
    property color borderColor: "white"
    signal tapped()

    implicitHeight: 50
    activeFocusOnTab: true
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: root.ticked ? root.borderColor : "transparent"
    }
    Rectangle {
        objectName: "focusFrame"
        anchors.fill: parent
        radius: 4
        visible: root.activeFocus
        color: "transparent"
        border.width: 2
        border.color: "white"
    }
    PlainText {
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: box.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: "white"
        font: AppFonts.bodyLarge
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Rectangle {
        id: box
        width: 20; height: 20; radius: 3
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        color: root.ticked ? AppColors.accent : "transparent"
        border.width: root.ticked ? 0 : 2
        border.color: "white"
        PlainText {
            anchors.centerIn: parent
            visible: root.ticked
            text: "\u2713"
            color: "white"
            font.pixelSize: 16
            font.bold: true
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: { root.forceActiveFocus(); root.tapped() }
    }
}
