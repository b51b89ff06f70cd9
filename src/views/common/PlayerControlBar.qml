import QtQuick
import QtQuick.Window
import Lumora

// The controls layer over every picture: status overlays, top bar with title and clock, bottom
// panel with seek bar, times, transport, track choosers and full screen, and for live channels
// and catch-up the channel and programme lines. Keys act on the player; the pointer shows the
// controls for 7 seconds.
FocusScope {
    id: root
    property MediaPlayer player: null
    property int contentType: ContentsType.Movie // movie, episod, channel, program
    property string title: ""
    property string watchKey: ""
    // Live channels and catch-up: the channel whose information shows.
    property channelRef channel
    // Episodes only: whether the screen offers its episode list.
    property bool episodesOffered: false
    // Movies and episodes: the poster the desktop's media controls show.
    property string artwork: ""
    property PlayerVideo video: null // the PlayerVideo holding this layer
    readonly property alias controlModel: barModel
    readonly property bool inFullScreen: video ? video.isFullScreenPage : false
    readonly property bool narrow: Window.window ? width < Window.window.width / 2 : false
    readonly property bool previewForm: contentType === ContentsType.Channel && !inFullScreen
    readonly property bool controlsVisible: barModel.controlsShown && !previewForm
    // How much of the picture's bottom the shown controls cover (the subtitles move above it).
    readonly property real coveredBottom: bottomPanel.visible ? bottomPanel.height : 0

    // After "Stop Playback?" was confirmed.
    signal backRequested()
    signal skipRequested(bool next)
    signal episodesRequested()

    function askStop() {
        Dialogs.confirm("Stop Playback?", "Click YES to exit the play. Click NO to cancel",
                        function() { root.backRequested() })
    }
    function toggleFullScreen() { if (video) video.toggleFullScreen() }

    PlayerControlBarModel {
        id: barModel
        player: root.player
        contentType: root.contentType
        watchKey: root.watchKey
        channel: root.channel
        inFullScreen: root.inFullScreen
        onStopQuestionRequested: root.askStop()
        onLeaveFullScreenRequested: root.toggleFullScreen()
        onTrackChooserRequested: (title, labels, selected, width, height, firstVisibleRow) => {
            var d = Dialogs.alert(chooserBody, title, width, height, {
                bodyProperties: { labels: labels, selected: selected, firstVisibleRow: firstVisibleRow,
                                  chosen: function(row) { barModel.confirmTrack(row) } } })
            // The bar may be gone when the dialog closes (the player was left meanwhile).
            const model = barModel
            if (d) d.closed.connect(function() { Qt.callLater(function() { if (model) model.confirmTrack(-1) }) })
        }
    }
    Component { id: chooserBody; SetSubtitleWidget {} }

    // What the desktop's media controls show and steer; their next, previous and stop are the
    // bar's own.
    MprisSource {
        player: root.player
        contentType: root.contentType
        title: root.title
        channelTitle: barModel.channelTitle
        programme: barModel.currentProgramme
        artUrl: root.contentType === ContentsType.Channel || root.contentType === ContentsType.Program
                ? barModel.channelIcon : root.artwork
        onSkipRequested: (next) => root.skipRequested(next)
        // A live channel has nothing to go back to from here: it pauses.
        onStopRequested: {
            if (root.contentType !== ContentsType.Channel) root.backRequested()
            else if (root.player) root.player.pause()
        }
    }

    focus: true
    Keys.onPressed: (event) => { if (barModel.keyPressed(event.key)) event.accepted = true }
    Component.onCompleted: forceActiveFocus()

    // Qt Quick repeats hover events for a pointer at rest whenever the scene changes under it;
    // only a real move counts.
    HoverHandler {
        id: hover
        property point last: Qt.point(-1, -1)
        onPointChanged: {
            if (!hovered) return
            var p = point.position
            if (p.x === last.x && p.y === last.y) return
            last = p
            barModel.pointerMoved()
        }
        onHoveredChanged: if (!hovered) { last = Qt.point(-1, -1); barModel.pointerLeft() }
    }

    // Status: loader while buffering, the no-signal picture with its reason on error, and
    // "Reconnecting…" over the last picture while a break is mended.
    LoadingWidget {
        objectName: "bufferingIndicator"
        anchors.centerIn: parent
        visible: barModel.status === PlayerControlBarModel.Buffering && !barModel.reconnecting
    }
    NosignalWidget {
        objectName: "noSignal"
        anchors.fill: parent
        visible: barModel.status === PlayerControlBarModel.Error && !barModel.reconnecting
    }
    StatusLabel {
        objectName: "failureReason"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(12, parent.height / 2 - 190)
        visible: barModel.status === PlayerControlBarModel.Error && !barModel.reconnecting
                 && barModel.reasonText !== ""
        text: barModel.reasonText
    }
    StatusLabel {
        objectName: "reconnecting"
        anchors.centerIn: parent
        visible: barModel.reconnecting
        text: Util.getText("reconnecting", "Reconnecting…")
    }

    component StatusLabel: Rectangle {
        property alias text: label.text
        width: Math.min(label.implicitWidth + 32, parent ? parent.width - 16 : 0)
        height: label.implicitHeight + 16
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.6)
        Text {
            id: label
            anchors.fill: parent
            anchors.margins: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: "white"
            font: AppFonts.titleMedium
        }
    }

    // Preview form: the whole picture is one invisible button to full screen.
    MouseArea {
        objectName: "previewButton"
        anchors.fill: parent
        visible: root.previewForm
        onClicked: root.toggleFullScreen()
    }

    component ControlButton: Item {
        id: button
        property string icon
        property real size: 40
        signal pressed()
        width: size + 10
        height: size + 10
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: buttonMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
        }
        Image {
            anchors.centerIn: parent
            width: button.size
            height: button.size
            source: AppColors.images + button.icon
            fillMode: Image.PreserveAspectFit
            // Decoded at the size shown: mipmaps of small pictures in the scene graph's atlas
            // cost a texture copy each and warn on every opening.
            sourceSize.width: width * Screen.devicePixelRatio
            sourceSize.height: height * Screen.devicePixelRatio
        }
        MouseArea {
            id: buttonMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.pressed()
        }
    }

    // Top bar.
    Rectangle {
        id: topBar
        objectName: "topBar"
        visible: root.controlsVisible && !root.narrow
        anchors.top: parent.top
        width: parent.width
        height: 60
        color: Qt.rgba(0, 0, 0, 0.54)
        Item {
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.verticalCenter: parent.verticalCenter
            width: 35
            height: 35
            BackBtn {
                objectName: "barBackButton"
                anchors.fill: parent
                visible: !root.inFullScreen
                onPressed: root.askStop()
            }
            ControlButton {
                objectName: "leaveFullScreen"
                anchors.centerIn: parent
                visible: root.inFullScreen
                icon: "back_icon.png"
                size: 25
                onPressed: root.toggleFullScreen()
            }
        }
        PlainText {
            objectName: "titleText"
            anchors.centerIn: parent
            width: parent.width - 400
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.contentType === ContentsType.Movie || root.contentType === ContentsType.Episod ? root.title : ""
            color: "white"
            font: AppFonts.headlineSmall
        }
        TimeCounter {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    // Bottom panel.
    Rectangle {
        id: bottomPanel
        objectName: "bottomPanel"
        visible: root.controlsVisible
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.narrow ? 60 : panel.implicitHeight + 20
        color: Qt.rgba(0, 0, 0, 0.54)

        ControlButton {
            visible: root.narrow
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 5
            icon: root.inFullScreen ? "fullscreen_exit.png" : "fullscreen.png"
            onPressed: root.toggleFullScreen()
        }

        Column {
            id: panel
            visible: !root.narrow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 10
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 4

            // Channel and programme lines (live and catch-up).
            Column {
                visible: root.contentType === ContentsType.Channel || root.contentType === ContentsType.Program
                width: parent.width
                spacing: 6
                Row {
                    spacing: 12
                    Item {
                        width: 80
                        height: logo.status === Image.Ready ? logo.paintedHeight : 45
                        Image {
                            id: logo
                            width: 80
                            source: barModel.channelIcon
                            fillMode: Image.PreserveAspectFit
                            layer.enabled: true
                        }
                        ContentDefaultImage {
                            anchors.fill: parent
                            radius: 4
                            visible: logo.status !== Image.Ready
                        }
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: barModel.channelTitle
                        color: "white"
                        font: AppFonts.headlineMedium
                    }
                }
                Item {
                    width: parent.width
                    height: 26
                    ProgrammeLine {
                        anchors.left: parent.left
                        line: barModel.currentProgramme
                    }
                    ProgrammeLine {
                        anchors.right: parent.right
                        line: barModel.nextProgramme
                    }
                }
            }

            PlayerSeekBar {
                objectName: "seekBar"
                width: parent.width
                height: 20
                player: root.player
            }
            PlayerIndicator {
                width: parent.width
                player: root.player
            }
            Row {
                objectName: "transportRow"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 40
                ControlButton { icon: "skip_previous.png"; onPressed: root.skipRequested(false) }
                ControlButton { icon: "rewind.png"; onPressed: barModel.seekBack() }
                ControlButton {
                    objectName: "playPauseButton"
                    icon: root.player && root.player.playing ? "pause.png" : "play.png"
                    onPressed: barModel.playOrPause()
                }
                ControlButton { icon: "fast_forward.png"; onPressed: barModel.seekForward() }
                ControlButton { icon: "skip_next.png"; onPressed: root.skipRequested(true) }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 150
                ControlButton { objectName: "audioButton"; icon: "audio_track.png"; onPressed: barModel.chooseAudioTrack() }
                ControlButton { objectName: "subtitleButton"; icon: "subtitle.png"; onPressed: barModel.chooseSubtitle() }
                ControlButton {
                    objectName: "fullScreenButton"
                    icon: root.inFullScreen ? "fullscreen_exit.png" : "fullscreen.png"
                    onPressed: root.toggleFullScreen()
                }
            }
            ControlButton {
                objectName: "episodesButton"
                visible: root.contentType === ContentsType.Episod && root.episodesOffered
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "arrow_down.png"
                onPressed: root.episodesRequested()
            }
        }
    }

    component ProgrammeLine: Row {
        id: programmeLine
        property var line: ({})
        visible: line.title !== undefined
        spacing: 8
        Rectangle {
            visible: programmeLine.line.live === true
            width: 40
            height: 17
            radius: 3
            color: AppColors.error
            anchors.verticalCenter: parent.verticalCenter
            PlainText {
                anchors.centerIn: parent
                text: "Live"
                color: "white"
                font.pixelSize: 11
                font.bold: true
            }
        }
        PlainText {
            width: 80
            text: programmeLine.line.start !== undefined ? programmeLine.line.start : ""
            color: "white"
            font.pixelSize: 15
            anchors.verticalCenter: parent.verticalCenter
        }
        PlainText {
            text: programmeLine.line.title !== undefined ? programmeLine.line.title : ""
            color: "white"
            font.pixelSize: 17
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
