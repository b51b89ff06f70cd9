pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// The movie or series body of the contents browser: categories (a list beside the cards, or a
// grid of tiles) and the poster cards of the selected one. Keys: arrows move, Tab switches
// between categories and cards, Enter opens, Escape leaves; Up past the cards' top row reaches
// the sort button, and Up past that or past the first category asks for the browser's top bar.
FocusScope {
    id: root
    objectName: "contentScreen"
    // The browser's model of this section: the kind, the layout and the chosen flag come with it.
    required property ContentScreenModel screenModel
    readonly property int contentType: screenModel.contentType
    readonly property bool gridLayout: screenModel.gridLayout
    readonly property bool categoryChosen: screenModel.categoryChosen
    readonly property bool large: Util.largeWindow
    readonly property bool categoryGrid: root.gridLayout && !root.categoryChosen
    // The browser's Back (Escape).
    signal leaveRequested()
    signal upRequested()
    // The key handler here has the keys (not the sort button or the left panel's buttons), so
    // its marks show.
    readonly property bool keysHere: root.activeFocus && !orderBy.activeFocus
                                     && !panelBack.activeFocus && !panelSearch.activeFocus

    focus: true

    Binding {
        target: root.screenModel
        property: "columns"
        value: root.categoryGrid ? (root.large ? 4 : 3) : (root.gridLayout ? 6 : 5)
    }
    Connections {
        target: root.screenModel
        function onCardsRewound() { rewind.restart() }
        function onCategoryScrollRequested(row: int, delay: int, milliseconds: int) {
            categoryScroll.row = row
            categoryScroll.duration = milliseconds
            categoryScroll.interval = Math.max(1, delay)
            categoryScroll.restart()
        }
        function onDetailRequested(content: contentRef) {
            MyApp.navigator.openContentDetail(root.contentType, content)
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            root.leaveRequested()
            event.accepted = true
            return
        }
        if (root.screenModel.handleKey(event.key)) {
            event.accepted = true
            return
        }
        if (event.key !== Qt.Key_Up)
            return
        // Nothing above inside the categories or cards.
        const onCards = !root.categoryGrid && (root.gridLayout || !root.screenModel.categoriesFocused)
        if (onCards)
            orderBy.forceActiveFocus()
        else if (!root.gridLayout)
            panelBack.forceActiveFocus() // above the first category: the panel's buttons
        else
            root.upRequested()
        event.accepted = true
    }
    // Only a real move of the pointer highlights a card: Qt Quick also reports a pointer at
    // rest as entering (and moving on) the cards that appear or scroll under it, which must not
    // take the keys' highlight. Entering only notes where the pointer is.
    property point lastPointer: Qt.point(-1, -1)
    function pointerEntered(scenePosition: point) { lastPointer = scenePosition }
    function pointerMoved(row: int, scenePosition: point) {
        // A window opened under a resting pointer may report it as moving before any entering:
        // that first report only notes where it is too.
        if (lastPointer.x < 0) {
            lastPointer = scenePosition
            return
        }
        // Within a pixel: the point comes back through each card's own coordinates.
        if (Math.abs(scenePosition.x - lastPointer.x) < 1 && Math.abs(scenePosition.y - lastPointer.y) < 1)
            return
        lastPointer = scenePosition
        root.screenModel.highlight(row)
    }
    function keysToCards() {
        orderBy.focus = false
        panelBack.focus = false
        panelSearch.focus = false
        root.forceActiveFocus()
    }

    function scrollCategories(row: int, duration: int) {
        var from = categoryList.contentY
        categoryList.positionViewAtIndex(row, ListView.Beginning)
        categoryAnim.to = categoryList.contentY
        categoryList.contentY = from
        categoryAnim.duration = duration
        categoryAnim.restart()
    }

    // The cards go back to the top over 300 ms.
    NumberAnimation {
        id: rewind
        target: cardGrid
        property: "contentY"
        to: cardGrid.originY
        duration: 300
    }
    Timer {
        id: categoryScroll
        property int row: 0
        property int duration: 200
        onTriggered: root.scrollCategories(categoryScroll.row, categoryScroll.duration)
    }
    NumberAnimation {
        id: categoryAnim
        target: categoryList
        property: "contentY"
        easing.type: Easing.InOutCubic
    }

    LoadingWidget {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: root.screenModel.loading
    }
    PlaylistNoContentView {
        anchors.fill: parent
        visible: !root.screenModel.loading && root.screenModel.noContent
        failure: root.screenModel.failure
    }

    Item {
        id: body
        anchors.fill: parent
        visible: !root.screenModel.loading && !root.screenModel.noContent

        // List layout: header and category list at the left, a quarter of the width.
        Column {
            id: leftPanel
            visible: !root.gridLayout
            width: root.gridLayout ? 0 : parent.width / 4
            height: parent.height
            spacing: 6
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: AppColors.images + (root.contentType === ContentsType.Series ? "icon_series.png"
                                                                                       : "movie_icon.png")
                height: 100
                fillMode: Image.PreserveAspectFit
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                // By keys: Up from the first category; Left and Right between the two, Down
                // back to the categories, Up on to the top bar.
                NormalBtn {
                    id: panelBack
                    objectName: "panelBackButton"
                    title: Util.getText("back", "Back")
                    icon: "back_icon.png"
                    btnWidth: 110
                    onTapped: root.leaveRequested()
                    Keys.onLeftPressed: {}
                    Keys.onRightPressed: panelSearch.forceActiveFocus()
                    Keys.onDownPressed: root.keysToCards()
                    Keys.onUpPressed: {
                        root.keysToCards()
                        root.upRequested()
                    }
                }
                NormalBtn {
                    id: panelSearch
                    objectName: "panelSearchButton"
                    title: Util.getText("search", "Search")
                    icon: "search.png"
                    btnWidth: 110
                    onTapped: MyApp.navigator.openSearch()
                    Keys.onLeftPressed: panelBack.forceActiveFocus()
                    Keys.onRightPressed: {}
                    Keys.onDownPressed: root.keysToCards()
                    Keys.onUpPressed: {
                        root.keysToCards()
                        root.upRequested()
                    }
                }
            }
            ListView {
                id: categoryList
                objectName: "categoryList"
                width: parent.width
                height: leftPanel.height - y
                clip: true
                model: root.screenModel.categories
                delegate: CategoryItem {
                    required property int index
                    required label
                    required itemCount
                    width: ListView.view.width
                    contentType: root.contentType
                    gridLayout: false
                    selected: index === root.screenModel.selectedCategoryIndex
                    focused: root.keysHere && root.screenModel.categoriesFocused && index === root.screenModel.shownCategoryRow
                    onChosen: root.screenModel.chooseCategory(index)
                }
            }
        }

        // Grid layout before a category is chosen: the categories as tiles.
        GridView {
            id: categoryTiles
            objectName: "categoryTiles"
            visible: root.categoryGrid
            anchors.fill: parent
            anchors.margins: 20
            cellWidth: width / root.screenModel.columns
            cellHeight: 90
            clip: true
            model: root.categoryGrid ? root.screenModel.categories : null
            delegate: CategoryItem {
                required property int index
                required label
                required itemCount
                width: categoryTiles.cellWidth - 10
                contentType: root.contentType
                gridLayout: true
                selected: index === root.screenModel.selectedCategoryIndex
                focused: root.keysHere && index === root.screenModel.shownCategoryRow
                onChosen: root.screenModel.chooseCategory(index)
            }
        }

        // The cards with their sort row: three quarters of the width, or all of it.
        Item {
            id: rightPanel
            visible: !root.categoryGrid
            x: leftPanel.width
            width: parent.width - leftPanel.width
            height: parent.height

            Row {
                id: sortRow
                x: 20
                y: 10
                spacing: 20
                height: 40
                OrderByBtn {
                    id: orderBy
                    objectName: "orderByBtn"
                    anchors.verticalCenter: parent.verticalCenter
                    labels: root.screenModel.cards.sortLabels
                    chosenIndex: root.screenModel.sortOrder
                    onChosen: (index) => root.screenModel.sortOrder = index
                    Keys.onDownPressed: root.keysToCards()
                    Keys.onUpPressed: {
                        root.keysToCards()
                        root.upRequested()
                    }
                }
                PlainText {
                    objectName: "categoryTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.screenModel.shownCategoryTitle + "(" + root.screenModel.cardCount + ")"
                    color: "white"
                    font: AppFonts.sized(AppFonts.titleLarge, 20)
                }
            }
            GridView {
                id: cardGrid
                objectName: "cardGrid"
                anchors.top: sortRow.bottom
                anchors.topMargin: 10
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                clip: true
                reuseItems: true
                cellWidth: width / root.screenModel.columns
                cellHeight: (root.large ? 260 + 60 : 190 + 50) + 5 + 30
                model: root.screenModel.cards
                currentIndex: root.screenModel.highlightedIndex
                highlightFollowsCurrentItem: false
                onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, GridView.Contain)
                delegate: ContentItem {
                    id: card
                    required property int index
                    required title
                    required icon
                    required liked
                    required watched
                    required progressTenths
                    required property real progress
                    width: cardGrid.cellWidth
                    height: cardGrid.cellHeight
                    redShare: root.screenModel.progressRedShare(card.progress)
                    large: root.large
                    // Drawn while the cards have the keys, and under the pointer.
                    selected: index === root.screenModel.highlightedIndex
                              && ((root.keysHere && root.screenModel.cardsFocused) || card.pointerOver)
                    onPointerEntered: (scenePosition) => root.pointerEntered(scenePosition)
                    onPointerMoved: (scenePosition) => root.pointerMoved(index, scenePosition)
                    onChosen: root.screenModel.chooseCard(index)
                }
            }
        }
    }

    Component.onCompleted: root.forceActiveFocus()
}
