import QtQuick
import Lumora

// A live category as a row (list layout) or a tile (grid layout), with its channel count.
Rectangle {
    id: root
    required property string label
    required property int itemCount
    property bool selected: false
    signal chosen()

    radius: 4
    color: mouse.containsMouse || root.selected ? Qt.rgba(1, 1, 1, 0.15) : Qt.rgba(1, 1, 1, 0.05)
    border.width: root.selected ? 2 : 0
    border.color: AppColors.amber
    PlainText {
        anchors.left: parent.left
        anchors.right: count.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        elide: Text.ElideRight
        color: root.selected ? AppColors.amber : "white"
        font.pixelSize: 17
    }
    PlainText {
        id: count
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.itemCount
        color: "white"
        font.pixelSize: 15
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.chosen()
    }
}
