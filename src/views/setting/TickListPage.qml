pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// A scrolling list of tick rows with OK, Select All / Unselect All and Cancel: the hidden
// categories of one kind, or the watched records of one kind to clear.
Item {
    id: root
    objectName: "settingsPage"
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
    }

    ListView {
        anchors.fill: parent
        anchors.bottomMargin: 55
        clip: true
        spacing: 8
        model: ticks
        delegate: Item {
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
            objectName: "okButton"
            title: Util.getText("ok", "OK").toUpperCase()
            btnWidth: 150
            onTapped: {
                if (root.purpose === "hide") root.settings.saveHiddenCategories(ticks)
                else root.settings.clearWatched(ticks, root.kind)
                if (root.dialog) root.dialog.close()
            }
        }
        NormalBtn {
            objectName: "selectAllButton"
            title: (ticks.allTicked ? Util.getText("unselect_all", "Unselect All")
                                    : Util.getText("select_all", "Select All")).toUpperCase()
            btnWidth: 170
            onTapped: ticks.toggleAll()
        }
        NormalBtn {
            objectName: "cancelButton"
            title: Util.getText("cancel", "Cancel").toUpperCase()
            btnWidth: 150
            onTapped: if (root.dialog) root.dialog.close()
        }
    }
}
