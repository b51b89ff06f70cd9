pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// Search across the live channels, movies and series of the playlist. Typing goes into the box;
// Down or Enter moves into the results, the arrows move the highlight, Enter opens it, Up from
// the top row goes back to the box, Escape leaves.
FocusScope {
    id: root
    objectName: "searchScreen"
    readonly property alias screenModel: search
    readonly property bool large: Util.largeWindow

    focus: true

    SearchScreenModel {
        id: search
        onCloseRequested: MyApp.navigator.back()
        onSearchFocusRequested: box.focusField()
        onLiveRequested: pinGivenChannelId => MyApp.navigator.openContents(ContentsType.Channel,
                                                                           true, pinGivenChannelId)
        onDetailRequested: (contentType, content) => MyApp.navigator.openContentDetail(contentType,
                                                                                       content)
        onHighlightChanged: root.showHighlighted()
    }
    Component.onCompleted: box.focusField()

    function enterResults() {
        if (!search.hasResults)
            return
        results.forceActiveFocus()
        if (search.highlightedSection < 0)
            search.handleKey(Qt.Key_Down)
    }
    // Scrolls the rows so the highlighted one is in view.
    function showHighlighted() {
        var section = [liveRow, movieRow, seriesRow][search.highlightedSection]
        if (!section)
            return
        var top = section.y
        var bottom = section.y + section.height
        if (top < flick.contentY)
            flick.contentY = top
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, flick.contentHeight - flick.height)
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            search.leave()
            event.accepted = true
        } else if (results.activeFocus) {
            event.accepted = search.handleKey(event.key)
        } else if (event.key === Qt.Key_Down) {
            root.enterResults()
            event.accepted = true
        }
    }

    BackgroundWidget { anchors.fill: parent }

    Row {
        id: topBar
        x: 10
        width: parent.width - 60
        height: 70
        spacing: 20
        NormalBtn {
            objectName: "searchBackButton"
            anchors.verticalCenter: parent.verticalCenter
            title: Util.getText("back", "Back")
            icon: "back_icon.png"
            btnWidth: 110
            onTapped: search.leave()
        }
        SearchView {
            id: box
            objectName: "searchBox"
            anchors.verticalCenter: parent.verticalCenter
            width: topBar.width - 150
            height: 40
            contentType: ContentsType.None
            isFirst: false
            onSubmitted: root.enterResults()
        }
    }

    LoadingWidget {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: search.loading
    }

    Item {
        id: results
        objectName: "searchResults"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !search.loading

        Flickable {
            id: flick
            anchors.fill: parent
            contentHeight: sections.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sections
                width: flick.width
                spacing: 10

                SearchSection {
                    id: liveRow
                    objectName: "liveSection"
                    width: parent.width
                    title: Util.getText("live_tv", "Live TV")
                    rowHeight: root.large ? 240 : 210
                    model: search.channels
                    highlightedIndex: search.highlightedSection === SearchScreenModel.LiveSection
                                      ? search.highlightedIndex : -1
                    delegate: SearchChannelItem {
                        required property int index
                        required title
                        required icon
                        height: ListView.view.height
                        highlighted: liveRow.highlightedIndex === index
                        onHovered: search.highlight(SearchScreenModel.LiveSection, index)
                        onChosen: search.chooseChannel(index)
                    }
                }
                SearchSection {
                    id: movieRow
                    objectName: "movieSection"
                    width: parent.width
                    title: Util.getText("movies", "Movies")
                    rowHeight: root.large ? 300 : 270
                    model: search.movies
                    highlightedIndex: search.highlightedSection === SearchScreenModel.MovieSection
                                      ? search.highlightedIndex : -1
                    delegate: SearchContentItem {
                        required property int index
                        required title
                        required icon
                        height: ListView.view.height
                        highlighted: movieRow.highlightedIndex === index
                        onHovered: search.highlight(SearchScreenModel.MovieSection, index)
                        onChosen: search.chooseContent(SearchScreenModel.MovieSection, index)
                    }
                }
                SearchSection {
                    id: seriesRow
                    objectName: "seriesSection"
                    width: parent.width
                    title: Util.getText("series", "Series")
                    rowHeight: root.large ? 300 : 270
                    model: search.series
                    highlightedIndex: search.highlightedSection === SearchScreenModel.SeriesSection
                                      ? search.highlightedIndex : -1
                    delegate: SearchContentItem {
                        required property int index
                        required title
                        required icon
                        height: ListView.view.height
                        highlighted: seriesRow.highlightedIndex === index
                        onHovered: search.highlight(SearchScreenModel.SeriesSection, index)
                        onChosen: search.chooseContent(SearchScreenModel.SeriesSection, index)
                    }
                }
            }
        }
    }
}
