import QtQuick
import Lumora

// First screen: the background, the logo, a 50-pixel gap and the animated loader while the
// portal is asked. When start-up cannot go on, the loader gives way to the reason, the address
// that was tried and a Retry button (Enter works too). Without playlists the keys start on
// Add Playlist; Down reaches Retry.
FocusScope {
    id: root
    objectName: "splashScreen"
    focus: true

    readonly property bool stopped: splashModel.phase === SplashModel.Failed
                                    || splashModel.phase === SplashModel.NoPlaylists
    property alias splash: splashModel

    SplashModel { id: splashModel }

    Keys.onReturnPressed: if (root.stopped) splashModel.retry()
    Keys.onEnterPressed: if (root.stopped) splashModel.retry()

    BackgroundWidget {
        anchors.fill: parent
        Column {
            anchors.centerIn: parent
            spacing: 50
            Image {
                objectName: "splashLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                source: AppColors.images + "logo.png"
                width: 320
                fillMode: Image.PreserveAspectFit
                mipmap: true
            }
            LoadingGifWidget {
                objectName: "splashLoader"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.stopped
            }
            Column {
                objectName: "splashProblem"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.stopped
                spacing: 14

                PlainText {
                    objectName: "problemMessage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 760)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: splashModel.message
                    color: "white"
                    font: AppFonts.sized(AppFonts.titleMedium, 18)
                }
                // The device's identity, which the user types into the portal's web page.
                Grid {
                    objectName: "identityRows"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: splashModel.phase === SplashModel.NoPlaylists
                    columns: 2
                    columnSpacing: 16
                    rowSpacing: 6
                    PlainText { text: Util.getText("mac_address", "Mac Address"); color: "white"; font: AppFonts.bodyLarge }
                    PlainText { objectName: "macValue"; text: splashModel.macAddress; color: "white"; font: AppFonts.sized(AppFonts.titleMedium, 16) }
                    PlainText { text: Util.getText("device_key", "Device Key"); color: "white"; font: AppFonts.bodyLarge }
                    PlainText { objectName: "keyValue"; text: splashModel.deviceKey; color: "white"; font: AppFonts.sized(AppFonts.titleMedium, 16) }
                    PlainText { text: "Portal"; color: "white"; font: AppFonts.bodyLarge }
                    PlainText { objectName: "webValue"; text: splashModel.portalWebAddress; color: AppColors.amber; font: AppFonts.sized(AppFonts.titleMedium, 16) }
                }
                PlainText {
                    objectName: "problemAddress"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: splashModel.phase === SplashModel.Failed && splashModel.portalAddress !== ""
                    text: "Portal address tried: " + splashModel.portalAddress
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font: AppFonts.bodyMedium
                }
                NormalBtn {
                    id: addButton
                    objectName: "addPlaylistButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: splashModel.phase === SplashModel.NoPlaylists
                    title: Util.getText("add_playlist", "Add Playlist")
                    btnWidth: 200
                    btnHeight: 40
                    textStyle: AppFonts.bodyLarge
                    shadowColor: Qt.rgba(1, 1, 1, 0.24)
                    shadowRadius: 3
                    activeFocusOnTab: visible
                    KeyNavigation.down: retryButton
                    onVisibleChanged: if (visible) forceActiveFocus()
                    onTapped: MyApp.navigator.openPlaylistForm()
                }
                NormalBtn {
                    id: retryButton
                    objectName: "retryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    title: "Retry"
                    btnWidth: 150
                    btnHeight: 40
                    textStyle: AppFonts.bodyLarge
                    shadowColor: Qt.rgba(1, 1, 1, 0.24)
                    shadowRadius: 3
                    KeyNavigation.up: addButton
                    onTapped: splashModel.retry()
                }
            }
        }
    }
}
