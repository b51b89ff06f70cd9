pragma ComponentBehavior: Bound
import QtQuick

// A ring of fading dots, 80 pixels, one turn per 1200 ms.
Item {
    id: root
    width: 80
    height: 80
    property int dots: 12
    property real phase: 0
    NumberAnimation on phase { from: 0; to: 1; duration: 1200; loops: Animation.Infinite; running: root.visible }
    Repeater {
        model: root.dots
        Rectangle {
            required property int index
            width: 10; height: 10; radius: 5
            color: Qt.rgba(1, 1, 1, 0.38)
            x: root.width / 2 - 5 + 32 * Math.cos(2 * Math.PI * index / root.dots)
            y: root.height / 2 - 5 + 32 * Math.sin(2 * Math.PI * index / root.dots)
            opacity: {
                var d = (index / root.dots - root.phase + 1) % 1
                return 0.15 + 0.85 * (1 - d)
            }
        }
    }
}
