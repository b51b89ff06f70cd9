pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// Live TV: the categories, the numbered channels of the chosen one, and at the right the
// selected channel playing in a preview with its guide, Catch Up and the favourite button. The
// contents browser hosts it; opened as a screen of its own it closes itself.
FocusScope {
    id: root
    objectName: "channelsScreen"
    property bool gridLayout: false
    property bool categoryChosen: false
    // A search result to show selected.
    property string categoryId: ""
    property string channelId: ""
    property string pinGivenChannelId: ""
    onPinGivenChannelIdChanged: live.allowFirstChannel(pinGivenChannelId)
    readonly property bool standalone: StackView.view !== null
    readonly property alias screenModel: live
    property bool leaving: false
    // The depth of the stack under the catch-up screen or the guide while one covers this one.
    property int coveredDepth: -1

    signal categoryChosenRequested()
    signal leaveRequested()

    function leave() {
        if (leaving) return
        // In the grid layout the host's Back first returns to the category tiles; the screen
        // stays, and a later Escape leaves it.
        if (!standalone && gridLayout && categoryChosen) {
            root.leaveRequested()
            return
        }
        leaving = true
        root.leaveRequested()
        if (standalone) MyApp.navigator.back()
    }
    function openCatchUp() {
        var depth = MyApp.navigator.depth
        if (MyApp.navigator.open(Navigator.CatchUp, { channel: live.selectedChannel })) {
            coveredDepth = depth
            live.previewActive = false
        }
    }
    // The guide of the channels listed here; the preview rests while it is open.
    function openGuide() {
        var depth = MyApp.navigator.depth
        if (MyApp.navigator.open(Navigator.TvGuide, {
                categoryId: live.categories.recordAt(live.selectedCategoryRow).categoryId,
                searchText: live.channels.searchText,
                channelId: live.selectedChannel.channelId })) {
            coveredDepth = depth
            live.previewActive = false
        }
    }

    ChannelsScreenModel {
        id: live
        gridLayout: root.gridLayout
        categoryChosen: root.categoryChosen
        categoryId: root.categoryId
        channelId: root.channelId
        onCategoryChosenRequested: root.categoryChosenRequested()
        onChannelsRewound: root.scrollList(channelList, 0, 300)
    }
    // Brings `row` of a list to its top, animated.
    function scrollList(list: ListView, row: int, duration: int) {
        var anim = list === channelList ? channelScroll : categoryScroll
        var from = list.contentY
        if (row === 0) {
            // The top is known without laying the list out there first (and then again where
            // it was): after a category change that is two screens of new rows in one frame.
            anim.to = list.originY
        } else {
            list.positionViewAtIndex(row, ListView.Beginning)
            anim.to = list.contentY
            list.contentY = from
        }
        anim.duration = duration
        anim.restart()
    }
    // A selection far down its list (a search result, the one remembered) is shown with the
    // rows before it for context.
    function showSelection() {
        if (live.selectedChannelRow > 10)
            root.scrollList(channelList, live.selectedChannelRow - 3, 100)
        if (live.selectedCategoryRow > 10 && !root.gridLayout)
            root.scrollList(categoryList, live.selectedCategoryRow - 3, 100)
    }
    // The selection is shown once, at the lists' first layout (the screen is sized once
    // pushed, the catalogue may still load).
    readonly property bool listsLaidOut: channelList.height > 0 && channelList.count > 0 && !live.loading
    property bool selectionShown: false
    onListsLaidOutChanged: {
        if (!listsLaidOut || selectionShown) return
        selectionShown = true
        Qt.callLater(root.showSelection)
    }
    NumberAnimation { id: channelScroll; target: channelList; property: "contentY" }
    NumberAnimation { id: categoryScroll; target: categoryList; property: "contentY" }
    Connections {
        target: MyApp.navigator
        function onDepthChanged() {
            if (root.coveredDepth >= 0 && MyApp.navigator.depth <= root.coveredDepth) {
                root.coveredDepth = -1
                live.previewActive = true
            }
        }
    }

    focus: true
    Keys.onEscapePressed: root.leave()

    BackgroundWidget { anchors.fill: parent; visible: root.standalone }

    LoadingWidget {
        anchors.centerIn: parent
        width: 80
        height: 80
        visible: live.loading
    }

    // No category at all (or none matching the grid's search): only the no-content view.
    readonly property bool noContent: live.categories.noContent && !live.loading
    readonly property bool showCategories: (!gridLayout || !categoryChosen) && !noContent
    readonly property bool showChannels: (!gridLayout || categoryChosen) && !noContent
    readonly property real leftWidth: showChannels ? width * 5 / 9 : width

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        visible: !live.loading

        // Categories: rows in the list layout, tiles in the grid layout.
        ListView {
            id: categoryList
            objectName: "categoryList"
            visible: root.showCategories && !root.gridLayout
            width: root.showChannels ? root.leftWidth * 4 / 9 - 10 : root.leftWidth
            height: parent.height
            clip: true
            spacing: 4
            model: live.categories
            delegate: LiveCategoryItem {
                required property int index
                width: categoryList.width
                height: 50
                selected: index === live.selectedCategoryRow
                onChosen: live.selectCategory(index)
            }
        }
        GridView {
            id: categoryGrid
            objectName: "categoryGrid"
            visible: root.showCategories && root.gridLayout
            anchors.fill: parent
            clip: true
            readonly property int columns: Util.largeWindow ? 4 : 3
            cellWidth: width / columns
            cellHeight: 120
            model: live.categories
            delegate: Item {
                id: tile
                required property int index
                required property string label
                required property int itemCount
                width: categoryGrid.cellWidth
                height: categoryGrid.cellHeight
                LiveCategoryItem {
                    anchors.fill: parent
                    anchors.margins: 10
                    label: tile.label
                    itemCount: tile.itemCount
                    selected: tile.index === live.selectedCategoryRow
                    onChosen: live.selectCategory(tile.index)
                }
            }
        }
        PlaylistNoContentView {
            anchors.fill: parent
            visible: root.noContent && (!root.gridLayout || !root.categoryChosen)
        }

        // Channels of the chosen category.
        ListView {
            id: channelList
            objectName: "channelList"
            visible: root.showChannels
            x: root.gridLayout ? 0 : categoryList.width + 10
            width: root.gridLayout ? root.leftWidth - 10 : root.leftWidth * 5 / 9 - 10
            height: parent.height
            clip: true
            spacing: 2
            model: live.channels
            delegate: ChannelItem {
                required property int index
                width: channelList.width
                selected: index === live.selectedChannelRow
                onChosen: live.selectChannel(index)
            }
        }

        // The preview, the channel's title, its guide and the buttons.
        Item {
            id: rightPanel
            objectName: "rightPanel"
            visible: root.showChannels && channelList.count > 0 && live.selectedChannel.valid
            x: root.leftWidth
            width: parent.width - x
            height: parent.height

            PlayerVideo {
                id: preview
                objectName: "preview"
                width: parent.width
                height: parent.height / 2
                player: live.player
                subtitleEnabled: live.subtitleEnabled
                subtitleSize: live.subtitleSize
                subtitleColor: live.subtitleColor
                subtitleBackground: live.subtitleBackground
                focus: true
                controls: Component {
                    PlayerControlBar {
                        player: live.player
                        contentType: ContentsType.Channel
                        channel: live.selectedChannel
                        watchKey: live.playUrl !== "" ? live.selectedChannel.channelId : ""
                        onSkipRequested: (next) => live.skip(next)
                    }
                }
            }
            PlainText {
                id: channelTitle
                objectName: "channelTitle"
                anchors.top: preview.bottom
                anchors.topMargin: 10
                width: parent.width
                text: live.selectedChannel.title
                elide: Text.ElideRight
                color: "white"
                font: AppFonts.headlineMedium
            }
            ListView {
                id: guideList
                objectName: "guideList"
                anchors.top: channelTitle.bottom
                anchors.topMargin: 8
                anchors.bottom: buttons.top
                width: parent.width
                clip: true
                interactive: false
                model: live.programs
                delegate: ProgramItem {
                    required property int index
                    width: guideList.width
                    highlighted: index === 0
                }
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 10
                // The buttons are on the Tab chain: Tab from the preview reaches them.
                NormalBtn {
                    objectName: "catchUpButton"
                    visible: live.catchUpOffered
                    activeFocusOnTab: true
                    btnWidth: 120
                    title: Util.getText("catch_up", "Catch Up")
                    onTapped: root.openCatchUp()
                }
                NormalBtn {
                    objectName: "guideButton"
                    activeFocusOnTab: true
                    btnWidth: 120
                    title: Util.getText("tv_guide", "TV Guide")
                    onTapped: root.openGuide()
                }
                NormalBtn {
                    objectName: "favouriteButton"
                    activeFocusOnTab: true
                    btnWidth: 180
                    title: live.selectedChannel.liked
                           ? Util.getText("remove_favorites", "Remove from Favorite")
                           : Util.getText("add_to_favorite", "Add to Favorite")
                    onTapped: live.toggleFavourite()
                }
            }
        }
    }
}
