pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The seasons of one series at the left, the selected season's episodes at the right. Tab
// switches lists, the arrows move within the active one, Enter plays the highlighted episode,
// Escape leaves.
FocusScope {
    id: root
    objectName: "seriesSeasonScreen"
    property contentRef content
    readonly property alias screenModel: seasons

    SeriesSeasonScreenModel {
        id: seasons
        onCloseRequested: MyApp.navigator.back()
        onPlayRequested: (episod) => MyApp.navigator.playEpisod(episod)
        onEpisodsRewound: (milliseconds) => {
            episodAnim.to = episodList.originY
            episodAnim.duration = milliseconds
            episodAnim.restart()
        }
        onSeasonScrollRequested: (row) => root.scrollTo(seasonList, seasonAnim, row, 200)
        onEpisodScrollRequested: (row) => root.scrollTo(episodList, episodAnim, row, 800)
    }

    function scrollTo(list: ListView, animation: NumberAnimation, row: int, duration: int) {
        var from = list.contentY
        list.positionViewAtIndex(row, ListView.Beginning)
        animation.to = list.contentY
        list.contentY = from
        animation.duration = duration
        animation.restart()
    }

    focus: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            seasons.goBack()
            event.accepted = true
            return
        }
        event.accepted = seasons.handleKey(event.key)
    }

    BackgroundWidget { anchors.fill: parent }

    Rectangle {
        id: left
        width: parent.width / 4
        height: parent.height
        color: Qt.rgba(0, 0, 0, 0.55)
        Rectangle { anchors.right: parent.right; width: 2; height: parent.height; color: "white" }

        NormalBtn {
            id: backButton
            objectName: "seasonsBackButton"
            x: 10
            y: 10
            title: Util.getText("back", "Back")
            icon: "back_icon.png"
            btnWidth: 120
            onTapped: seasons.goBack()
        }
        ListView {
            id: seasonList
            objectName: "seasonList"
            anchors.top: backButton.bottom
            anchors.topMargin: 10
            anchors.bottom: parent.bottom
            width: parent.width - 2
            clip: true
            model: seasons.seasons
            delegate: SeasonItem {
                required property int index
                required seasonNumber
                width: ListView.view.width
                selected: index === seasons.selectedSeasonIndex
                focused: seasons.seasonListActive && selected
                onChosen: seasons.selectSeason(index)
            }
        }
        NumberAnimation { id: seasonAnim; target: seasonList; property: "contentY"; easing.type: Easing.InOutCubic }
    }

    Rectangle {
        anchors.left: left.right
        anchors.right: parent.right
        height: parent.height
        color: Qt.rgba(0.05, 0.03, 0.12, 0.92)

        PlainText {
            id: seriesTitle
            objectName: "seriesTitle"
            anchors.right: parent.right
            anchors.rightMargin: 30
            y: 20
            text: root.content.title
            color: "white"
            font: AppFonts.sized(AppFonts.headlineLarge, 30)
        }
        ListView {
            id: episodList
            objectName: "episodList"
            anchors.top: seriesTitle.bottom
            anchors.topMargin: 20
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.bottom: parent.bottom
            clip: true
            model: seasons.episods
            delegate: EpisodItem {
                required property int index
                required title
                required icon
                required overview
                required progress
                width: ListView.view.width
                selected: index === seasons.selectedEpisodIndex
                onChosen: seasons.selectEpisod(index)
            }
        }
        NumberAnimation { id: episodAnim; target: episodList; property: "contentY"; easing.type: Easing.InOutCubic }
    }

    Component.onCompleted: root.forceActiveFocus()
}
