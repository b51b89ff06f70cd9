import QtQuick
import Lumora

// One day of the archive: the weekday over the date, amber when selected.
Rectangle {
    id: root
    required property string day // yyyy-MM-dd
    property bool selected: false
    signal tapped()

    readonly property date when: Date.fromLocaleString(Qt.locale("en_US"), day, "yyyy-MM-dd")
    height: 60
    color: mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 15
        PlainText {
            objectName: "dayName"
            text: root.when.toLocaleDateString(Qt.locale("en_US"), "dddd")
            color: root.selected ? AppColors.amber : "white"
            font.pixelSize: 15
        }
        PlainText {
            objectName: "dayDate"
            text: root.when.toLocaleDateString(Qt.locale("en_US"), "MMM dd")
            color: root.selected ? AppColors.amber : "white"
            font.pixelSize: 18
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tapped()
    }
}
