import QtQuick
import QtQuick.Controls
import Lumora

// The main menu: the three libraries, the account, the playlists, the settings, Reload and Exit.
// The tiles are ordinary focusable buttons; the arrow keys move between neighbours.
FocusScope {
    id: root
    objectName: "homeScreen"
    focus: true

    // Large sizes once the window is taller than its 720-pixel start.
    readonly property bool large: Util.largeWindow
    readonly property string expiryText: MyApp.userBloc.expiryText
    // Bumped by a language change so that every looked-up text is read again.
    property int langRevision: 0

    function tr(key, fallback, revision) { return Util.getText(key, fallback) }

    function showAccount() {
        var dialog = accountDialog.createObject(root, {
            title: tr("account", "Account", langRevision),
            macAddress: MyApp.macAddress,
            deviceKey: MyApp.deviceKey,
            expiry: root.expiryText,
            labels: { mac: tr("mac_address", "Mac Address", langRevision),
                      key: tr("device_key", "Device Key", langRevision),
                      expiry: tr("playlist_expire_date", "Playlist Expiry Date", langRevision) }
        }) as AccountDialog
        dialog.open()
    }
    function confirmExit() {
        Dialogs.confirm(tr("exit", "Exit", langRevision),
                        "Click Yes to exit the app. Click No to cancel.",
                        function() { MyApp.exitApp() })
    }

    readonly property string languageCode: MyApp.localizationBloc.selectedCode
    onLanguageCodeChanged: root.langRevision++

    Component {
        id: accountDialog
        AccountDialog { onClosed: destroy() }
    }

    BackgroundWidget {
        anchors.fill: parent

        PlainText {
            objectName: "expiryLine"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 20
            text: "Current playlist expires: " + root.expiryText
            color: "white"
            font: AppFonts.sized(AppFonts.titleMedium, 20)
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: root.large ? 100 : 30

            Image {
                objectName: "homeLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                source: AppColors.images + "logo.png"
                height: root.large ? 150 : 120
                fillMode: Image.PreserveAspectFit
                mipmap: true
            }
            Item { width: 1; height: root.large ? 60 : 30 }

            Row {
                id: tiles
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 5

                readonly property real tileHeight: root.large ? 180 : 150
                readonly property real tileWidth: tileHeight * 1.5
                readonly property real tileIcon: root.large ? 60 : 50
                readonly property font tileFont: AppFonts.sized(AppFonts.titleMedium, 18)

                HomeTile {
                    id: liveTile
                    objectName: "liveTile"
                    anchors.verticalCenter: parent.verticalCenter
                    focus: true
                    title: root.tr("live", "Live", root.langRevision)
                    icon: "tv_icon.png"
                    btnWidth: root.large ? 380 : 320
                    btnHeight: btnWidth
                    iconWidth: root.large ? 150 : 120
                    textStyle: AppFonts.sized(AppFonts.titleLarge, 25)
                    gap: 20
                    KeyNavigation.right: moviesTile
                    onPressed: MyApp.navigator.openContents(ContentsType.Channel)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    HomeTile {
                        id: moviesTile
                        objectName: "moviesTile"
                        title: root.tr("movies", "Movies", root.langRevision)
                        icon: "movie_icon.png"
                        btnWidth: tiles.tileWidth; btnHeight: tiles.tileHeight
                        iconWidth: tiles.tileIcon; textStyle: tiles.tileFont; gap: 10
                        KeyNavigation.left: liveTile
                        KeyNavigation.right: seriesTile
                        KeyNavigation.down: accountTile
                        onPressed: MyApp.navigator.openContents(ContentsType.Movie)
                    }
                    HomeTile {
                        id: accountTile
                        objectName: "accountTile"
                        title: root.tr("account", "Account", root.langRevision)
                        icon: "account_icon.png"
                        btnWidth: tiles.tileWidth; btnHeight: tiles.tileHeight
                        iconWidth: tiles.tileIcon; textStyle: tiles.tileFont; gap: 10
                        KeyNavigation.left: liveTile
                        KeyNavigation.right: playlistTile
                        KeyNavigation.up: moviesTile
                        onPressed: root.showAccount()
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    HomeTile {
                        id: seriesTile
                        objectName: "seriesTile"
                        title: root.tr("series", "Series", root.langRevision)
                        icon: "icon_series.png"
                        btnWidth: tiles.tileWidth; btnHeight: tiles.tileHeight
                        iconWidth: tiles.tileIcon; textStyle: tiles.tileFont; gap: 10
                        KeyNavigation.left: moviesTile
                        KeyNavigation.right: settingsButton
                        KeyNavigation.down: playlistTile
                        onPressed: MyApp.navigator.openContents(ContentsType.Series)
                    }
                    HomeTile {
                        id: playlistTile
                        objectName: "playlistTile"
                        title: root.tr("change_playlist", "Change Playlist", root.langRevision)
                        icon: "change_m3u_icon.png"
                        btnWidth: tiles.tileWidth; btnHeight: tiles.tileHeight
                        iconWidth: tiles.tileIcon; textStyle: tiles.tileFont; gap: 10
                        KeyNavigation.left: accountTile
                        KeyNavigation.right: reloadButton
                        KeyNavigation.up: seriesTile
                        onPressed: MyApp.navigator.openPlaylists()
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: root.large ? 75 : 45
                    HomeButton {
                        id: settingsButton
                        objectName: "settingsButton"
                        title: root.tr("settings", "Settings", root.langRevision)
                        icon: "setting.png"
                        KeyNavigation.left: seriesTile
                        KeyNavigation.down: reloadButton
                        onPressed: MyApp.navigator.openSettings()
                    }
                    HomeButton {
                        id: reloadButton
                        objectName: "reloadButton"
                        title: root.tr("reload", "Reload", root.langRevision)
                        icon: "reload_icon.png"
                        KeyNavigation.left: playlistTile
                        KeyNavigation.up: settingsButton
                        KeyNavigation.down: exitButton
                        onPressed: MyApp.reload()
                    }
                    HomeButton {
                        id: exitButton
                        objectName: "exitButton"
                        title: root.tr("exit", "Exit", root.langRevision)
                        icon: "exit_icon.png"
                        KeyNavigation.left: playlistTile
                        KeyNavigation.up: reloadButton
                        onPressed: root.confirmExit()
                    }
                }
            }
        }
    }
}
