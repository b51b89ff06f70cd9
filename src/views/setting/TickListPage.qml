pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// A scrolling list of tick rows with OK, Select All / Unselect All and Cancel: the hidden
// categories of one kind, or the watched records of one kind to clear. Up and Down walk the list
// (Enter or Space ticks), then past its end the buttons.
FocusScope {
    id: root
    objectName: "settingsPage"
    focus: true
    property SettingsModel settings
    property int kind: ContentsType.Movie
    // "hide" or "clear".
    property string purpose: "hide"
    property Popup dialog: null
    readonly property alias list: ticks

    TickListModel { id: ticks }
    // The dialog hands the page its properties once it is made.
    Timer { interval: 0; running: true; onTriggered: root.load() }
    function load() {
        if (purpose === "hide") settings.loadHiddenCategories(ticks, kind)
        else settings.loadWatched(ticks, kind)
        // Filled after the view was made, the list has no current row yet.
        if (rows.count > 0) {
            rows.currentIndex = 0
            rows.forceActiveFocus()
        } else {
            okButton.forceActiveFocus()
        }
    }

    ListView {
        id: rows
        objectName: "tickRows"
        anchors.fill: parent
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        Keys.onDownPressed: (event) => {
            if (currentIndex === count - 1) okButton.forceActiveFocus()
            else event.accepted = false
        }
        anchors.bottomMargin: 55
        clip: true
        spacing: 8
        model: ticks
        delegate: FocusScope {
            id: row
            required property string recordId
            required property string title
            required property bool ticked
            required property int index
            width: ListView.view.width
            height: 50
            CheckItem {
                objectName: "tick_" + row.recordId
                anchors.fill: parent
                focus: true
                activeFocusOnTab: false
                borderColor: "transparent"
                title: row.title
                ticked: row.ticked
                onTapped: ticks.toggle(row.index)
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
            KeyNavigation.right: selectAllButton
            KeyNavigation.up: rows
            title: Util.getText("ok", "OK").toUpperCase()
            btnWidth: 150
            onTapped: {
                if (root.purpose === "hide") root.settings.saveHiddenCategories(ticks)
                else root.settings.clearWatched(ticks, root.kind)
                if (root.dialog) root.dialog.close()
            }
        }
        NormalBtn {
            id: selectAllButton
            objectName: "selectAllButton"
            activeFocusOnTab: true
            KeyNavigation.left: okButton
            KeyNavigation.right: cancelButton
            KeyNavigation.up: rows
            title: (ticks.allTicked ? Util.getText("unselect_all", "Unselect All")
                                    : Util.getText("select_all", "Select All")).toUpperCase()
            btnWidth: 170
            onTapped: ticks.toggleAll()
        }
        NormalBtn {
            id: cancelButton
            objectName: "cancelButton"
            activeFocusOnTab: true
            KeyNavigation.left: selectAllButton
            KeyNavigation.up: rows
            title: Util.getText("cancel", "Cancel").toUpperCase()
            btnWidth: 150
            onTapped: if (root.dialog) root.dialog.close()
        }
    }
}
