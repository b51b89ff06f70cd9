pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// The sort-order drop-down: shows the chosen label; the open menu marks it amber. By keys:
// Enter opens the menu, Up/Down move its mark, Enter chooses, Escape closes it unchanged.
FocusScope {
    id: root
    property var labels: []
    property int chosenIndex: 0
    // The menu row the keys point at.
    property int markedIndex: 0
    signal chosen(int index)

    function openMenu(byKeys: bool) {
        root.markedIndex = root.chosenIndex
        menu.byKeys = byKeys
        menu.open()
    }
    function choose(index: int) {
        menu.close()
        root.chosen(index)
    }
    Keys.onReturnPressed: root.openMenu(true)
    Keys.onEnterPressed: root.openMenu(true)

    implicitWidth: 200
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(1, 1, 1, mouse.containsMouse ? 0.2 : 0.1)
        border.color: "white"
        border.width: root.activeFocus ? 2 : 0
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
            PlainText {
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
            onClicked: root.openMenu(false)
        }
    }

    Popup {
        id: menu
        objectName: "orderMenu"
        y: root.height + 4
        width: 220
        padding: 6
        property bool byKeys: false
        focus: true
        background: Rectangle { color: AppColors.dialogFill; radius: 6 }
        // A popup hands the focus to the window when it closes; opened by keys, they come back here.
        onClosed: if (menu.byKeys) root.forceActiveFocus()
        contentItem: Column {
            focus: true
            Keys.onPressed: (event) => {
                switch (event.key) {
                case Qt.Key_Up: case Qt.Key_Backtab:
                    root.markedIndex = Math.max(0, root.markedIndex - 1)
                    break
                case Qt.Key_Down: case Qt.Key_Tab:
                    root.markedIndex = Math.min(root.labels.length - 1, root.markedIndex + 1)
                    break
                case Qt.Key_Return: case Qt.Key_Enter:
                    root.choose(root.markedIndex)
                    break
                default:
                    return
                }
                event.accepted = true
            }
            Repeater {
                model: root.labels
                delegate: Item {
                    id: entry
                    required property int index
                    required property string modelData
                    width: 208
                    height: 34
                    Rectangle {
                        objectName: "keyMark"
                        anchors.fill: parent
                        visible: entry.index === root.markedIndex
                        radius: 4
                        color: Qt.rgba(1, 1, 1, 0.12)
                        border.color: "white"
                        border.width: 1
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        text: entry.modelData
                        color: entry.index === root.chosenIndex ? AppColors.amber : "white"
                        font: AppFonts.sized(AppFonts.titleMedium, 15)
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onEntered: root.markedIndex = entry.index
                        onClicked: root.choose(entry.index)
                    }
                }
            }
        }
    }
}
