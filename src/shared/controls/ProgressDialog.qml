import QtQuick
import QtQuick.Controls

Popup {
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnPressOutside
    padding: 0
    background: Item {}
    Overlay.modal: Rectangle { color: AppColors.dialogBarrier }
    contentItem: LoadingWidget {}
}
