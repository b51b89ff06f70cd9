import QtQuick
import Lumora

// One episode tile: its picture over a bar with the title (two lines at most); amber frame when
// highlighted; grows into its margin under the pointer.
Item {
    id: root
    property string title
    property string icon
    property bool highlighted: false
    property bool large: false
    signal clicked()

    Item {
        id: box
        anchors.fill: parent
        anchors.margins: mouse.containsMouse ? 0 : 4
        Behavior on anchors.margins { NumberAnimation { duration: 120 } }

        Image {
            id: picture
            anchors.fill: parent
            source: root.icon
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            clip: true
        }
        ContentDefaultImage {
            anchors.fill: parent
            visible: picture.status !== Image.Ready
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.large ? 60 : 50
            color: Qt.rgba(0, 0, 0, 0.7)
            PlainText {
                anchors.fill: parent
                anchors.margins: 4
                text: root.title
                color: "white"
                font: AppFonts.bodyMedium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: root.highlighted ? AppColors.amber : "transparent"
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
