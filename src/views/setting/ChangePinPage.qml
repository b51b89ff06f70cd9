import QtQuick
import QtQuick.Controls
import Lumora

// Current PIN, new PIN and its confirmation; OK applies the change-PIN rules, and the inputs a
// failed rule names turn red.
Item {
    id: root
    objectName: "settingsPage"
    property SettingsModel settings
    property Popup dialog: null

    function submit() {
        var result = Object.assign({}, settings.changeLockCode(current.text, next.text, confirm.text))
        current.valid = !result["currentInvalid"]
        next.valid = !result["newInvalid"]
        confirm.valid = !result["confirmInvalid"]
        if (result["ok"]) {
            current.text = ""; next.text = ""; confirm.text = ""
            if (dialog) dialog.close()
            Dialogs.toast(result["message"], -1, 500)
        } else {
            Dialogs.toast(result["message"], 30, 400)
        }
    }

    Column {
        anchors.fill: parent
        spacing: 12
        NormalInputWidget {
            id: current
            objectName: "currentPin"
            width: parent.width
            label: Util.getText("password", "Password")
            input.maximumLength: 4
        }
        NormalInputWidget {
            id: next
            objectName: "newPin"
            width: parent.width
            label: Util.getText("new_password", "Password")
            input.maximumLength: 4
        }
        NormalInputWidget {
            id: confirm
            objectName: "confirmPin"
            width: parent.width
            label: Util.getText("confirm_password", "Confirm Password")
            input.maximumLength: 4
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 60
            NormalBtn { objectName: "okButton"; title: Util.getText("ok", "OK").toUpperCase(); btnWidth: 150; onTapped: root.submit() }
            NormalBtn { objectName: "cancelButton"; title: Util.getText("cancel", "Cancel").toUpperCase(); btnWidth: 150; onTapped: if (root.dialog) root.dialog.close() }
        }
    }
}
