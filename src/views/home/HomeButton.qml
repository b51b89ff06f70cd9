import QtQuick
import Lumora

// One of the home screen's three side buttons: transparent with a dark red border, picture left
// of the title.
IconBtn {
    vertical: false
    btnWidth: 250
    btnHeight: 70
    iconWidth: 30
    textStyle: AppFonts.titleLarge
    gap: 30
    hasBorder: true
    borderColor: "#7A0A16"
    borderWidth: 2
    radius: 8
    hoverInset: 5
    innerMargin: 20
}
