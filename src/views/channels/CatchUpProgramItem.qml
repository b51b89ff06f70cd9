import QtQuick
import Lumora

// One programme of the chosen day: start time, "Live" or the archive clock, the title, and the
// description under it when selected.
Rectangle {
    id: root
    required property string start
    required property string title
    required property string description
    required property bool hasArchive
    property bool selected: false
    property bool airing: false
    signal tapped()

    height: selected ? 110 : 50
    color: "transparent"
    border.width: selected ? 2 : 0
    border.color: AppColors.amber
    radius: 4
    Row {
        id: line
        x: 10
        y: 13
        spacing: 10
        PlainText {
            width: 80
            text: Util.getDateFromStamp(root.start, Util.getTimeFormat())
            color: "white"
            font.pixelSize: 15
        }
        Rectangle {
            objectName: "liveLabel"
            visible: root.airing
            width: 40
            height: 17
            color: "red"
            radius: 2
            PlainText { anchors.centerIn: parent; text: "Live"; color: "white"; font.pixelSize: 12 }
        }
        Image {
            visible: !root.airing && root.hasArchive
            width: 16
            height: 16
            source: AppColors.images + "clock.png"
            fillMode: Image.PreserveAspectFit
        }
        PlainText {
            width: root.width - 200
            text: root.title
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 17
        }
    }
    PlainText {
        visible: root.selected && root.description !== ""
        anchors.top: line.bottom
        anchors.topMargin: 8
        x: 100
        width: root.width - 110
        text: root.description
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, 0.8)
        font.pixelSize: 15
    }
    MouseArea { anchors.fill: parent; onClicked: root.tapped() }
}
