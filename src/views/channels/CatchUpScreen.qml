pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// Past programmes of one channel: the guide's days at the left, the chosen day's programmes at
// the right; a click plays a programme from the archive on a page of its own.
FocusScope {
    id: root
    objectName: "catchUpScreen"
    property channelRef channel
    readonly property alias screenModel: catchUp
    property bool daysFocused: true

    function close() { MyApp.navigator.back() }

    CatchUpScreenModel {
        id: catchUp
        channel: root.channel
    }

    focus: true
    Keys.onPressed: (event) => {
        if (catchUp.player) return
        if (event.key === Qt.Key_Escape) {
            root.close()
        } else if (event.key === Qt.Key_Tab) {
            root.daysFocused = !root.daysFocused
            if (!root.daysFocused) catchUp.selectProgram(-1)
        } else if (event.key === Qt.Key_Right) {
            if (root.daysFocused) {
                if (catchUp.selectedDay + 1 < catchUp.days.length) catchUp.selectDay(catchUp.selectedDay + 1)
            } else if (catchUp.selectedProgram + 1 < catchUp.dayPrograms.count) {
                catchUp.selectProgram(catchUp.selectedProgram + 1)
                programList.positionViewAtIndex(Math.max(0, catchUp.selectedProgram - 2), ListView.Beginning)
            }
        } else if (event.key === Qt.Key_Left) {
            if (root.daysFocused) {
                if (catchUp.selectedDay > 0) catchUp.selectDay(catchUp.selectedDay - 1)
            } else if (catchUp.selectedProgram > 0) {
                catchUp.selectProgram(catchUp.selectedProgram - 1)
            }
        } else {
            return
        }
        event.accepted = true
    }

    BackgroundWidget { anchors.fill: parent }

    Item {
        id: left
        width: parent.width / 4
        height: parent.height
        Row {
            id: header
            x: 15
            y: 15
            height: 40
            spacing: 12
            BackBtn {
                width: 35
                height: 35
                anchors.verticalCenter: parent.verticalCenter
                onPressed: root.close()
            }
            Rectangle { width: 2; height: 30; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: Util.getText("catch_up", "Catch Up")
                color: "white"
                font.pixelSize: 25
            }
        }
        ListView {
            id: dayList
            objectName: "dayList"
            anchors.top: header.bottom
            anchors.topMargin: 15
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            model: catchUp.days
            delegate: CatchUpDayItem {
                required property int index
                required property string modelData
                day: modelData
                width: dayList.width
                selected: index === catchUp.selectedDay
                onTapped: catchUp.selectDay(index)
            }
        }
    }
    Rectangle { x: left.width; width: 1; height: parent.height; color: "white" }

    Item {
        x: left.width + 20
        width: parent.width - x - 20
        height: parent.height
        Row {
            id: channelHeader
            anchors.right: parent.right
            y: 15
            spacing: 12
            NetworkPicture {
                width: 60
                height: 60
                source: root.channel.icon
                fallback: ""
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.channel.title
                color: "white"
                font.pixelSize: 25
            }
        }
        ListView {
            id: programList
            objectName: "programList"
            anchors.top: channelHeader.bottom
            anchors.topMargin: 15
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            spacing: 4
            model: catchUp.dayPrograms
            delegate: CatchUpProgramItem {
                required property int index
                required property string programId
                width: programList.width
                selected: index === catchUp.selectedProgram
                airing: programId === catchUp.currentProgramId
                onTapped: catchUp.playProgram(index)
            }
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        width: 80
        height: 80
        visible: !catchUp.loaded
    }

    // The archive player page. Declared here rather than made by a Loader: its control bar is
    // a component the player view creates, which a bound component may only do in the context
    // it was declared in.
    PlayerVideo {
        id: playerPage
        objectName: "catchUpPlayer"
        anchors.fill: parent
        visible: catchUp.player !== null
        player: catchUp.player
        controls: Component {
            PlayerControlBar {
                player: catchUp.player
                contentType: ContentsType.Program
                channel: root.channel
                onBackRequested: catchUp.closePlayer()
                onSkipRequested: (next) => catchUp.skipProgram(next)
            }
        }
        // The keys go to the control bar while the page shows.
        onVisibleChanged: visible ? (controlsItem ?? playerPage).forceActiveFocus()
                                  : root.forceActiveFocus()
    }

    Component.onCompleted: catchUp.start()
}
