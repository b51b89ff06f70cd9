pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// The sort-order drop-down: shows the chosen label; the open menu marks it amber.
Item {
    id: root
    property var labels: []
    property int chosenIndex: 0
    signal chosen(int index)

    implicitWidth: 200
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(1, 1, 1, mouse.containsMouse ? 0.2 : 0.1)
        Row {
            anchors.centerIn: parent
            spacing: 8
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: AppColors.images + "sort.png"
                width: 18
                height: 18
                fillMode: Image.PreserveAspectFit
            }
            Text {
                objectName: "orderLabel"
                text: root.labels[root.chosenIndex] ?? ""
                color: "white"
                font: AppFonts.sized(AppFonts.titleMedium, 15)
            }
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: menu.open()
        }
    }

    Popup {
        id: menu
        objectName: "orderMenu"
        y: root.height + 4
        width: 220
        padding: 6
        background: Rectangle { color: AppColors.dialogFill; radius: 6 }
        contentItem: Column {
            Repeater {
                model: root.labels
                delegate: Item {
                    id: entry
                    required property int index
                    required property string modelData
                    width: 208
                    height: 34
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        text: entry.modelData
                        color: entry.index === root.chosenIndex ? AppColors.amber : "white"
                        font: AppFonts.sized(AppFonts.titleMedium, 15)
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            menu.close()
                            root.chosen(entry.index)
                        }
                    }
                }
            }
        }
    }
}
