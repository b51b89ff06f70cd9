import QtQuick
import Lumora

// One season row: "Season N"; amber on a light fill when selected, white frame with the focus.
Item {
    id: root
    property string seasonNumber
    property bool selected: false
    property bool focused: false
    signal chosen()
    implicitHeight: 60

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 4
        color: root.selected ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(1, 1, 1, mouse.containsMouse ? 0.08 : 0)
        border.width: root.focused ? 2 : 0
        border.color: "white"
    }
    PlainText {
        anchors.verticalCenter: parent.verticalCenter
        x: 20
        width: parent.width - 40
        text: "Season " + root.seasonNumber
        color: root.selected ? AppColors.amber : "white"
        elide: Text.ElideRight
        maximumLineCount: 1
        font: AppFonts.rowTitle
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.chosen()
    }
}
