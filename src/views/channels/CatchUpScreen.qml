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

    function close() { MyApp.navigator.back() }

    CatchUpScreenModel {
        id: catchUp
        channel: root.channel
        onDaysFocusedChanged: root.focusList()
        onDayScrollRequested: (row, delay, milliseconds) => dayScroll.start(row, delay, milliseconds)
        onProgramScrollRequested: (row, delay, milliseconds) => programScroll.start(row, delay, milliseconds)
        onCloseRequested: root.close()
    }
    // The list that has the keys has the focus too (and its frame shows it).
    function focusList() { (catchUp.daysFocused ? dayList : programList).forceActiveFocus() }

    // Brings a row of a list to its top after a delay, animated with an ease-in-out curve.
    component ListScroll: Timer {
        id: scroll
        required property ListView list
        property int row: 0
        property int duration: 200
        function start(row: int, delay: int, milliseconds: int) {
            scroll.row = row
            scroll.duration = milliseconds
            scroll.interval = Math.max(1, delay)
            scroll.restart()
        }
        onTriggered: {
            var from = scroll.list.contentY
            scroll.list.positionViewAtIndex(scroll.row, ListView.Beginning)
            scroll.animation.to = scroll.list.contentY
            scroll.list.contentY = from
            scroll.animation.duration = scroll.duration
            scroll.animation.restart()
        }
        property NumberAnimation animation: NumberAnimation {
            target: scroll.list
            property: "contentY"
            easing.type: Easing.InOutCubic
        }
    }
    ListScroll { id: dayScroll; list: dayList }
    ListScroll { id: programScroll; list: programList }

    focus: true
    Keys.onPressed: (event) => { event.accepted = catchUp.handleKey(event.key) }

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
            keyNavigationEnabled: false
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
        // The white frame of the list that has the keys.
        Rectangle {
            objectName: "dayListFrame"
            anchors.fill: dayList
            anchors.margins: 1 // inside: the window's edge and the column line would hide it
            visible: catchUp.loaded && catchUp.daysFocused
            color: "transparent"
            border.width: 2
            border.color: "white"
            radius: 4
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
            keyNavigationEnabled: false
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
        Rectangle {
            objectName: "programListFrame"
            anchors.fill: programList
            anchors.margins: -2
            visible: catchUp.loaded && !catchUp.daysFocused
            color: "transparent"
            border.width: 2
            border.color: "white"
            radius: 4
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        width: 80
        height: 80
        visible: !catchUp.loaded
    }

    Component {
        id: playerBar
        PlayerControlBar {
            player: catchUp.player
            contentType: ContentsType.Program
            channel: root.channel
            onBackRequested: catchUp.closePlayer()
            onSkipRequested: (next) => catchUp.skipProgram(next)
        }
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
        // Made only while the page is open: a bar takes the keys when it is made.
        controls: catchUp.player ? playerBar : null
        // The keys go to the page while it shows (to its control bar once that is made).
        onVisibleChanged: visible ? playerPage.forceActiveFocus() : root.focusList()
    }

    Component.onCompleted: root.focusList()
}
