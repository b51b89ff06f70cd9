import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// Movies and series by keys alone, over the real Main.qml and the stand-in server: the browser,
// the grid, the detail screen, the player and the seasons screen; the parental PIN on cards.
TestCase {
    id: test
    name: "Contents"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name
                               && !MyApp.navigator.opening }, 20000, name)
        return current()
    }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // Back on the home screen, with the layout, history and playlist the file started with.
    function cleanup() { journey.restore() }
    function openMovies() {
        var home = current()
        findChild(home, "moviesTile").forceActiveFocus()
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 })
        return grid
    }

    // The stop question by keys: NO has the focus first, one arrow moves it to YES, Enter says it.
    function confirmByKeys(arrow) {
        var yes = null
        tryVerify(function() { yes = findChild(win, "yesButton"); return yes !== null && yes.visible })
        tryVerify(function() { return findChild(win, "noButton").activeFocus })
        verify(!yes.activeFocus)
        keyClick(arrow)
        verify(yes.activeFocus)
        keyClick(Qt.Key_Return)
    }

    function test_movieFromCardToPlayerAndBack() {
        var grid = openMovies()
        // "all" (the second category) is shown, no row marked yet.
        compare(grid.screenModel.shownCategoryRow, 1)
        compare(grid.screenModel.selectedCategoryIndex, -1)
        compare(grid.screenModel.cards.count, 10)
        keyClick(Qt.Key_Tab)
        compare(grid.screenModel.highlightedIndex, 0)
        var signal = grid.screenModel.cards.recordAt(0)
        compare(signal.title, "The Signal")
        keyClick(Qt.Key_Return)

        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        verify(detail.screenModel.description.indexOf("The Signal is a demo film") === 0)
        compare(findChild(detail, "castLine").text, "Cast: Ada Example, Ben Sample, Chloé Placeholder")
        compare(detail.screenModel.ratingText, "3.7")
        compare(detail.screenModel.stars, [2, 2, 2, 1, 0])
        verify(findChild(detail, "trailerButton").visible)
        keyClick(Qt.Key_Return)

        var player = waitFor("playerScreen")
        verify(player.screenModel !== undefined)
        compare(player.screenModel.title, "The Signal")
        var p = player.screenModel.player
        tryVerify(function() { return p.position > 0.5 }, 9000, "position advances")
        // Half way through, so the place is worth keeping.
        p.seekSeconds(p.duration / 2)
        tryVerify(function() { return p.position >= p.duration / 2 - 1 }, 5000)
        keyClick(Qt.Key_Escape)
        confirmByKeys(Qt.Key_Left)
        waitFor("contentDetailScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        tryVerify(function() { return signal.progress > 0 })
        verify(signal.watched)
        var card = findChild(grid, "cardGrid").itemAtIndex(0)
        tryVerify(function() { return findChild(card, "progressBar").visible })
        verify(findChild(card, "watchedMark").visible)
        // The resume list holds it too: "Resume to Watch" counts it.
        var resumeRow = findChild(grid, "categoryList").itemAtIndex(0)
        compare(grid.screenModel.categories.recordAt(0).categoryId, "continue-watching")
        compare(resumeRow.itemCount, 1)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }

    function pinInput() {
        var input = null
        tryVerify(function() { input = findChild(win, "pinInput"); return input !== null && input.visible })
        input.forceActiveFocus()
        return input
    }
    function typePin(digits) {
        var input = pinInput()
        input.text = ""
        for (var i = 0; i < digits.length; ++i)
            keyClick(digits.charAt(i))
        keyClick(Qt.Key_Return)
        return input
    }
    // The pointer moved onto a card and a little on it, as a hand moves it.
    function pointTo(card, x, y) {
        mouseMove(card, x, y)
        mouseMove(card, x + 2, y + 2)
    }
    function cardRow(grid, title) {
        for (var i = 0; i < grid.screenModel.cards.count; ++i)
            if (grid.screenModel.cards.recordAt(i).title === title) return i
        return -1
    }

    function test_seriesEpisodeFromTheSecondSeason() {
        findChild(current(), "seriesTile").forceActiveFocus()
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 })
        compare(grid.screenModel.cards.recordAt(0).title, "Harbour Lights")
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        compare(findChild(detail, "watchButton").title, "Watch Season")
        keyClick(Qt.Key_Return)
        var seasons = waitFor("seriesSeasonScreen")
        var model = seasons.screenModel
        tryCompare(model.seasons, "count", 2, 5000)
        compare(model.selectedSeasonIndex, 0)
        keyClick(Qt.Key_Right)
        tryCompare(model, "selectedSeasonIndex", 1)
        keyClick(Qt.Key_Tab)
        tryCompare(model, "selectedEpisodIndex", -1)
        keyClick(Qt.Key_Right)
        tryCompare(model, "selectedEpisodIndex", 0)
        var episod = model.episods.recordAt(0)
        compare(episod.season, model.seasons.recordAt(1).seasonNumber)
        keyClick(Qt.Key_Return)

        var player = waitFor("playerScreen")
        compare(player.screenModel.title, episod.title)
        var p = player.screenModel.player
        tryVerify(function() { return p.position > 0.5 }, 9000, "position advances")
        p.seekSeconds(p.duration / 2)
        tryVerify(function() { return p.position >= p.duration / 2 - 1 }, 5000)
        keyClick(Qt.Key_Escape)
        confirmByKeys(Qt.Key_Right)
        waitFor("seriesSeasonScreen")
        compare(model.selectedSeasonIndex, 1)
        tryVerify(function() { return episod.progress > 0 })
        var row = findChild(seasons, "episodList").itemAtIndex(0)
        tryVerify(function() { return findChild(row, "episodProgress").width > 0 })
        // Escape resets to the first season; the detail screen clears the series state.
        keyClick(Qt.Key_Escape)
        waitFor("contentDetailScreen")
        tryCompare(MyApp.episodsBloc, "selectedSeasonIndex", 0)
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        keyClick(Qt.Key_Escape)
    }

    function test_adultCardAsksForThePinFromAllAndFavorites() {
        var grid = openMovies()
        var at = cardRow(grid, "XXX Night")
        verify(at > 0)
        keyClick(Qt.Key_Tab)
        for (var i = 0; i < at; ++i) keyClick(Qt.Key_Right)
        compare(grid.screenModel.highlightedIndex, at)
        keyClick(Qt.Key_Return)
        // A wrong PIN leaves everything as it was.
        var input = typePin("0000")
        compare(findChild(win, "wrongPinLine").text, "Please Introduce Correct PIN")
        wait(100)
        compare(current().objectName, "contentsScreen")
        compare(grid.screenModel.highlightedIndex, at)
        // The right one opens it.
        typePin(Util.getLockCode())
        var detail = waitFor("contentDetailScreen")
        // Made a favourite by keys: Tab to the star, Enter.
        keyClick(Qt.Key_Tab)
        verify(findChild(detail, "likeButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return detail.content.liked })
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")

        // From "favorites" (the row after "all"): the same card asks again.
        keyClick(Qt.Key_Tab)
        verify(grid.screenModel.categoriesFocused)
        keyClick(Qt.Key_Down)
        compare(grid.screenModel.categories.recordAt(grid.screenModel.selectedCategoryIndex).categoryId, "favorites")
        compare(grid.screenModel.cards.count, 1)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Return)
        pinInput()
        compare(current().objectName, "contentsScreen")
        typePin(Util.getLockCode())
        waitFor("contentDetailScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        keyClick(Qt.Key_Escape)
    }

    function selectPlaylist(urlEnd) {
        var list = MyApp.playListBloc.playlists
        for (var i = 0; i < list.length; ++i) {
            if (list[i].url.endsWith(urlEnd)) {
                MyApp.playListBloc.selectPlayList(list[i].id)
                tryCompare(MyApp.playListBloc, "selectedPlaylistId", list[i].id, 9000)
                tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 9000)
                return
            }
        }
        fail("no playlist ending " + urlEnd)
    }

    // The movie journey again on the M3U demo playlist: the records carry everything, so the
    // detail screen asks the server nothing and never shows its indicator; a series' seasons are
    // loaded before its detail screen opens.
    function test_m3uPlaylistMovieAndSeries() {
        selectPlaylist("/m3u/demo.m3u")
        var apiCalls = TestServer.requestCount("/player_api.php")
        var grid = openMovies()
        var at = cardRow(grid, "The Signal")
        verify(at >= 0)
        var signal = grid.screenModel.cards.recordAt(at)
        keyClick(Qt.Key_Tab)
        for (var i = 0; i < at; ++i) keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        verify(!detail.screenModel.loading)
        verify(!findChild(detail, "detailLoading").visible)
        compare(findChild(detail, "castLine").text, "Cast: ")
        compare(findChild(detail, "detailTitle").text, "The Signal")
        keyClick(Qt.Key_Return)
        var player = waitFor("playerScreen")
        var p = player.screenModel.player
        tryVerify(function() { return p.position > 0.5 }, 9000, "position advances")
        p.seekSeconds(p.duration / 2)
        tryVerify(function() { return p.position >= p.duration / 2 - 1 }, 5000)
        keyClick(Qt.Key_Escape)
        confirmByKeys(Qt.Key_Right)
        waitFor("contentDetailScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        tryVerify(function() { return signal.progress > 0 })
        verify(signal.watched)
        var card = findChild(grid, "cardGrid").itemAtIndex(at)
        tryVerify(function() { return findChild(card, "progressBar").visible })
        verify(findChild(card, "watchedMark").visible)
        compare(findChild(grid, "categoryList").itemAtIndex(0).itemCount, 1)

        // A series: the Series section through the top bar, then its card.
        for (i = 0; i < 4 && !findChild(current(), "topBar").activeFocus; ++i)
            keyClick(Qt.Key_Up)
        verify(findChild(current(), "sectionButtonMovies").activeFocus)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return grid.screenModel.cardCount > 0 && grid.contentType === ContentsType.Series })
        // The first series that asks for no PIN.
        for (at = 0; at < grid.screenModel.cardCount
             && /xxx|adult/i.test(grid.screenModel.cards.recordAt(at).title); ++at) {}
        verify(at < grid.screenModel.cardCount)
        if (grid.screenModel.categoriesFocused) keyClick(Qt.Key_Tab)
        for (i = 0; i < 20 && grid.screenModel.highlightedIndex < at; ++i) keyClick(Qt.Key_Right)
        compare(grid.screenModel.highlightedIndex, at)
        keyClick(Qt.Key_Return)
        detail = waitFor("contentDetailScreen")
        compare(MyApp.episodsBloc.status, EpisodsStatus.LOADED)
        verify(!detail.screenModel.loading)
        keyClick(Qt.Key_Return)
        var seasons = waitFor("seriesSeasonScreen")
        verify(seasons.screenModel.seasons.count > 0)
        verify(seasons.screenModel.episods.count > 0)
        compare(TestServer.requestCount("/player_api.php"), apiCalls)
        keyClick(Qt.Key_Escape)
        waitFor("contentDetailScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }

    function test_gridLayoutBackSteps() {
        TestServer.saveCoreData("content-category-view-mode", "grid")
        var grid = openMovies()
        var browser = current()
        verify(browser.browser.gridLayout)
        verify(findChild(browser, "browserBackButton").visible)
        verify(findChild(grid, "categoryTiles").visible)
        verify(!findChild(grid, "cardGrid").visible)
        // Right to the Action tile (after the three virtual ones), Enter opens it.
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(grid.screenModel.shownCategoryRow, 3)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return browser.browser.categoryChosen })
        verify(findChild(grid, "cardGrid").visible)
        compare(grid.screenModel.columns, 6)
        compare(grid.screenModel.shownCategoryTitle, "Action")
        // Down moves a whole row of six.
        keyClick(Qt.Key_Right)
        compare(grid.screenModel.highlightedIndex, 0)
        // The top bar's back arrow by keys: Up to the sort button, Up to the bar (on Movies),
        // Left past Live and Home.
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        for (var i = 0; i < 3; ++i) keyClick(Qt.Key_Left)
        verify(findChild(browser, "browserBackButton").activeFocus)
        keyClick(Qt.Key_Return)
        verify(!browser.browser.categoryChosen)
        verify(findChild(grid, "categoryTiles").visible)
        keyClick(Qt.Key_Down) // keys back to the tiles
        keyClick(Qt.Key_Return)
        tryVerify(function() { return browser.browser.categoryChosen })
        keyClick(Qt.Key_Escape)
        verify(!browser.browser.categoryChosen)
        verify(findChild(grid, "categoryTiles").visible)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }

    // The sort drop-down and the top bar by keys alone: Up from the cards' top row reaches the
    // sort button, Up again the shown section; arrows walk the bar, Enter presses, Down returns.
    function test_sortAndTopBarByKeys() {
        var grid = openMovies()
        var browser = current()
        var orderBy = findChild(grid, "orderByBtn")
        keyClick(Qt.Key_Tab)
        compare(grid.screenModel.highlightedIndex, 0)
        keyClick(Qt.Key_Up)
        verify(orderBy.activeFocus)
        verify(!grid.keysHere) // the card's mark gives way to the button's frame
        keyClick(Qt.Key_Return)
        var menu = findChild(orderBy, "orderMenu")
        tryVerify(function() { return menu.opened })
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return !menu.visible })
        compare(grid.screenModel.sortOrder, 3)
        compare(findChild(orderBy, "orderLabel").text, "Order by A-Z")
        verify(orderBy.activeFocus)
        // Escape closes the menu and keeps the order.
        keyClick(Qt.Key_Return)
        tryVerify(function() { return menu.opened })
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !menu.visible })
        compare(grid.screenModel.sortOrder, 3)
        verify(orderBy.activeFocus)
        // Down gives the keys back to the cards.
        keyClick(Qt.Key_Down)
        verify(grid.keysHere)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        var movies = findChild(browser, "sectionButtonMovies")
        verify(movies.activeFocus)
        verify(findChild(movies, "focusLine").visible)
        // Right to Series, Enter switches the section and gives the keys to its cards.
        keyClick(Qt.Key_Right)
        verify(findChild(browser, "sectionButtonSeries").activeFocus)
        keyClick(Qt.Key_Return)
        compare(browser.browser.contentType, ContentsType.Series)
        tryVerify(function() { return grid.contentType === ContentsType.Series
                               && cardRow(grid, "Harbour Lights") >= 0 })
        verify(grid.keysHere)
        // Back to Movies, then on to the search box: typing filters, Down leaves the box.
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        verify(findChild(browser, "sectionButtonSeries").activeFocus)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Return)
        compare(browser.browser.contentType, ContentsType.Movie)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        verify(movies.activeFocus)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        var field = findChild(browser, "searchField")
        verify(field.activeFocus)
        keyClick("o"); keyClick("r"); keyClick("b")
        tryCompare(grid.screenModel, "cardCount", 1)
        keyClick(Qt.Key_Down)
        verify(!field.activeFocus)
        verify(grid.keysHere)
        // Escape in the bar only gives the keys back; Home (two steps left of Movies) leaves.
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        verify(movies.activeFocus)
        keyClick(Qt.Key_Escape)
        verify(grid.keysHere)
        compare(current(), browser)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        verify(findChild(browser, "homeButton").activeFocus)
        keyClick(Qt.Key_Return)
        waitFor("homeScreen")
        tryCompare(MyApp.contentBloc, "searchTitle", "")
    }

    function test_searchBoxFiltersTheCardsAndLeaveClearsIt() {
        var grid = openMovies()
        var field = findChild(current(), "searchField")
        field.forceActiveFocus()
        keyClick("o"); keyClick("r"); keyClick("b")
        tryCompare(MyApp.contentBloc, "searchTitle", "orb")
        tryCompare(grid.screenModel, "cardCount", 1)
        compare(grid.screenModel.cards.recordAt(0).title, "The Last Orbit")
        keyClick(Qt.Key_Return) // gives the keys back to the grid
        verify(!field.activeFocus)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
        tryCompare(MyApp.contentBloc, "searchTitle", "")
    }

    // The card highlight shows: by keys in the grid layout's chosen category, and under the
    // pointer in either layout (here with the keys on the category list).
    function test_cardHighlightByKeysAndByThePointer() {
        TestServer.saveCoreData("content-category-view-mode", "grid")
        var grid = openMovies()
        var browser = current()
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(grid.screenModel.shownCategoryRow, 3) // Action
        keyClick(Qt.Key_Return)
        tryVerify(function() { return browser.browser.categoryChosen })
        var cards = findChild(grid, "cardGrid")
        tryVerify(function() { return cards.count >= 3 && cards.itemAtIndex(2) !== null })
        keyClick(Qt.Key_Right)
        compare(grid.screenModel.highlightedIndex, 0)
        verify(cards.itemAtIndex(0).selected)
        keyClick(Qt.Key_Right)
        verify(cards.itemAtIndex(1).selected)
        verify(!cards.itemAtIndex(0).selected)
        pointTo(cards.itemAtIndex(2), 40, 40)
        tryCompare(grid.screenModel, "highlightedIndex", 2)
        verify(cards.itemAtIndex(2).selected)
        verify(!cards.itemAtIndex(1).selected)
        keyClick(Qt.Key_Escape)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
        TestServer.saveCoreData("content-category-view-mode", "list")

        grid = openMovies()
        browser = current()
        cards = findChild(grid, "cardGrid")
        tryVerify(function() { return cards.itemAtIndex(3) !== null })
        verify(grid.screenModel.categoriesFocused)
        for (var i = 0; i < cards.count; ++i)
            verify(!cards.itemAtIndex(i).selected, "card " + i)
        pointTo(cards.itemAtIndex(3), 40, 40)
        tryCompare(grid.screenModel, "highlightedIndex", 3)
        verify(cards.itemAtIndex(3).selected)
        pointTo(cards.itemAtIndex(1), 40, 40)
        tryCompare(grid.screenModel, "highlightedIndex", 1)
        verify(cards.itemAtIndex(1).selected)
        verify(!cards.itemAtIndex(3).selected)
        // Other cards coming under the pointer at rest (another category, by keys) are not
        // highlighted by it.
        pointTo(cards.itemAtIndex(0), 40, 40)
        compare(grid.screenModel.highlightedIndex, 0)
        for (i = 0; i < 6 && grid.screenModel.shownCategoryTitle !== "Action"; ++i) {
            keyClick(Qt.Key_Down)
            wait(100)
            compare(grid.screenModel.highlightedIndex, -1, grid.screenModel.shownCategoryTitle)
        }
        compare(grid.screenModel.shownCategoryTitle, "Action")
        tryVerify(function() { return cards.itemAtIndex(0) !== null && !cards.itemAtIndex(0).selected })
        mouseMove(browser, 5, 5) // away from the cards, the keys still on the categories
        tryVerify(function() { return !cards.itemAtIndex(1).selected })
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")

        // A pointer at rest does not take the keys' highlight when the cards scroll under it.
        win.height = 480
        grid = openMovies()
        cards = findChild(grid, "cardGrid")
        tryVerify(function() { return cards.itemAtIndex(1) !== null })
        var poster = findChild(cards.itemAtIndex(1), "card")
        var low = poster.y + poster.height - 5 // near the card's bottom
        pointTo(cards.itemAtIndex(1), 40, low)
        tryCompare(grid.screenModel, "highlightedIndex", 1)
        keyClick(Qt.Key_Tab)
        compare(grid.screenModel.highlightedIndex, 0)
        var top = cards.contentY
        keyClick(Qt.Key_Down) // the second row: the grid scrolls
        compare(grid.screenModel.highlightedIndex, 5)
        tryVerify(function() { return cards.contentY > top && !cards.moving }, 2000)
        wait(200)
        // The point the pointer rests on is now over the card below the one it was moved to.
        var resting = cards.mapFromItem(cards.itemAtIndex(1), 40, low + (cards.contentY - top))
        compare(cards.indexAt(resting.x + cards.contentX, resting.y + cards.contentY), 6)
        compare(grid.screenModel.highlightedIndex, 5)
        verify(cards.itemAtIndex(5).selected)
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }

    // Next in the player asks for the PIN where the grid would: from "Harbour of Glass" in
    // Drama, "XXX Night" plays only after the right PIN; without it the film playing goes on.
    function test_nextInThePlayerAsksForThePinOfAnAdultTitle() {
        mouseMove(win.contentItem, 5, 5) // the pointer away from where the cards come
        var grid = openMovies()
        var drama = grid.screenModel.categories.rowOf("12")
        var list = findChild(grid, "categoryList")
        list.positionViewAtIndex(drama, ListView.Contain)
        mouseClick(list.itemAtIndex(drama))
        tryCompare(grid.screenModel, "shownCategoryTitle", "Drama")
        // The cards are listed a row a frame: Tab highlights the first once it is there.
        tryVerify(function() { return grid.screenModel.cardCount >= 2 }, 3000)
        compare(grid.screenModel.cards.recordAt(0).title, "Harbour of Glass")
        compare(grid.screenModel.cards.recordAt(1).title, "XXX Night")
        keyClick(Qt.Key_Tab)
        compare(grid.screenModel.highlightedIndex, 0)
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        keyClick(Qt.Key_Return)
        var player = waitFor("playerScreen")
        var m = player.screenModel
        compare(m.title, "Harbour of Glass")
        tryVerify(function() { return m.player.position > 0.5 }, 9000, "position advances")
        var bar = null
        tryVerify(function() { bar = player.video.controlsItem; return bar !== null })
        // Back at its start, so no place is saved for it (coming back to it asks nothing).
        m.player.pause()
        m.player.seekSeconds(0)
        tryVerify(function() { return m.player.position < 0.5 }, 5000)

        bar.skipRequested(true)
        pinInput()
        compare(m.title, "Harbour of Glass")
        keyClick(Qt.Key_Escape) // the dialog closes, nothing else happens
        tryVerify(function() { return findChild(win, "pinInput") === null })
        compare(m.title, "Harbour of Glass")
        verify(m.playUrl.indexOf("/2002.") > 0, m.playUrl)

        bar.skipRequested(true)
        typePin("0000")
        compare(findChild(win, "wrongPinLine").text, "Please Introduce Correct PIN")
        compare(m.title, "Harbour of Glass")
        typePin(Util.getLockCode())
        tryCompare(m, "title", "XXX Night")
        verify(m.playUrl.indexOf("/2004.") > 0, m.playUrl)
        tryVerify(function() { return m.player.position > 0.5 }, 9000, "the next one plays")
        bar.skipRequested(false) // back to the ordinary one, without a PIN
        compare(m.title, "Harbour of Glass")
        wait(100)
        compare(findChild(win, "pinInput"), null)
        // Watched past 5 % before the step (a slow machine plays longer), Harbour of Glass
        // asks its resume question first; NO plays it from the start.
        var no = null
        tryVerify(function() { no = findChild(win, "noButton"); return m.player.playing || (no !== null && no.visible) }, 20000)
        if (!m.player.playing) keyClick(Qt.Key_Return)
        tryVerify(function() { return m.player.playing }, 20000)
        keyClick(Qt.Key_Escape)
        confirmByKeys(Qt.Key_Left)
        waitFor("contentDetailScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        keyClick(Qt.Key_Escape)
        waitFor("homeScreen")
    }
}
