import QtQuick
import Lumora

// One episode row: its picture with the red watched bar along the bottom, title and overview.
Item {
    id: root
    property string title
    property string icon
    property string overview
    property real progress: 0
    property bool selected: false
    signal chosen()
    implicitHeight: 100

    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        color: Qt.rgba(1, 1, 1, mouse.containsMouse ? 0.15 : 0.06)
        border.width: root.selected ? 1 : 0
        border.color: AppColors.amber

        Item {
            id: picture
            width: 140
            height: parent.height
            NetworkPicture {
                anchors.fill: parent
                source: root.icon
                fallback: AppColors.images + "default_bg.png"
            }
            Rectangle {
                objectName: "episodProgress"
                anchors.bottom: parent.bottom
                height: 5
                width: 140 * Math.max(0, Math.min(1, root.progress))
                color: "red"
            }
        }
        Column {
            anchors.left: picture.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            PlainText {
                width: parent.width
                text: root.title
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppFonts.episodeTitle
            }
            PlainText {
                width: parent.width
                text: root.overview
                color: Qt.rgba(1, 1, 1, 0.8)
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                maximumLineCount: 2
                font: AppFonts.bodyMedium
            }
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
