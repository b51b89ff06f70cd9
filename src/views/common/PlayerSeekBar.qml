import QtQuick
import Lumora

// The seek bar of the controls theme: a 3.2-high line (5.6 under the pointer) in a 36-high
// area with 16 of margin at each end; played part and the 12-wide handle white, the rest and
// the buffered part white at 24 %. Click or drag to seek.
Item {
    id: root
    property MediaPlayer player: null
    implicitHeight: 20
    // Hidden (the bar out of sight, or a preview that never shows it), the bar follows nothing:
    // each change would draw the whole window again, the position alone at every video frame.
    property real duration
    property real position
    property real buffered
    Binding on duration {
        when: root.visible
        value: root.player ? root.player.duration : 0
        restoreMode: Binding.RestoreNone
    }
    Binding on position {
        when: root.visible
        value: root.player ? root.player.position : 0
        restoreMode: Binding.RestoreNone
    }
    Binding on buffered {
        when: root.visible
        value: root.player ? root.player.bufferedPosition : 0
        restoreMode: Binding.RestoreNone
    }
    readonly property real shownPosition: drag.pressed ? dragSeconds : position
    property real dragSeconds: 0

    function secondsAt(x) {
        var w = track.width
        if (w <= 0 || duration <= 0) return 0
        return Math.max(0, Math.min(1, (x - track.x) / w)) * duration
    }
    function fraction(seconds) { return duration > 0 ? Math.max(0, Math.min(1, seconds / duration)) : 0 }

    Item {
        id: area
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 36

        Rectangle {
            id: track
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            height: drag.containsMouse || drag.pressed ? 5.6 : 3.2
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.24)
            Behavior on height { NumberAnimation { duration: 300 } }

            Rectangle {
                objectName: "bufferedPart"
                height: parent.height
                radius: parent.radius
                width: parent.width * root.fraction(root.buffered)
                color: Qt.rgba(1, 1, 1, 0.24)
                Behavior on width { NumberAnimation { duration: 300 } }
            }
            Rectangle {
                objectName: "playedPart"
                height: parent.height
                radius: parent.radius
                width: parent.width * root.fraction(root.shownPosition)
                color: "white"
            }
        }
        Rectangle {
            id: handle
            width: 12
            height: 12
            radius: 6
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
            x: track.x + track.width * root.fraction(root.shownPosition) - width / 2
            scale: drag.containsMouse || drag.pressed ? 1.2 : 1.0
            Behavior on scale { NumberAnimation { duration: 150 } }
        }
        MouseArea {
            id: drag
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onPressed: (mouse) => root.dragSeconds = root.secondsAt(mouse.x)
            onPositionChanged: (mouse) => { if (pressed) root.dragSeconds = root.secondsAt(mouse.x) }
            onReleased: (mouse) => {
                if (root.player && root.duration > 0)
                    root.player.seekSeconds(root.secondsAt(mouse.x))
            }
        }
    }
}
