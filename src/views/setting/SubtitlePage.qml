pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// Subtitle switch, size and the two colours; every change is written at once. The keyboard moves
// a white frame over the rows: Enter toggles the switch or opens a colour, Left and Right change
// the size.
FocusScope {
    id: root
    objectName: "settingsPage"
    focus: true
    property int focusedRow: 0
    property SettingsModel settings
    property Popup dialog: null
    // The stored style once the dialog hands the page its model; until then the players'
    // defaults.
    property subtitleStyle stored
    onSettingsChanged: if (settings) stored = settings.subtitleStyle()
    property bool enabled_: stored.enabled
    property real size: stored.size
    property color textColor: stored.color
    property color backgroundColor: stored.background

    function toggleSubtitles() {
        enabled_ = !enabled_
        settings.setSubtitleEnabled(enabled_)
    }
    function pressRow() {
        if (focusedRow === 0) toggleSubtitles()
        else if (focusedRow >= 2) pickColor(focusedRow === 3)
    }
    Keys.onUpPressed: focusedRow = Math.max(0, focusedRow - 1)
    Keys.onDownPressed: focusedRow = Math.min(3, focusedRow + 1)
    Keys.onLeftPressed: if (focusedRow === 1) setSize(size > 10 ? size - 1 : size)
    Keys.onRightPressed: if (focusedRow === 1) setSize(size < 60 ? size + 1 : size)
    Keys.onReturnPressed: pressRow()
    Keys.onEnterPressed: pressRow()
    Keys.onSpacePressed: pressRow()

    function setSize(next) {
        size = Math.round(next)
        settings.setSubtitleSize(size)
    }
    function pickColor(background) {
        Dialogs.alert(pickerBody, "", 440, 520, {
            titleLine: false,
            bodyProperties: { background: background, page: root,
                              color: background ? root.backgroundColor : root.textColor } })
    }

    // Made from its file: the dialog builds it in its own document.
    readonly property Component pickerBody: Qt.createComponent("SubtitleColorPage.qml")
    function colorPicked(background, picked) {
        if (background) backgroundColor = picked
        else textColor = picked
        settings.setSubtitleColor(background, picked)
    }

    Column {
        anchors.fill: parent
        Repeater {
            model: [
                { icon: "subtitle.png", key: "enable_subtitles", fallback: "Enable Subtitle" },
                { icon: "subtitle_size.png", key: "subtitel_size", fallback: "Subtitle Size" },
                { icon: "subtitle_color.png", key: "subtitel_color", fallback: "Subetitle Color" },
                { icon: "subtitle_background.png", key: "subtitel_background", fallback: "Subetitle Backgound" }
            ]
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                width: parent.width
                height: 60
                Rectangle {
                    objectName: "rowFrame_" + row.index
                    anchors.fill: parent
                    anchors.leftMargin: -8
                    anchors.rightMargin: -8
                    anchors.topMargin: 2
                    anchors.bottomMargin: 2
                    visible: root.activeFocus && root.focusedRow === row.index
                    color: "transparent"
                    border.color: "white"
                    border.width: 2
                    radius: 4
                }
                Image {
                    id: icon
                    anchors.verticalCenter: parent.verticalCenter
                    source: AppColors.images + row.modelData.icon
                    height: 30
                    width: 30
                    fillMode: Image.PreserveAspectFit
                }
                PlainText {
                    anchors.left: icon.right
                    anchors.leftMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    text: Util.getText(row.modelData.key, row.modelData.fallback)
                    color: "white"
                    font: AppFonts.bodyLarge
                }
                Switch {
                    objectName: row.index === 0 ? "subtitleSwitch" : ""
                    visible: row.index === 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    checked: root.enabled_
                    focusPolicy: Qt.NoFocus
                    onToggled: {
                        root.enabled_ = checked
                        root.settings.setSubtitleEnabled(checked)
                    }
                }
                Row {
                    visible: row.index === 1
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Button { objectName: row.index === 1 ? "sizeDown" : ""; text: "-"; width: 40; focusPolicy: Qt.NoFocus; onClicked: root.setSize(root.size > 10 ? root.size - 1 : root.size) }
                    PlainText { objectName: row.index === 1 ? "sizeText" : ""; anchors.verticalCenter: parent.verticalCenter; text: Math.round(root.size) + "px"; color: "white"; font: AppFonts.bodyLarge }
                    Button { objectName: row.index === 1 ? "sizeUp" : ""; text: "+"; width: 40; focusPolicy: Qt.NoFocus; onClicked: root.setSize(root.size < 60 ? root.size + 1 : root.size) }
                }
                Rectangle {
                    objectName: row.index === 2 ? "textColorSwatch" : row.index === 3 ? "backgroundColorSwatch" : ""
                    visible: row.index >= 2
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 60; height: 30; radius: 4
                    border.color: "white"
                    color: row.index === 2 ? root.textColor : root.backgroundColor
                    MouseArea { anchors.fill: parent; onClicked: root.pickColor(row.index === 3) }
                }
            }
        }
    }
}
