pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// Live TV: the categories, the numbered channels of the chosen one, and at the right the
// selected channel playing in a preview with its guide, Catch Up and the favourite button. The
// contents browser hosts it with its model.
FocusScope {
    id: root
    objectName: "channelsScreen"
    // The browser's model of this section: the layout and the chosen flag come with it.
    required property ChannelsScreenModel screenModel
    readonly property bool gridLayout: screenModel.gridLayout
    readonly property bool categoryChosen: screenModel.categoryChosen
    property bool leaving: false
    // The depth of the stack under the catch-up screen or the guide while one covers this one.
    property int coveredDepth: -1

    // The browser's Back (Escape).
    signal leaveRequested()

    function leave() {
        if (leaving) return
        // In the grid layout Back first returns to the category tiles; the screen stays, and a
        // later Escape leaves it.
        if (!(gridLayout && categoryChosen))
            leaving = true
        root.leaveRequested()
    }
    function openCatchUp() {
        var depth = MyApp.navigator.depth
        if (MyApp.navigator.openCatchUp(root.screenModel.selectedChannel)) {
            coveredDepth = depth
            root.screenModel.previewActive = false
        }
    }
    // The guide of the channels listed here; the preview rests while it is open.
    function openGuide() {
        var depth = MyApp.navigator.depth
        if (MyApp.navigator.openTvGuide(
                root.screenModel.categories.recordAt(root.screenModel.selectedCategoryRow).categoryId,
                root.screenModel.channels.searchText, root.screenModel.selectedChannel.channelId)) {
            coveredDepth = depth
            root.screenModel.previewActive = false
        }
    }

    Connections {
        target: root.screenModel
        function onChannelsRewound() { root.scrollList(channelList, 0, 300) }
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
        if (root.screenModel.selectedChannelRow > 10)
            root.scrollList(channelList, root.screenModel.selectedChannelRow - 3, 100)
        if (root.screenModel.selectedCategoryRow > 10 && !root.gridLayout)
            root.scrollList(categoryList, root.screenModel.selectedCategoryRow - 3, 100)
    }
    // The selection is shown once, at the lists' first layout (the screen is sized once
    // pushed, the catalogue may still load).
    readonly property bool listsLaidOut: channelList.height > 0 && channelList.count > 0 && !root.screenModel.loading
    property bool selectionShown: false
    // A turn after that, once the lists have laid out their rows.
    Timer {
        interval: 0
        running: root.listsLaidOut && !root.selectionShown
        onTriggered: {
            root.selectionShown = true
            root.showSelection()
        }
    }
    NumberAnimation { id: channelScroll; target: channelList; property: "contentY" }
    NumberAnimation { id: categoryScroll; target: categoryList; property: "contentY" }
    Connections {
        target: MyApp.navigator
        function onDepthChanged() {
            if (root.coveredDepth >= 0 && MyApp.navigator.depth <= root.coveredDepth) {
                root.coveredDepth = -1
                root.screenModel.previewActive = true
            }
        }
    }

    focus: true
    Keys.onEscapePressed: root.leave()

    LoadingWidget {
        anchors.centerIn: parent
        width: 80
        height: 80
        visible: root.screenModel.loading
    }

    // No category at all (or none matching the grid's search), or lists that could not be
    // loaded: only the no-content view.
    readonly property bool noContent: (root.screenModel.categories.noContent
                                       || MyApp.contentBloc.channelFailure !== "")
                                      && !root.screenModel.loading
    // Once the lists come (after Retry), the keys the no-content view held go back to the
    // preview's bar.
    onNoContentChanged: if (!noContent) keysToPreview.restart()
    Timer {
        id: keysToPreview
        interval: 0
        onTriggered: {
            const bar = preview.controlsItem
            if (root.activeFocus && !root.noContent && bar && !bar.activeFocus)
                bar.forceActiveFocus()
        }
    }
    readonly property bool showCategories: (!gridLayout || !categoryChosen) && !noContent
    readonly property bool showChannels: (!gridLayout || categoryChosen) && !noContent
    readonly property real leftWidth: showChannels ? width * 5 / 9 : width

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        visible: !root.screenModel.loading

        // Categories: rows in the list layout, tiles in the grid layout.
        ListView {
            id: categoryList
            objectName: "categoryList"
            visible: root.showCategories && !root.gridLayout
            width: root.showChannels ? root.leftWidth * 4 / 9 - 10 : root.leftWidth
            height: parent.height
            clip: true
            spacing: 4
            model: root.screenModel.categories
            delegate: LiveCategoryItem {
                required property int index
                width: categoryList.width
                height: 50
                selected: index === root.screenModel.selectedCategoryRow
                onChosen: root.screenModel.selectCategory(index)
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
            model: root.screenModel.categories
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
                    selected: tile.index === root.screenModel.selectedCategoryRow
                    onChosen: root.screenModel.selectCategory(tile.index)
                }
            }
        }
        PlaylistNoContentView {
            anchors.fill: parent
            visible: root.noContent && (!root.gridLayout || !root.categoryChosen)
            failure: MyApp.contentBloc.channelFailure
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
            model: root.screenModel.channels
            delegate: ChannelItem {
                required property int index
                width: channelList.width
                selected: index === root.screenModel.selectedChannelRow
                onChosen: root.screenModel.selectChannel(index)
            }
        }

        // The preview, the channel's title, its guide and the buttons.
        Item {
            id: rightPanel
            objectName: "rightPanel"
            visible: root.showChannels && channelList.count > 0 && root.screenModel.selectedChannel.valid
            x: root.leftWidth
            width: parent.width - x
            height: parent.height

            PlayerVideo {
                id: preview
                objectName: "preview"
                width: parent.width
                height: parent.height / 2
                player: root.screenModel.player
                subtitleEnabled: root.screenModel.subtitleStyle.enabled
                subtitleSize: root.screenModel.subtitleStyle.size
                subtitleColor: root.screenModel.subtitleStyle.color
                subtitleBackground: root.screenModel.subtitleStyle.background
                focus: true
                controls: Component {
                    PlayerControlBar {
                        player: root.screenModel.player
                        contentType: ContentsType.Channel
                        channel: root.screenModel.selectedChannel
                        watchKey: root.screenModel.playUrl !== "" ? root.screenModel.selectedChannel.channelId : ""
                        onSkipRequested: (next) => root.screenModel.skip(next)
                    }
                }
            }
            PlainText {
                id: channelTitle
                objectName: "channelTitle"
                anchors.top: preview.bottom
                anchors.topMargin: 10
                width: parent.width
                text: root.screenModel.selectedChannel.title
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
                model: root.screenModel.programs
                delegate: ProgramItem {
                    required property int index
                    width: guideList.width
                    highlighted: index === 0
                }
            }
            // In the guide's place when it could not be loaded.
            PlainText {
                objectName: "guideFailure"
                anchors.top: channelTitle.bottom
                anchors.topMargin: 8
                width: parent.width
                visible: text !== ""
                text: root.screenModel.guideFailure
                wrapMode: Text.WordWrap
                color: "white"
                opacity: 0.8
                font: AppFonts.bodyLarge
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 10
                // The buttons are on the Tab chain: Tab from the preview reaches them.
                NormalBtn {
                    objectName: "catchUpButton"
                    visible: root.screenModel.catchUpOffered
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
                    title: root.screenModel.selectedChannel.liked
                           ? Util.getText("remove_favorites", "Remove from Favorite")
                           : Util.getText("add_to_favorite", "Add to Favorite")
                    onTapped: root.screenModel.toggleFavourite()
                }
            }
        }
    }
}
