import QtQuick
import QtQuick.Controls

// The common dialog look: a dark purple box with a white border over a black barrier; a click
// outside closes it without any action.
Popup {
    id: root
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: AppColors.dialogBarrier }
    background: Rectangle {
        color: AppColors.dialogFill
        border.color: "white"
        border.width: 1.5
        radius: 8
    }
}
