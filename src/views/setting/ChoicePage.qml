pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// A column of tick rows over one stored preference, then OK and Cancel: the pending value starts
// as the stored one (or the page's default), OK writes it, Cancel drops it.
Item {
    id: root
    objectName: "settingsPage"
    property SettingsModel settings
    property string key
    property string fallback
    // Each row a map with "title" and "value".
    property var rows: []
    property string pending: ""
    property Popup dialog: null

    // The dialog hands the page its properties once it is made.
    // Read once the page is laid out, after its properties are set.
    Timer { interval: 0; running: true; onTriggered: root.pending = root.settings.preference(root.key, root.fallback) }

    Column {
        anchors.fill: parent
        spacing: 10
        Repeater {
            model: root.rows
            delegate: CheckItem {
                required property var modelData
                required property int index
                objectName: "choice_" + modelData.value
                width: parent.width
                title: modelData.title
                borderColor: AppColors.amber
                ticked: root.pending === modelData.value
                onTapped: root.pending = modelData.value
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 10
        NormalBtn {
            objectName: "okButton"
            title: Util.getText("ok", "OK").toUpperCase()
            btnWidth: 100
            onTapped: {
                root.settings.setPreference(root.key, root.pending)
                if (root.dialog) root.dialog.close()
            }
        }
        NormalBtn {
            objectName: "cancelButton"
            title: Util.getText("cancel", "Cancel").toUpperCase()
            btnWidth: 100
            onTapped: if (root.dialog) root.dialog.close()
        }
    }
}
