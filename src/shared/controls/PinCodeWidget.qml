import QtQuick
import Lumora

// The PIN panel of the parental dialog. Unlimited attempts; a wrong PIN empties the field and
// shows the red line. The unlock action runs only after the dialog has closed.
FocusScope {
    id: root
    property AlertDialog dialog: null
    property var unlockAction: null
    property string lockCode: Util.getLockCode()
    property bool wrong: false
    signal unlocked()

    function check() {
        if (pin.text === Util.getLockCode()) {
            var action = root.unlockAction
            if (root.dialog) root.dialog.close()
            root.unlocked()
            if (action) action()
        } else {
            pin.text = ""
            root.wrong = true
            pin.forceActiveFocus()
        }
    }

    Column {
        width: parent.width
        spacing: 12
        LockInputWidget {
            id: pin
            objectName: "pinInput"
            width: parent.width
            focus: true
            onCompleted: root.check()
            Component.onCompleted: forceActiveFocus()
        }
        PlainText {
            objectName: "wrongPinLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.wrong ? "Please Introduce Correct PIN" : ""
            color: "red"
            font: AppFonts.bodyMedium
        }
    }
    Row {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: parent.width - 2 * 130
        NormalBtn {
            objectName: "okButton"
            title: Util.getText("ok", "OK").toUpperCase()
            btnWidth: 120; btnHeight: 40
            onTapped: root.check()
        }
        NormalBtn {
            objectName: "cancelButton"
            title: Util.getText("cancel", "Cancel").toUpperCase()
            btnWidth: 120; btnHeight: 40
            onTapped: if (root.dialog) root.dialog.close()
        }
    }
}
