import QtQuick
import Lumora

// One of the home screen's five big tiles: dark red fill, a soft white glow, growing into its
// 10-pixel hover inset.
IconBtn {
    fillColor: "#7A0A16"
    glow: true
    glowRadius: 4
    radius: 8
    hoverInset: 10
    innerMargin: 10
}
