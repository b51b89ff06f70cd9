import QtQuick
import QtQuick.Controls

// 600 x 220 confirmation. "YES" closes the dialog first and then runs the action.
// Keys: Left/Right/Tab move the focus between the two (the focused one shows a white frame),
// Enter chooses, Escape is NO. NO has the focus first, so a stray Enter never confirms.
DialogBox {
    id: root
    property string title
    property string message
    property var yesAction: null
    readonly property bool yesMarked: yesButton.activeFocus
    width: 600
    height: 220

    function yes() {
        var action = root.yesAction
        root.close()
        if (action) action()
    }

    contentItem: Column {
        anchors.centerIn: parent
        topPadding: 20
        // The buttons hold the focus; the keys they leave come up here.
        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Left: case Qt.Key_Right: case Qt.Key_Tab: case Qt.Key_Backtab:
                (root.yesMarked ? noButton : yesButton).forceActiveFocus()
                break
            default:
                return
            }
            event.accepted = true
        }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            color: "white"
            font: AppFonts.headlineMedium
        }
        Item { width: 1; height: 20 }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.message
            color: "white"
            font: AppFonts.bodyLarge
        }
        Item { width: 1; height: 40 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 100
            NormalBtn {
                id: yesButton
                objectName: "yesButton"
                title: "YES"
                btnWidth: 150; btnHeight: 40
                fillColor: AppColors.dialogButton
                textStyle: AppFonts.bodyLarge
                radius: 4; hoverInset: 3
                shadowColor: Qt.rgba(1, 1, 1, 0.24); shadowRadius: 3
                onTapped: root.yes()
            }
            NormalBtn {
                id: noButton
                objectName: "noButton"
                focus: true
                title: "NO"
                btnWidth: 150; btnHeight: 40
                fillColor: AppColors.dialogButton
                textStyle: AppFonts.bodyLarge
                radius: 4; hoverInset: 3
                shadowColor: Qt.rgba(1, 1, 1, 0.24); shadowRadius: 3
                onTapped: root.close()
            }
        }
    }
}
