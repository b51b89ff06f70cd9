pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// Adds a playlist, or changes one: an M3U address, or an Xtream Codes server with its login.
// Empty fields turn red once the user has tried to submit.
FocusScope {
    id: root
    objectName: "editPlaylistScreen"
    focus: true

    // Empty when adding.
    property string playlistId: ""
    property string playlistTitle: ""
    property string playlistUrl: ""
    property bool xtream: false
    property bool submitted: false
    readonly property bool adding: playlistId === ""
    readonly property alias screenModel: form

    function missing(field) { return submitted && field.text === "" }
    function submit() {
        submitted = true
        // The keyboard goes to the first red field.
        var empty = fieldOrder().filter(function(field) { return field.text === "" })
        if (empty.length > 0) {
            empty[0].input.forceActiveFocus()
            return
        }
        // A changed Xtream Codes playlist keeps the parts of its address the form does not show.
        var url = xtream ? form.editedXtreamUrl(playlistUrl, urlField.text, userField.text,
                                                passwordField.text)
                         : urlField.text
        form.submit(playlistId, nameField.text, url, xtream)
    }

    Component.onCompleted: {
        nameField.text = playlistTitle
        // An Xtream Codes address opens the Xtream form with its parts, not as one long URL.
        var fields = Object.assign({}, form.xtreamFields(playlistUrl))
        if (fields["server"] !== undefined) {
            xtream = true
            urlField.text = fields["server"]
            userField.text = fields["user"]
            passwordField.text = fields["password"]
        } else {
            urlField.text = playlistUrl
        }
    }

    // Enter walks the fields in reading order and submits from the last one.
    function fieldOrder() {
        return xtream ? [nameField, urlField, userField, passwordField] : [nameField, urlField]
    }
    function enterFrom(field) {
        var order = fieldOrder()
        var at = order.indexOf(field)
        if (at + 1 < order.length) order[at + 1].input.forceActiveFocus()
        else submit()
    }

    // The form's keys: the model's table, from the stop that has them (an input's own button
    // counts as the input).
    Keys.onPressed: (event) => { event.accepted = form.handleKey(event.key, root.stopWithKeys(), root.xtream) }
    function stops() {
        return [[header.backButton, EditPlaylistModel.BackStop], [tabs, EditPlaylistModel.TabsStop],
                [nameField, EditPlaylistModel.NameStop], [urlField, EditPlaylistModel.UrlStop],
                [userField, EditPlaylistModel.UserStop], [passwordField, EditPlaylistModel.PasswordStop],
                [submitButton, EditPlaylistModel.SubmitStop]]
    }
    function stopWithKeys() {
        const all = stops()
        for (var item = root.Window.activeFocusItem; item; item = item.parent) {
            const found = all.find(stop => stop[0] === item)
            if (found) return found[1]
        }
        return EditPlaylistModel.NoStop
    }
    function focusStop(stop) {
        const item = stops().find(entry => entry[1] === stop)[0]
        if (item instanceof NormalInputWidget) item.input.forceActiveFocus()
        else item.forceActiveFocus()
    }

    EditPlaylistModel {
        id: form
        onFinished: function(ok) { if (ok) MyApp.navigator.back() }
        onFocusRequested: (stop) => root.focusStop(stop)
        onKindRequested: (xtream) => { root.xtream = xtream }
        onCloseRequested: MyApp.navigator.back()
    }

    BackgroundWidget {
        anchors.fill: parent
        Column {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 0
            HeaderView {
                id: header
                width: parent.width
                title: (root.adding ? Util.getText("add_playlist", "Add Playlist")
                                    : Util.getText("str_edit_playlist", "Edit Playlsit")).toUpperCase()
                spaceBelow: Util.largeWindow ? 80 : 50
                onBack: MyApp.navigator.back()
            }
            // Left and Right pick the kind; the frame shows the row has the keyboard.
            Item {
                id: tabs
                objectName: "formTabs"
                anchors.horizontalCenter: parent.horizontalCenter
                width: tabRow.width + 16
                height: tabRow.height + 12
                focus: true
                activeFocusOnTab: true
                Rectangle {
                    anchors.fill: parent
                    visible: tabs.activeFocus
                    color: "transparent"
                    border.color: "white"
                    border.width: 2
                    radius: 4
                }
                Row {
                    id: tabRow
                    anchors.centerIn: parent
                    spacing: 20
                    Repeater {
                        model: 2
                        delegate: Column {
                            id: tab
                            required property int index
                            objectName: index === 0 ? "m3uTab" : "xtreamTab"
                            spacing: 4
                            PlainText {
                                text: (tab.index === 0 ? Util.getText("add_m3u_url", "Add M3U Url")
                                                       : Util.getText("xtream_code_api", "XTREAM-CODES-API")).toUpperCase()
                                color: "white"
                                font: AppFonts.bodyLarge
                                MouseArea { anchors.fill: parent; onClicked: root.xtream = tab.index === 1 }
                            }
                            Rectangle {
                                width: tab.index === 0 ? 110 : 160
                                height: 2
                                color: (tab.index === 1) === root.xtream ? AppColors.amber : "transparent"
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 20 }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.width - 200
                height: fields.implicitHeight + 40
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.12)
                Column {
                    id: fields
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 20
                    Row {
                        width: parent.width
                        spacing: 10
                        Image { source: AppColors.images + "profile-user.png"; width: 18; height: 18 }
                        PlainText { text: Util.getText("mac_address", "Mac Address"); color: "white"; font: AppFonts.bodyLarge }
                        Item { width: parent.width - 200 - macText.implicitWidth; height: 1 }
                        PlainText { id: macText; text: MyApp.macAddress; color: "white"; font: AppFonts.bodyLarge }
                    }
                    Row {
                        spacing: 50
                        NormalInputWidget {
                            id: nameField
                            objectName: "nameField"
                            width: (fields.width - 50) / 2
                            label: Util.getText("playlist_name", "Playlist Name")
                            hint: "name"
                            valid: !root.missing(nameField)
                            onEntered: root.enterFrom(nameField)
                        }
                        NormalInputWidget {
                            id: urlField
                            objectName: "urlField"
                            width: (fields.width - 50) / 2
                            label: root.xtream ? Util.getText("url_post", "URL + Port") : Util.getText("enter_m3u", "Enter M3U")
                            hint: "http://server_domain:8080"
                            valid: !root.missing(urlField)
                            onEntered: root.enterFrom(urlField)
                        }
                    }
                    Row {
                        visible: root.xtream
                        spacing: 50
                        NormalInputWidget {
                            id: userField
                            objectName: "userField"
                            width: (fields.width - 50) / 2
                            label: Util.getText("user_name", "Username")
                            hint: Util.getText("user_name", "Username")
                            valid: !root.missing(userField)
                            onEntered: root.enterFrom(userField)
                        }
                        NormalInputWidget {
                            id: passwordField
                            objectName: "passwordField"
                            width: (fields.width - 50) / 2
                            label: Util.getText("password", "Password")
                            hint: Util.getText("password", "Password")
                            secret: true
                            revealable: true
                            valid: !root.missing(passwordField)
                            onEntered: root.enterFrom(passwordField)
                        }
                    }
                }
            }
            Item { width: 1; height: 20 }
            NormalBtn {
                id: submitButton
                objectName: "submitButton"
                activeFocusOnTab: true
                anchors.horizontalCenter: parent.horizontalCenter
                title: (root.adding ? Util.getText("add_playlist", "Add Playlist")
                                    : Util.getText("str_update_playlist", "Update Playlist")).toUpperCase()
                btnWidth: 230
                btnHeight: 40
                textStyle: AppFonts.titleSmall
                onTapped: root.submit()
            }
        }
    }
}
