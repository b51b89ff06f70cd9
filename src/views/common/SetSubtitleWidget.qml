pragma ComponentBehavior: Bound
import QtQuick
import Lumora
import QtQuick.Controls

// The body of the subtitle and audio choosers: one tick row per choice, the selected one framed
// in amber; OK confirms the selected row, Cancel closes without change.
Item {
    id: root
    property var labels: []
    property int selected: -1
    property int firstVisibleRow: 0
    property AlertDialog dialog: null
    // Runs with the confirmed row (after the dialog closed).
    property var chosen: null

    function confirm() {
        var row = root.selected
        var action = root.chosen
        if (dialog) dialog.close()
        if (row >= 0 && action) action(row)
    }

    ListView {
        id: list
        objectName: "choiceList"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.bottomMargin: 10
        clip: true
        model: root.labels
        spacing: 0
        focus: true
        delegate: CheckItem {
            required property int index
            required property string modelData
            width: ListView.view.width
            height: 50
            title: modelData
            ticked: index === root.selected
            borderColor: AppColors.amber
            onTapped: root.selected = index
        }
        NumberAnimation { id: scroll; target: list; property: "contentY"; duration: 300 }
        Component.onCompleted: {
            if (root.selected > 7) {
                scroll.to = Math.min(root.firstVisibleRow * 50, Math.max(0, contentHeight - height))
                scroll.start()
            }
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 10
        NormalBtn {
            objectName: "okButton"
            title: Util.getText("ok", "OK").toUpperCase()
            btnWidth: 100; btnHeight: 40
            onTapped: root.confirm()
        }
        NormalBtn {
            objectName: "cancelButton"
            title: Util.getText("cancel", "Cancel").toUpperCase()
            btnWidth: 100; btnHeight: 40
            onTapped: if (root.dialog) root.dialog.close()
        }
    }
}
