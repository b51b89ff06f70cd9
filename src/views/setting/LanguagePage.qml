pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// One tick row per stored language; OK hands the ticked code to the language state holder.
// Up and Down walk the list (Enter ticks), then past its end the buttons.
FocusScope {
    id: root
    objectName: "settingsPage"
    focus: true
    property SettingsModel settings
    property var languages: settings ? settings.languages() : []
    property int ticked: -1
    property Popup dialog: null

    // The dialog hands the page its properties once it is made.
    Timer { interval: 0; running: true; onTriggered: root.load() }
    function load() {
        for (var i = 0; i < languages.length; ++i) {
            if (languages[i].code === settings.languageCode()) { ticked = i; break }
        }
        // The view scrolls to the ticked row itself, never past the list's last row.
        if (ticked >= 0) {
            list.currentIndex = ticked
            list.positionViewAtIndex(ticked, ListView.Contain)
        }
        list.forceActiveFocus()
    }

    ListView {
        id: list
        objectName: "languageList"
        anchors.fill: parent
        anchors.bottomMargin: 45
        clip: true
        spacing: 0
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        model: root.languages
        Keys.onDownPressed: (event) => {
            if (currentIndex === count - 1) okButton.forceActiveFocus()
            else event.accepted = false
        }
        delegate: CheckItem {
            required property var modelData
            required property int index
            objectName: "language_" + modelData.code
            width: ListView.view.width
            activeFocusOnTab: false
            title: modelData.name
            borderColor: AppColors.amber
            ticked: root.ticked === index
            onTapped: root.ticked = index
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
            KeyNavigation.up: list
            title: Util.getText("ok", "OK").toUpperCase()
            btnWidth: 100
            onTapped: {
                var code = root.ticked >= 0 ? root.languages[root.ticked].code : ""
                if (root.dialog) root.dialog.close()
                if (code !== "") root.settings.chooseLanguage(code)
            }
        }
        NormalBtn {
            id: cancelButton
            objectName: "cancelButton"
            activeFocusOnTab: true
            KeyNavigation.left: okButton
            KeyNavigation.up: list
            title: Util.getText("cancel", "Cancel").toUpperCase()
            btnWidth: 100
            onTapped: if (root.dialog) root.dialog.close()
        }
    }
}
