pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// The device's playlists as tiles (connect, edit, delete, add), and beside them what the user
// needs for the portal's web page: its address, the MAC address and the device key.
FocusScope {
    id: root
    objectName: "playlistScreen"
    focus: true

    readonly property alias screenModel: model
    readonly property var playlists: MyApp.playListBloc.playlists
    readonly property string selectedId: MyApp.playListBloc.selectedPlaylistId

    function openForm(playlist) {
        MyApp.navigator.open(Navigator.PlaylistForm, playlist ? { playlistId: playlist.id,
                                                                  playlistTitle: playlist.title,
                                                                  playlistUrl: playlist.url } : {})
    }
    function showActions(playlist) {
        actions.playlist = playlist
        actions.open()
    }

    Keys.onEscapePressed: MyApp.navigator.back()

    PlaylistScreenModel {
        id: model
        onCloseRequested: MyApp.navigator.back()
    }

    BackgroundWidget {
        anchors.fill: parent
        Row {
            anchors.fill: parent
            Item {
                id: left
                width: parent.width * 5 / 7
                height: parent.height
                Column {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 15
                    Row {
                        spacing: 12
                        height: 45
                        BackBtn { anchors.verticalCenter: parent.verticalCenter; onPressed: MyApp.navigator.back() }
                        Image { anchors.verticalCenter: parent.verticalCenter; source: AppColors.images + "logo.png"; width: 70; fillMode: Image.PreserveAspectFit }
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 1; height: 30; color: "white" }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: Util.getText("playlist", "Playlist"); color: "white"; font: AppFonts.sized(AppFonts.bodyLarge, 21) }
                    }
                    GridView {
                        id: grid
                        objectName: "playlistGrid"
                        width: parent.width
                        height: parent.height - 260
                        clip: true
                        cellWidth: width / 3
                        cellHeight: 125
                        model: root.playlists.length + 1
                        delegate: Item {
                            id: cell
                            required property int index
                            readonly property var playlist: index < root.playlists.length ? root.playlists[index] : null
                            width: grid.cellWidth
                            height: grid.cellHeight
                            PlaylistItem {
                                objectName: cell.playlist ? "playlistTile_" + cell.playlist.id : "addPlaylistTile"
                                anchors.fill: parent
                                anchors.margins: 7
                                addTile: !cell.playlist
                                playlistId: cell.playlist ? cell.playlist.id : ""
                                title: cell.playlist ? cell.playlist.title : ""
                                url: cell.playlist ? cell.playlist.url : ""
                                isProtected: cell.playlist ? cell.playlist.isProtected : false
                                selected: cell.playlist !== null && cell.playlist.id === root.selectedId
                                onActivated: cell.playlist ? root.showActions(cell.playlist) : root.openForm(null)
                            }
                        }
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: Util.getText("playlsit_title", "Lumora doesn't sell playlists or subscriptions")
                        color: "white"
                        font: AppFonts.titleLarge
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        lineHeight: 1.5
                        text: Util.getText("playlsit_description", "Lumora is a general media player and it doesn't include any content.")
                        color: "white"
                        font: AppFonts.bodyLarge
                    }
                }
            }
            Rectangle { width: 2; height: parent.height; color: "white" }
            Column {
                width: parent.width * 2 / 7 - 2
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: AppColors.images + "qrcode.png"
                    width: Util.largeWindow ? 150 : 120
                    height: width
                }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Scan QR to add playlist."; color: AppColors.amber; font.pixelSize: 18 }
                Text {
                    objectName: "portalLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 20)
                    elide: Text.ElideRight
                    text: model.portalWebAddress
                    color: AppColors.amber
                    font.pixelSize: 21
                    font.underline: true
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: model.openPortalPage() }
                }
                Text { anchors.horizontalCenter: parent.horizontalCenter; horizontalAlignment: Text.AlignHCenter; text: "To add/manage playlists, use \nfollowing values on wesite:"; color: "white"; font.pixelSize: 17 }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Mac Address"; color: "white"; font.pixelSize: 20 }
                CopyTextWidget { objectName: "macCopy"; anchors.horizontalCenter: parent.horizontalCenter; text: model.macAddress; confirmation: "Copied MAC address" }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Device Key"; color: "white"; font.pixelSize: 20 }
                CopyTextWidget { objectName: "keyCopy"; anchors.horizontalCenter: parent.horizontalCenter; text: model.deviceKey; confirmation: "Copied Device Key" }
            }
        }
    }

    // Connect, Edit, Delete for one playlist; each closes the dialog first.
    Popup {
        id: actions
        objectName: "playlistActions"
        property var playlist: null
        anchors.centerIn: parent
        width: 300
        height: 300
        modal: true
        background: Rectangle { color: "#2A0D38"; border.color: "white"; radius: 6 }
        Column {
            anchors.centerIn: parent
            spacing: 15
            NormalBtn {
                objectName: "connectButton"
                title: Util.getText("connect", "Connect"); btnWidth: 250; btnHeight: 40; textStyle: AppFonts.bodyLarge
                onTapped: { var p = actions.playlist; actions.close(); model.connectPlaylist(p.id) }
            }
            NormalBtn {
                objectName: "editButton"
                title: Util.getText("edit", "Edit"); btnWidth: 250; btnHeight: 40; textStyle: AppFonts.bodyLarge
                onTapped: {
                    var p = actions.playlist
                    actions.close()
                    if (p.isProtected) Dialogs.toast("Disabled to edit playlist")
                    else root.openForm(p)
                }
            }
            NormalBtn {
                objectName: "deleteButton"
                title: Util.getText("delete", "Delete"); btnWidth: 250; btnHeight: 40; textStyle: AppFonts.bodyLarge
                onTapped: {
                    var p = actions.playlist
                    actions.close()
                    Dialogs.confirm(Util.getText("delelte_playlist", "Delete Playlist"),
                                    "Click Yes to delete the playlist. Click No to cancel.",
                                    function() { model.deletePlaylist(p.id) })
                }
            }
        }
    }

    Rectangle {
        objectName: "switchingCover"
        anchors.fill: parent
        visible: model.busy
        color: Qt.rgba(0, 0, 0, 0.5)
        LoadingWidget { anchors.centerIn: parent }
        MouseArea { anchors.fill: parent }
    }
}
