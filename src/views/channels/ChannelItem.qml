import QtQuick
import Lumora

// One numbered channel row: logo, archive clock, title and favourite star; taller and lighter
// under the pointer, framed in amber when selected.
Rectangle {
    id: root
    required property string number
    required property string title
    required property string icon
    required property bool hasArchive
    required property bool liked
    property bool selected: false
    signal chosen()

    height: mouse.containsMouse ? 60 : 55
    color: mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
    border.width: root.selected ? 2 : 0
    border.color: AppColors.amber
    radius: 4

    Row {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: 8
        PlainText {
            width: 30
            anchors.verticalCenter: parent.verticalCenter
            text: root.number
            color: "white"
            font.pixelSize: mouse.containsMouse ? 18 : 17
        }
        NetworkPicture {
            width: 25
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            source: root.icon
            fallback: "qrc:/assets/images/logo.png"
        }
        Image {
            visible: root.hasArchive
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            source: root.hasArchive ? AppColors.images + "clock.png" : ""
            fillMode: Image.PreserveAspectFit
        }
        PlainText {
            width: root.width - 150
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "white"
            font.pixelSize: mouse.containsMouse ? 18 : 17
        }
        PlainText {
            visible: root.liked
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2605"
            color: AppColors.amber
            font.pixelSize: 18
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.chosen()
    }
}
