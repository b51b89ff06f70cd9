import QtQuick
import Lumora

// One poster card: the poster through the picture cache, the title band, the red-and-grey
// progress bar in whole tenths and the watched and favourite marks. A highlighted card is a
// little taller, framed and lifted from the bottom of its cell.
Item {
    id: root
    property string title
    property string icon
    property bool liked: false
    property bool watched: false
    property int progressTenths: 0
    // Share of the bar drawn red: whole tenths watched against whole tenths left.
    property real redShare: 0
    property bool selected: false
    property bool large: false
    signal chosen()
    // The pointer came onto the card or moved on it, at this point of the window.
    signal pointerEntered(point scenePosition)
    signal pointerMoved(point scenePosition)
    readonly property bool pointerOver: pointer.containsMouse

    readonly property real cardWidth: root.large ? 240 : 160
    readonly property real posterHeight: root.large ? 260 : (root.selected ? 190 : 180)
    readonly property real bandHeight: root.large ? 60 : 50

    Column {
        id: card
        objectName: "card"
        width: root.cardWidth
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.selected ? (root.height - height) / 2 : root.height - height - 10
        scale: root.selected ? 1.04 : 1

        Item {
            width: parent.width
            height: root.posterHeight
            NetworkPicture {
                anchors.fill: parent
                source: root.icon
                fallback: AppColors.images + "default_bg.png"
            }
            LikedWatchdWidget {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                watched: root.watched
                liked: root.liked
            }
        }
        Rectangle {
            width: parent.width
            height: root.bandHeight
            color: Qt.rgba(0, 0, 0, 0.6)
            PlainText {
                anchors.fill: parent
                anchors.margins: 4
                text: root.title
                color: "white"
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: root.large ? AppFonts.cardTitleLarge : AppFonts.cardTitle
            }
        }
        Row {
            objectName: "progressBar"
            visible: root.progressTenths > 0
            width: parent.width
            height: 5
            Rectangle {
                objectName: "progressRed"
                width: root.cardWidth * root.redShare
                height: 5
                color: "red"
            }
            Rectangle {
                objectName: "progressGrey"
                width: root.cardWidth * (1 - root.redShare)
                height: 5
                color: "grey"
            }
        }
    }
    Rectangle {
        anchors.fill: card
        anchors.margins: -3
        visible: root.selected
        color: "transparent"
        border.width: 2
        border.color: "white"
        radius: 4
    }
    MouseArea {
        id: pointer
        anchors.fill: card
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: root.pointerEntered(pointer.mapToItem(null, pointer.mouseX, pointer.mouseY))
        onPositionChanged: (mouse) => root.pointerMoved(pointer.mapToItem(null, mouse.x, mouse.y))
        onClicked: root.chosen()
    }
}
