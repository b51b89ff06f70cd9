import QtQuick
import Lumora

// The empty-catalogue notice of the library screens, with a way to the playlists. When the
// section's lists could not be loaded it says why instead, with Retry, which takes the keys.
FocusScope {
    id: root
    objectName: "noContentView"
    // Why the section's lists could not be loaded ("" when they loaded).
    property string failure

    // With a reason shown, the keys go to Retry whenever the screen around has them.
    readonly property bool holdsKeys: visible && failure !== ""
    focus: holdsKeys
    // A part of the screen made after this view may take the screen's keys as it completes (the
    // live preview's control bar does, a few frames after its screen): they come back here
    // while the reason shows. Later, not inside the focus change that took them.
    onFocusChanged: if (!focus && holdsKeys) keysBack.restart()
    Timer {
        id: keysBack
        interval: 0
        // The binding given again is evaluated again, which takes the focus in the screen's scope
        // only (not the window's active focus, which may be on the browser's top bar).
        onTriggered: if (root.holdsKeys && !root.focus) root.focus = Qt.binding(() => root.holdsKeys)
    }

    Column {
        anchors.centerIn: parent
        spacing: 20
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: AppColors.images + "image_connection.png"
            width: 300
            fillMode: Image.PreserveAspectFit
            opacity: 0.5
        }
        PlainText {
            objectName: "noContentText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 40)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.failure !== "" ? root.failure
                                      : "Current playlist doesn't have contents, or is expired."
            color: "white"
            font: AppFonts.bodyLarge
        }
        // Why a playlist that has entries shows nothing: they cannot be played here.
        PlainText {
            objectName: "unplayableNotice"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text !== ""
            text: MyApp.contentBloc.unplayableNotice
            textFormat: Text.PlainText
            color: "white"
            font: AppFonts.bodyLarge
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            NormalBtn {
                id: retryButton
                objectName: "retryButton"
                visible: root.failure !== ""
                focus: true
                title: Util.getText("retry", "Retry")
                btnWidth: 200
                btnHeight: 40
                fillColor: "#591A72"
                KeyNavigation.right: changeButton
                KeyNavigation.tab: changeButton
                onTapped: MyApp.contentBloc.retryLoad()
            }
            NormalBtn {
                id: changeButton
                objectName: "changePlaylistButton"
                title: Util.getText("change_playlist", "Change Playlist")
                btnWidth: 200
                btnHeight: 40
                fillColor: "#591A72"
                KeyNavigation.left: retryButton.visible ? retryButton : null
                KeyNavigation.backtab: retryButton.visible ? retryButton : null
                onTapped: MyApp.navigator.openPlaylists()
            }
        }
    }
}
