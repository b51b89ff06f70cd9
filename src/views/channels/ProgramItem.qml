import QtQuick
import Lumora

// One guide row: start and stop times, then the title; amber when highlighted.
Item {
    id: root
    required property string start
    required property string stop
    required property string title
    property bool highlighted: false
    signal tapped()

    height: 30
    readonly property color textColor: highlighted ? AppColors.amber : "white"
    Row {
        anchors.fill: parent
        PlainText {
            id: times
            objectName: "programTimes"
            // As wide as the times need (12-hour times are longer), then a gap before the title.
            width: implicitWidth + 16
            anchors.verticalCenter: parent.verticalCenter
            text: Util.getDateFromStamp(root.start, Util.getTimeFormat()) + "   ~ "
                  + Util.getDateFromStamp(root.stop, Util.getTimeFormat())
            color: root.textColor
            font.pixelSize: 17
        }
        PlainText {
            objectName: "programTitle"
            width: root.width - times.width
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideRight
            color: root.textColor
            font.pixelSize: 17
        }
    }
    MouseArea { anchors.fill: parent; onClicked: root.tapped() }
}
