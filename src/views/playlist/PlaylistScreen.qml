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
        if (playlist)
            MyApp.navigator.openPlaylistForm(playlist.id, playlist.title, playlist.url)
        else
            MyApp.navigator.openPlaylistForm()
    }
    function showActions(playlist) {
        actions.playlist = playlist
        actions.open()
    }

    Keys.onEscapePressed: MyApp.navigator.back()
    Component.onCompleted: grid.forceActiveFocus()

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
                        BackBtn {
                            id: backButton
                            objectName: "backButton"
                            anchors.verticalCenter: parent.verticalCenter
                            KeyNavigation.down: grid
                            KeyNavigation.right: portalLink
                            onPressed: MyApp.navigator.back()
                        }
                        Image { anchors.verticalCenter: parent.verticalCenter; source: AppColors.images + "logo.png"; width: 70; fillMode: Image.PreserveAspectFit }
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 1; height: 30; color: "white" }
                        PlainText { anchors.verticalCenter: parent.verticalCenter; text: Util.getText("playlist", "Playlist"); color: "white"; font: AppFonts.sized(AppFonts.bodyLarge, 21) }
                    }
                    GridView {
                        id: grid
                        objectName: "playlistGrid"
                        width: parent.width
                        height: parent.height - 260
                        clip: true
                        cellWidth: width / 3
                        cellHeight: 125
                        focus: true
                        activeFocusOnTab: true
                        keyNavigationEnabled: true
                        model: root.playlists.length + 1
                        readonly property int columns: 3
                        // A changed list rebuilds the tiles and would send the keyboard back to
                        // the first one; it stays where it was (the added tile takes the add
                        // tile's place, a deleted one's neighbour takes its place).
                        property int keptIndex: 0
                        onCountChanged: {
                            var at = keptIndex
                            Qt.callLater(function() { grid.currentIndex = Math.min(at, grid.count - 1) })
                        }
                        // Right from the last tile of a row goes to the portal pane, not the next row.
                        Keys.onRightPressed: (event) => {
                            if (currentIndex % columns === columns - 1 || currentIndex === count - 1)
                                portalLink.forceActiveFocus()
                            else
                                event.accepted = false
                        }
                        Keys.onUpPressed: (event) => {
                            if (currentIndex < columns) backButton.forceActiveFocus()
                            else event.accepted = false
                        }
                        delegate: FocusScope {
                            id: cell
                            required property int index
                            readonly property var playlist: index < root.playlists.length ? root.playlists[index] : null
                            width: grid.cellWidth
                            height: grid.cellHeight
                            PlaylistItem {
                                focus: true
                                onActiveFocusChanged: if (activeFocus) grid.keptIndex = cell.index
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
                    PlainText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: Util.getText("playlsit_title", "Lumora doesn't sell playlists or subscriptions")
                        color: "white"
                        font: AppFonts.titleLarge
                    }
                    PlainText {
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
                id: pane
                width: parent.width * 2 / 7 - 2
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                // Up and Down walk the link and the two copy buttons; Left goes back to the tiles.
                readonly property var stops: [portalLink, macCopy.button, keyCopy.button]
                function step(by) {
                    var at = stops.indexOf(root.Window.activeFocusItem)
                    if (at + by < 0) backButton.forceActiveFocus()
                    else if (at + by < stops.length) stops[at + by].forceActiveFocus()
                }
                Keys.onUpPressed: step(-1)
                Keys.onDownPressed: step(1)
                Keys.onLeftPressed: grid.forceActiveFocus()
                // The portal's web address as a QR code, for adding playlists from a phone.
                QrCode {
                    objectName: "portalQr"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: model.portalWebAddress
                    width: Util.largeWindow ? 150 : 120
                    height: width
                }
                PlainText { anchors.horizontalCenter: parent.horizontalCenter; text: "Scan QR to add playlist."; color: AppColors.amber; font.pixelSize: 18 }
                PlainText {
                    id: portalLink
                    objectName: "portalLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 20)
                    elide: Text.ElideRight
                    text: model.portalWebAddress
                    color: AppColors.amber
                    font.pixelSize: 21
                    font.underline: true
                    activeFocusOnTab: true
                    Keys.onReturnPressed: model.openPortalPage()
                    Keys.onEnterPressed: model.openPortalPage()
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -4
                        visible: portalLink.activeFocus
                        color: "transparent"
                        border.color: "white"
                        border.width: 2
                        radius: 4
                    }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: model.openPortalPage() }
                }
                PlainText { anchors.horizontalCenter: parent.horizontalCenter; horizontalAlignment: Text.AlignHCenter; text: "To add/manage playlists, use \nfollowing values on wesite:"; color: "white"; font.pixelSize: 17 }
                PlainText { anchors.horizontalCenter: parent.horizontalCenter; text: Util.getText("mac_address", "Mac Address"); color: "white"; font.pixelSize: 20 }
                CopyTextWidget {
                    id: macCopy
                    objectName: "macCopy"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: model.macAddress
                    confirmation: "Copied MAC address"
                }
                PlainText { anchors.horizontalCenter: parent.horizontalCenter; text: Util.getText("device_key", "Device Key"); color: "white"; font.pixelSize: 20 }
                CopyTextWidget {
                    id: keyCopy
                    objectName: "keyCopy"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: model.deviceKey
                    confirmation: "Copied Device Key"
                }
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
        onOpened: connectButton.forceActiveFocus()
        // Back on the tiles once the dialog goes, unless an action has left the screen.
        onClosed: if (root.visible) grid.forceActiveFocus()
        Column {
            anchors.centerIn: parent
            spacing: 15
            NormalBtn {
                id: connectButton
                objectName: "connectButton"
                activeFocusOnTab: true
                KeyNavigation.down: editButton
                title: Util.getText("connect", "Connect"); btnWidth: 250; btnHeight: 40; textStyle: AppFonts.bodyLarge
                onTapped: { var p = actions.playlist; actions.close(); model.connectPlaylist(p.id) }
            }
            NormalBtn {
                id: editButton
                objectName: "editButton"
                activeFocusOnTab: true
                KeyNavigation.up: connectButton
                KeyNavigation.down: deleteButton
                title: Util.getText("edit", "Edit"); btnWidth: 250; btnHeight: 40; textStyle: AppFonts.bodyLarge
                onTapped: {
                    var p = actions.playlist
                    actions.close()
                    if (p.isProtected) Dialogs.toast("Disabled to edit playlist")
                    else root.openForm(p)
                }
            }
            NormalBtn {
                id: deleteButton
                objectName: "deleteButton"
                activeFocusOnTab: true
                KeyNavigation.up: editButton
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
