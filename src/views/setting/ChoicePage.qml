pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// A column of tick rows over one stored preference, then OK and Cancel: the pending value starts
// as the stored one (or the preference's default), OK writes it, Cancel drops it. The keyboard
// starts on the ticked row; Up and Down walk the rows and the buttons.
FocusScope {
    id: root
    objectName: "settingsPage"
    focus: true
    property SettingsModel settings
    property string key
    property string pending: ""
    property Popup dialog: null

    // The dialog hands the page its properties once it is made.
    // Read once the page is laid out, after its properties are set.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            root.settings.listChoices(rows, root.key)
            root.pending = root.settings.preference(root.key)
            var row = choices.count > 0 ? choices.itemAt(0) : okButton
            for (var i = 0; i < choices.count; ++i)
                if (rows.valueAt(i) === root.pending) row = choices.itemAt(i)
            row.forceActiveFocus()
        }
    }
    PreferenceChoiceModel { id: rows }
    Keys.onUpPressed: root.Window.activeFocusItem.nextItemInFocusChain(false).forceActiveFocus()
    Keys.onDownPressed: root.Window.activeFocusItem.nextItemInFocusChain(true).forceActiveFocus()

    Column {
        anchors.fill: parent
        spacing: 10
        Repeater {
            id: choices
            model: rows
            delegate: CheckItem {
                id: choice
                required property string label
                required property string value
                objectName: "choice_" + choice.value
                width: parent.width
                title: choice.label
                borderColor: AppColors.amber
                ticked: root.pending === choice.value
                onTapped: root.pending = choice.value
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 10
        NormalBtn {
            id: okButton
            objectName: "okButton"
            activeFocusOnTab: true
            KeyNavigation.right: cancelButton
            title: Util.getText("ok", "OK").toUpperCase()
            btnWidth: 100
            onTapped: {
                root.settings.setPreference(root.key, root.pending)
                if (root.dialog) root.dialog.close()
            }
        }
        NormalBtn {
            id: cancelButton
            objectName: "cancelButton"
            activeFocusOnTab: true
            KeyNavigation.left: okButton
            title: Util.getText("cancel", "Cancel").toUpperCase()
            btnWidth: 100
            onTapped: if (root.dialog) root.dialog.close()
        }
    }
}
