import QtQuick
import QtQuick.Controls
import Lumora

// Fifteen entries, each opening a page over the screen (or the playlist screen), and the
// device's identity below them. The titles follow a language change at once.
FocusScope {
    id: root
    objectName: "settingScreen"
    focus: true

    readonly property bool large: Util.largeWindow
    property int langRevision: 0
    readonly property string languageCode: MyApp.localizationBloc.selectedCode
    onLanguageCodeChanged: langRevision++
    readonly property alias settings: settingsModel

    function tr(key, fallback, revision) { return Util.getText(key, fallback) }

    // A choice page over one preference; its rows and default come from the preference table.
    function openChoice(titleKey, titleFallback, height, key) {
        // Tall enough for the title bar and insets (115), the 50-high rows 10 apart, and the
        // buttons (50) 10 below the last row: the buttons never cover a row.
        height = Math.max(height, 115 + settingsModel.choiceCount(key) * 60 - 10 + 10 + 50)
        return Dialogs.alert(choicePage, Util.getText(titleKey, titleFallback), 600, height, {
            bodyProperties: { settings: settingsModel, key: key } })
    }
    function openTicks(titleKey, titleFallback, height, kind, purpose) {
        return Dialogs.alert(tickPage, Util.getText(titleKey, titleFallback), 600, height, {
            titleAlignment: purpose === "clear" ? Text.AlignHCenter : Text.AlignLeft,
            bodyProperties: { settings: settingsModel, kind: kind, purpose: purpose } })
    }
    function openEntry(index) {
        switch (index) {
        case 0: Dialogs.alert(pinPage, Util.getText("parent_control", "Parent Control"), 550, 500,
                              { titleLine: false, titleAlignment: Text.AlignHCenter,
                                bodyProperties: { settings: settingsModel } }); break
        case 4: openTicks("select_categories_you_want_to_hide", "Selct Categories you want to hide", 500, ContentsType.Channel, "hide"); break
        case 5: openTicks("select_categories_you_want_to_hide", "Selct Categories you want to hide", 500, ContentsType.Movie, "hide"); break
        case 6: openTicks("select_categories_you_want_to_hide", "Selct Categories you want to hide", 500, ContentsType.Series, "hide"); break
        case 7: openTicks("clear_channel_title", "Select channel names that you want to clear.", 600, ContentsType.Channel, "clear"); break
        case 8: openTicks("clear_movie_title", "Select movie names that you want to clear.", 600, ContentsType.Movie, "clear"); break
        case 9: openTicks("clear_series_title", "Select series names that you want to clear.", 600, ContentsType.Series, "clear"); break
        case 1: MyApp.navigator.openPlaylists(); break
        case 2: {
            var count = settingsModel.languages().length
            Dialogs.alert(languagePage, Util.getText("change_language", "Change Language"), 600,
                          Math.min(count * 60 + 100, 600),
                          { contentInset: { left: 15, top: 0, right: 15, bottom: 10 },
                            bodyProperties: { settings: settingsModel } })
            break
        }
        case 3: openChoice("change_layout", "Change Layout", 250, "content-category-view-mode"); break
        case 10: openChoice("live_sort", "Live Channel Sort", 350, "sort-channel-type"); break
        case 11: openChoice("stream_format", "Stream Format", 350, "stream-format"); break
        case 12: openChoice("automatic", "Automatic", 350, "content-update-period"); break
        case 13: openChoice("time_format", "Tiem Format", 300, "time-format"); break
        case 14: Dialogs.alert(subtitlePage, Util.getText("subtitle_settings", "Subtile Setting"), 600, 365,
                               { titleAlignment: Text.AlignHCenter, bodyProperties: { settings: settingsModel } }); break
        }
    }

    // The keys of the grid and the header: the settings model's table, from the entry that has
    // them.
    Keys.onPressed: (event) => { event.accepted = settingsModel.handleKey(event.key, root.focusedEntry()) }
    function focusedEntry() {
        for (var i = 0; i < entries.count; ++i)
            if (entries.itemAt(i).activeFocus) return i
        return -1
    }
    function focusEntry(index) {
        if (index < 0) header.backButton.forceActiveFocus()
        else if (index < entries.count) entries.itemAt(index).forceActiveFocus()
    }

    SettingsModel {
        id: settingsModel
        entryCount: entries.count
        onEntryFocusRequested: (entry) => root.focusEntry(entry)
        onCloseRequested: MyApp.navigator.back()
    }
    Component { id: choicePage; ChoicePage {} }
    Component { id: languagePage; LanguagePage {} }
    Component { id: subtitlePage; SubtitlePage {} }
    Component { id: pinPage; ChangePinPage {} }
    Component { id: tickPage; TickListPage {} }

    BackgroundWidget {
        anchors.fill: parent
        Column {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20
            HeaderView {
                id: header
                objectName: "settingsHeader"
                width: parent.width
                title: root.tr("settings", "Settings", root.langRevision)
                onBack: MyApp.navigator.back()
            }
            Grid {
                id: entryGrid
                objectName: "settingsGrid"
                anchors.horizontalCenter: parent.horizontalCenter
                columns: settingsModel.columns
                spacing: root.large ? 20 : 10
                Repeater {
                    id: entries
                    model: [
                        ["parent_control", "Parental Control", "lock.png"],
                        ["change_playlist", "Change Playlist", "playlist.png"],
                        ["change_language", "Change Language", "change_language.png"],
                        ["change_layout", "Change Layout", "widget.png"],
                        ["hide_live_category", "Hide Live Categories", "hiding.png"],
                        ["hide_vod_category", "Hide Vod Categories", "hiding.png"],
                        ["hide_series_category", "Hide Series Categories", "hiding.png"],
                        ["clear_history_channels", "Clear History Channels", "delete_history.png"],
                        ["clear_history_movies", "Clear History Movies", "delete_history.png"],
                        ["clear_history_sereis", "Clear History Sereis", "delete_history.png"],
                        ["live_sort", "Live Channel Sort", "sort.png"],
                        ["live_stream_format", "Live Stream Format", "icon_live.png"],
                        ["automatic", "Automatic", "automatic.png"],
                        ["time_format", "Time Format", "timmer.png"],
                        ["subtitle_settings", "Subtitle Settings", "subtitle.png"]
                    ]
                    // The page components below are handed to the dialog host, which builds them
                    // with a Loader; a bound component behaviour would forbid that, so the rows
                    // reach the screen through its id.
                    // qmllint disable unqualified
                    delegate: IconBtn {
                        required property var modelData
                        required property int index
                        objectName: "entry_" + modelData[0]
                        title: root.tr(modelData[0], modelData[1], root.langRevision)
                        icon: modelData[2]
                        btnWidth: root.large ? 250 : 200
                        btnHeight: root.large ? 90 : 80
                        iconWidth: 30
                        fillColor: Qt.rgba(1, 1, 1, 0.1)
                        focus: index === 0
                        onPressed: root.openEntry(index)
                    }
                    // qmllint enable unqualified
                }
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                PlainText { objectName: "settingsMac"; text: root.tr("mac_address", "Mac Address", root.langRevision) + ": " + settingsModel.macAddress; color: "white"; font: AppFonts.bodyLarge }
                PlainText { objectName: "settingsKey"; text: root.tr("device_key", "Device Key", root.langRevision) + ": " + settingsModel.deviceKey; color: "white"; font: AppFonts.bodyLarge }
            }
        }
    }
}
