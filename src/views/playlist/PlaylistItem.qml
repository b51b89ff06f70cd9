import QtQuick
import Lumora

// One playlist tile (title, address or "Protected", the Connected badge), or the add tile.
// A thick white frame while it has the keyboard focus; Enter opens it like a click.
FocusScope {
    id: root
    property string playlistId: ""
    property string title: ""
    property string url: ""
    property bool isProtected: false
    property bool selected: false
    property bool addTile: false
    signal activated()

    readonly property bool hovered: mouse.containsMouse

    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: root.activated()

    height: 110
    Rectangle {
        id: box
        objectName: "tileBox"
        anchors.fill: parent
        anchors.margins: (root.hovered || root.activeFocus) ? 0 : 5
        radius: 6
        color: Qt.rgba(0x59 / 255, 0x1A / 255, 0x72 / 255, root.hovered ? 0.3 : 0.5)
        border.width: root.activeFocus ? 3 : root.selected ? 1 : 0
        border.color: "white"

        Column {
            visible: root.addTile
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40; height: 40; radius: 6
                color: Qt.rgba(1, 1, 1, 0.2)
                PlainText { anchors.centerIn: parent; text: "+"; color: "white"; font: AppFonts.sized(AppFonts.titleMedium, 24) }
            }
            PlainText {
                text: Util.getText("add_playlist", "Add Playlist")
                color: "white"
                font: AppFonts.bodyLarge
            }
        }
        Column {
            visible: !root.addTile
            anchors.fill: parent
            anchors.margins: 10
            spacing: 6
            PlainText {
                width: parent.width
                text: root.title
                color: "white"
                elide: Text.ElideRight
                font: AppFonts.sized(AppFonts.titleMedium, 20)
            }
            PlainText {
                objectName: "tileAddress"
                width: parent.width
                text: root.isProtected ? "Protected" : root.url
                color: Qt.rgba(1, 1, 1, 0.8)
                elide: Text.ElideRight
                font: AppFonts.bodyLarge
            }
            Rectangle {
                objectName: "connectedBadge"
                visible: root.selected
                width: badge.implicitWidth + 12
                height: badge.implicitHeight + 6
                radius: 4
                color: "#448AFF"
                PlainText {
                    id: badge
                    anchors.centerIn: parent
                    text: Util.getText("connected", "Connected")
                    color: "white"
                    font: AppFonts.sized(AppFonts.bodyMedium, 10)
                }
            }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.activated()
    }
}
