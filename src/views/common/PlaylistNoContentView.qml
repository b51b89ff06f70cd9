import QtQuick
import Lumora

// The empty-catalogue notice of the library screens, with a way to the playlists.
Item {
    id: root
    objectName: "noContentView"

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
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Current playlist doesn't have contents, or is expired."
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
        NormalBtn {
            objectName: "changePlaylistButton"
            anchors.horizontalCenter: parent.horizontalCenter
            title: Util.getText("change_playlist", "Change Playlist")
            btnWidth: 200
            btnHeight: 40
            fillColor: "#591A72"
            onTapped: MyApp.navigator.open(Navigator.Playlists)
        }
    }
}
