import QtQuick
import QtQuick.Controls
import Lumora

// Current PIN, new PIN and its confirmation; OK applies the change-PIN rules, and the inputs a
// failed rule names turn red. Enter goes to the next input and submits from the last; Up and
// Down walk the inputs and the buttons.
FocusScope {
    id: root
    objectName: "settingsPage"
    focus: true
    property SettingsModel settings
    property Popup dialog: null

    function submit() {
        const result = settings.changeLockCode(current.text, next.text, confirm.text)
        current.valid = !result.currentInvalid
        next.valid = !result.newInvalid
        confirm.valid = !result.confirmInvalid
        if (result.ok) {
            current.text = ""; next.text = ""; confirm.text = ""
            if (dialog) dialog.close()
            Dialogs.toast(result.message, -1, 500)
        } else {
            Dialogs.toast(result.message, 30, 400)
            var firstWrong = !current.valid ? current : !next.valid ? next : !confirm.valid ? confirm : null
            if (firstWrong) firstWrong.input.forceActiveFocus()
        }
    }

    Keys.onUpPressed: root.Window.activeFocusItem.nextItemInFocusChain(false).forceActiveFocus()
    Keys.onDownPressed: root.Window.activeFocusItem.nextItemInFocusChain(true).forceActiveFocus()

    Column {
        anchors.fill: parent
        spacing: 12
        NormalInputWidget {
            id: current
            objectName: "currentPin"
            width: parent.width
            label: Util.getText("password", "Password")
            input.maximumLength: 4
            secret: true
            input.focus: true
            onEntered: next.input.forceActiveFocus()
        }
        NormalInputWidget {
            id: next
            objectName: "newPin"
            width: parent.width
            label: Util.getText("new_password", "Password")
            input.maximumLength: 4
            secret: true
            onEntered: confirm.input.forceActiveFocus()
        }
        NormalInputWidget {
            id: confirm
            objectName: "confirmPin"
            width: parent.width
            label: Util.getText("confirm_password", "Confirm Password")
            input.maximumLength: 4
            secret: true
            onEntered: root.submit()
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 60
            NormalBtn {
                id: okButton
                objectName: "okButton"
                activeFocusOnTab: true
                KeyNavigation.right: cancelButton
                title: Util.getText("ok", "OK").toUpperCase()
                btnWidth: 150
                onTapped: root.submit()
            }
            NormalBtn {
                id: cancelButton
                objectName: "cancelButton"
                activeFocusOnTab: true
                KeyNavigation.left: okButton
                title: Util.getText("cancel", "Cancel").toUpperCase()
                btnWidth: 150
                onTapped: if (root.dialog) root.dialog.close()
            }
        }
    }
}
