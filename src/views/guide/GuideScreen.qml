pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The TV guide: the live screen's channels down the side, their programmes across a time line
// in 30-minute columns, the programme in focus described above. Keys as on a remote: arrows,
// PageUp/PageDown, Home for now, Enter plays (live full screen, or the catch-up player) or
// describes a later programme, Escape closes. The mouse works too: a click is Enter, the wheel
// scrolls the channels and, with Shift, the time.
FocusScope {
    id: root
    objectName: "guideScreen"
    property string categoryId: "all"
    property string searchText: ""
    property string channelId: ""
    readonly property alias screenModel: guide

    GuideScreenModel {
        id: guide
        categoryId: root.categoryId
        searchText: root.searchText
        channelId: root.channelId
        onFullScreenRequested: root.showLiveFullScreen()
        onPlayerChanged: {
            // The live page's bar closed the player (its stop question): full screen ends too.
            if (!guide.player && liveView.fullScreenPage) liveView.leaveFullScreen()
        }
    }
    readonly property GuideGridModel grid: guide.grid

    function close() { MyApp.navigator.back() }
    // The live page: the window's full screen with the page's own control bar, made once the
    // page is there so that the bar is the page's and has its keys.
    function showLiveFullScreen() {
        if (!liveView.fullScreenPage) liveView.toggleFullScreen()
        if (liveView.fullScreenPage) liveView.fullScreenPage.controls = liveBar
    }

    focus: true
    Keys.onPressed: (event) => {
        if (guide.player) return
        if (event.key === Qt.Key_Escape) {
            if (guide.descriptionOpen) guide.closeDescription()
            else root.close()
        } else if (!guide.handleKey(event.key)) {
            return
        }
        event.accepted = true
    }

    BackgroundWidget { anchors.fill: parent }

    readonly property real headerWidth: 280
    readonly property real rowHeight: 44

    // The programme in focus.
    Item {
        id: details
        objectName: "guideDetails"
        x: 20
        y: 12
        width: parent.width - 40
        height: 128
        NetworkPicture {
            id: logo
            width: 60
            height: 60
            source: guide.focusChannel.icon
            fallback: "qrc:/assets/images/logo.png"
            fillMode: Image.PreserveAspectFit
        }
        Column {
            x: logo.width + 16
            width: parent.width - x
            spacing: 4
            Row {
                spacing: 12
                width: parent.width
                PlainText {
                    id: detailsTitle
                    objectName: "detailsTitle"
                    width: Math.min(implicitWidth, parent.width - badgeBox.width - 12)
                    text: guide.grid.focusTitle !== "" ? guide.grid.focusTitle : guide.focusChannel.title
                    elide: Text.ElideRight
                    color: "white"
                    font: AppFonts.headlineMedium
                }
                Rectangle {
                    id: badgeBox
                    objectName: "detailsBadge"
                    readonly property string text: guide.badge
                    visible: text !== ""
                    anchors.verticalCenter: detailsTitle.verticalCenter
                    width: badgeText.implicitWidth + 16
                    height: badgeText.implicitHeight + 6
                    radius: 3
                    color: guide.grid.focusTiming === GuideGridModel.OnAir ? "#d32f2f"
                           : guide.grid.focusTiming === GuideGridModel.Past ? AppColors.amber
                           : Qt.rgba(1, 1, 1, 0.25)
                    PlainText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: badgeBox.text
                        color: "white"
                        font.pixelSize: 14
                    }
                }
            }
            PlainText {
                objectName: "detailsTimes"
                text: guide.grid.focusTimes !== ""
                      ? guide.focusChannel.title + "   " + guide.grid.focusTimes
                      : guide.focusChannel.title
                color: AppColors.amber
                font.pixelSize: 17
            }
            PlainText {
                objectName: "detailsDescription"
                width: parent.width
                text: guide.grid.focusDescription
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: 15
            }
        }
    }

    // The time header: the day at the corner, then the 30-minute columns.
    Item {
        id: timeHeader
        objectName: "guideTimeHeader"
        x: 10
        y: details.y + details.height + 6
        width: parent.width - 20
        height: 32
        PlainText {
            objectName: "guideDay"
            width: root.headerWidth - 10
            anchors.verticalCenter: parent.verticalCenter
            text: Util.getDateFromStamp(String(guide.grid.windowStart), "EEEE MMM dd")
            color: "white"
            font.pixelSize: 16
        }
        Repeater {
            model: guide.grid.columnLabels
            delegate: PlainText {
                required property int index
                required property string modelData
                x: root.headerWidth + index * cells.columnWidth + 6
                y: (timeHeader.height - height) / 2
                text: modelData
                color: "white"
                font.pixelSize: 15
            }
        }
    }

    // Channel rows: the row header stays on the left while the cells show the window's times.
    Item {
        id: body
        x: 10
        y: timeHeader.y + timeHeader.height
        width: parent.width - 20
        height: parent.height - y - 10
        clip: true
        onHeightChanged: guide.grid.visibleRows = Math.max(1, Math.floor(height / root.rowHeight))

        ListView {
            id: rowHeaders
            objectName: "guideRowHeaders"
            width: root.headerWidth - 6
            height: guide.grid.visibleRows * root.rowHeight
            interactive: false
            model: guide.channels
            contentY: originY + guide.grid.firstRow * root.rowHeight
            delegate: Rectangle {
                id: header
                required property int index
                required property string number
                required property string title
                required property string icon
                width: rowHeaders.width
                height: root.rowHeight
                color: index === guide.grid.focusRow ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.06)
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.5)
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    spacing: 8
                    PlainText {
                        width: 40
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.number
                        color: "white"
                        font.pixelSize: 16
                    }
                    NetworkPicture {
                        width: 30
                        height: 24
                        anchors.verticalCenter: parent.verticalCenter
                        source: header.icon
                        fallback: "qrc:/assets/images/logo.png"
                        fillMode: Image.PreserveAspectFit
                    }
                    PlainText {
                        width: header.width - 100
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"
                        font.pixelSize: 16
                    }
                }
            }
        }

        Item {
            id: cells
            objectName: "guideCells"
            x: root.headerWidth
            width: parent.width - x
            height: parent.height
            clip: true
            readonly property real secondWidth: width / Math.max(1, guide.grid.windowSeconds)
            readonly property real columnWidth: guide.grid.columnSeconds * secondWidth

            Repeater {
                id: cellRepeater
                model: guide.grid
                delegate: Rectangle {
                    id: cell
                    required property int index
                    required property int gridRow
                    required property int offset
                    required property int length
                    required property string title
                    required property int timing
                    required property bool focused
                    required property bool archived
                    required property bool filler
                    required property bool loaded
                    x: offset * cells.secondWidth
                    y: gridRow * root.rowHeight
                    width: Math.max(1, length * cells.secondWidth - 2)
                    height: root.rowHeight - 2
                    radius: 3
                    color: focused ? Qt.rgba(1, 1, 1, 0.30)
                           : timing === GuideGridModel.OnAir ? Qt.rgba(1, 0.76, 0.03, 0.28)
                           : filler ? Qt.rgba(1, 1, 1, 0.03)
                           : timing === GuideGridModel.Past ? Qt.rgba(1, 1, 1, 0.07)
                           : Qt.rgba(1, 1, 1, 0.12)
                    border.width: focused ? 2 : 0
                    border.color: "white"
                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 6
                        spacing: 6
                        Image {
                            visible: cell.archived && cell.timing === GuideGridModel.Past && cell.width > 60
                            width: visible ? 14 : 0
                            height: 14
                            anchors.verticalCenter: parent.verticalCenter
                            source: visible ? AppColors.images + "clock.png" : ""
                            fillMode: Image.PreserveAspectFit
                        }
                        PlainText {
                            width: parent.width - x
                            anchors.verticalCenter: parent.verticalCenter
                            text: cell.filler ? (cell.loaded ? "" : "…") : cell.title
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: cell.timing === GuideGridModel.Past && !cell.focused
                                   ? Qt.rgba(1, 1, 1, 0.6) : "white"
                            font.pixelSize: 15
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            root.forceActiveFocus()
                            guide.grid.focusOnCell(cell.index)
                            guide.activate()
                        }
                    }
                }
            }
            // Now.
            Rectangle {
                objectName: "guideNowLine"
                readonly property real at: (guide.grid.now - guide.grid.windowStart) * cells.secondWidth
                visible: at >= 0 && at <= cells.width
                x: at - 1
                width: 2
                height: parent.height
                color: "#e53935"
            }
        }

        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => {
                const step = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                if (step === 0) return
                if (event.modifiers & Qt.ShiftModifier || event.angleDelta.y === 0)
                    guide.grid.scrollTime(step > 0 ? -guide.grid.columnSeconds : guide.grid.columnSeconds)
                else
                    guide.grid.scrollRows(step > 0 ? -1 : 1)
                guide.closeDescription()
            }
        }
    }

    // A later programme's whole description, over the grid until a key moves on.
    Rectangle {
        objectName: "guideDescription"
        visible: guide.descriptionOpen
        x: body.x + root.headerWidth
        y: body.y
        width: body.width - root.headerWidth
        height: Math.min(body.height, descriptionText.implicitHeight + 40)
        color: Qt.rgba(0.08, 0.08, 0.1, 0.95)
        border.width: 1
        border.color: "white"
        radius: 4
        PlainText {
            id: descriptionText
            anchors.fill: parent
            anchors.margins: 20
            text: guide.grid.focusDescription
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 17
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        width: 80
        height: 80
        visible: guide.loading
    }

    // Live: a view that never shows itself; its full-screen page shows the channel.
    PlayerVideo {
        id: liveView
        objectName: "guideLiveView"
        visible: false
        width: 0
        height: 0
        player: guide.playingLive ? guide.player : null
        onFullScreenPageChanged: {
            if (fullScreenPage) return
            guide.closePlayer()
            root.forceActiveFocus()
        }
    }
    Component {
        id: liveBar
        PlayerControlBar {
            player: guide.player
            contentType: ContentsType.Channel
            channel: guide.playingChannel
            // Recorded as watched when it plays full screen, as from the live screen.
            watchKey: guide.playingChannel.channelId
            onSkipRequested: (next) => guide.skipChannel(next)
            onBackRequested: guide.closePlayer()
        }
    }

    // Catch-up: the archive player page over the guide.
    Component {
        id: archiveBar
        PlayerControlBar {
            player: guide.player
            contentType: ContentsType.Program
            channel: guide.playingChannel
            onBackRequested: guide.closePlayer()
            onSkipRequested: (next) => guide.skipProgram(next)
        }
    }
    PlayerVideo {
        id: archivePage
        objectName: "guideCatchUpPlayer"
        anchors.fill: parent
        visible: guide.player !== null && !guide.playingLive
        player: visible ? guide.player : null
        controls: visible ? archiveBar : null
        onVisibleChanged: visible ? archivePage.forceActiveFocus() : root.forceActiveFocus()
    }
}
