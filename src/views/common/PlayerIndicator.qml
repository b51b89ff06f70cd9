import QtQuick
import Lumora

// The player's position at the left and its duration at the right, whole seconds, redrawn
// every second from the player's state while they show.
Item {
    id: root
    property MediaPlayer player: null
    implicitHeight: 26
    property string positionText: "00 : 00"
    property string durationText: "00 : 00"

    function refresh() {
        if (!player) return
        positionText = Util.getTimeStrFromSeconds(Math.floor(player.position))
        durationText = Util.getTimeStrFromSeconds(Math.floor(player.duration))
    }
    Timer { interval: 1000; repeat: true; running: root.visible; triggeredOnStart: true; onTriggered: root.refresh() }

    PlainText {
        objectName: "positionText"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.positionText
        color: "white"
        font: AppFonts.sized(AppFonts.bodyLarge, 20)
    }
    PlainText {
        objectName: "durationText"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.durationText
        color: "white"
        font: AppFonts.sized(AppFonts.bodyLarge, 20)
    }
}
