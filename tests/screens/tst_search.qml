import QtQuick
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// Search over the real Main.qml and the stand-in server, by keys: the browser's left panel, the
// grid's Search button, a
// text found in channel, movie and series titles, a channel result opening the live browser on
// that very channel while a category is hidden and the channels sorted A-Z, a movie result
// opening its detail screen, the adult check, and an empty screen on the next visit.
TestCase {
    id: test
    name: "Search"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name, timeout) {
        tryVerify(function() { return current().objectName === name && !stack().busy }, timeout || 5000)
        tryVerify(function() { return !MyApp.navigator.opening }, 3000)
    }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // Back on the home screen with no category hidden, the channels in their own order and no
    // search text, as the file started.
    function cleanup() { journey.restore() }
    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
    }
    function buttonTitled(item, title) {
        if (item.title === title && item.tapped !== undefined)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = buttonTitled(item.children[i], title)
            if (found)
                return found
        }
        return null
    }
    function ids(model, role) {
        var out = []
        for (var i = 0; i < model.count; ++i)
            out.push(model.recordAt(i)[role])
        return out
    }
    // Opens the movie grid and its Search button; the box has the keyboard.
    function openSearch() {
        verify(MyApp.navigator.openContents(ContentsType.Movie))
        waitFor("contentsScreen")
        var button = buttonTitled(findChild(current(), "contentScreen"), "Search")
        verify(button !== null)
        mouseClick(button)
        waitFor("searchScreen")
        var screen = current()
        tryVerify(function() { return findChild(screen, "searchField").activeFocus })
        return screen
    }
    // Which of the three rows show; a row's view follows its model a frame later.
    function sectionsShown(screen, live, movies, series) {
        tryCompare(findChild(screen, "liveSection"), "visible", live)
        tryCompare(findChild(screen, "movieSection"), "visible", movies)
        tryCompare(findChild(screen, "seriesSection"), "visible", series)
    }
    function typeAndWait(screen, text) {
        typeText(text)
        tryVerify(function() {
            return screen.screenModel.searchText === text && !screen.screenModel.listing
        }, 3000)
    }

    // The list layout's left panel by keys: Up past the first category reaches Back, Right
    // Search, Down goes back to the categories; Enter on Search opens the search screen, Enter
    // on Back leaves the browser.
    function test_leftPanelByKeys() {
        verify(MyApp.navigator.openContents(ContentsType.Movie))
        waitFor("contentsScreen")
        var grid = findChild(current(), "contentScreen")
        tryVerify(function() { return grid.screenModel.categories.count > 0 && grid.activeFocus })
        var back = findChild(grid, "panelBackButton")
        var search = findChild(grid, "panelSearchButton")
        verify(grid.screenModel.categoriesFocused)
        for (var i = 0; i < 5 && !back.activeFocus; ++i)
            keyClick(Qt.Key_Up)
        verify(back.activeFocus, "Up from the first category")
        compare(grid.screenModel.shownCategoryRow, 0)
        // The marks of the categories give way while the panel has the keys.
        verify(!grid.keysHere)
        keyClick(Qt.Key_Right)
        verify(search.activeFocus)
        keyClick(Qt.Key_Right)
        verify(search.activeFocus)
        keyClick(Qt.Key_Down)
        verify(grid.keysHere)
        verify(grid.screenModel.categoriesFocused)
        compare(grid.screenModel.shownCategoryRow, 0)
        keyClick(Qt.Key_Up)
        verify(back.activeFocus)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Return)
        waitFor("searchScreen")
        tryVerify(function() { return findChild(current(), "searchField").activeFocus })
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        grid = findChild(current(), "contentScreen")
        back = findChild(grid, "panelBackButton")
        back.forceActiveFocus()
        keyClick(Qt.Key_Return)
        waitFor("homeScreen")
    }

    function test_threeSectionsThenAChannelAndAMovieOpen() {
        // The News category hidden and the channels A-Z: the live browser's rows differ from
        // the catalogue's, so opening the result by catalogue positions would pick another one.
        TestServer.saveData("locked-channels", "1")
        TestServer.saveCoreData("sort-channel-type", "a-z")
        var screen = openSearch()
        var s = screen.screenModel
        typeAndWait(screen, "AR")
        // Every title holding "ar" in any case, in the catalogue's order, and no other.
        compare(ids(s.channels, "channelId"), ["107", "109"])
        compare(ids(s.movies, "contentId"), ["2002"])
        compare(ids(s.series, "contentId"), ["301", "303", "304", "305", "306"])
        sectionsShown(screen, true, true, true)

        // Into the results, one card right, open it.
        keyClick(Qt.Key_Down)
        compare(s.highlightedSection, SearchScreenModel.LiveSection)
        compare(s.highlightedIndex, 0)
        keyClick(Qt.Key_Right)
        compare(s.channels.recordAt(s.highlightedIndex).title, "Cartoon Corner")
        keyClick(Qt.Key_Return)
        waitFor("contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(current(), "channelsScreen"); return live !== null }, 5000)
        var m = live.screenModel
        tryVerify(function() { return m.selectedChannel.valid }, 5000)
        compare(m.selectedChannel.channelId, "109")
        compare(m.categories.recordAt(m.selectedCategoryRow).categoryId, "3")
        compare(m.channels.recordAt(m.selectedChannelRow).channelId, "109")
        compare(m.selectedChannelRow, 0) // A-Z: "Cartoon Corner" before "Lumora Kids"
        verify(m.playUrl.indexOf("/109.") > 0, m.playUrl)

        // Back on the results: down to the movies and open the one found.
        keyClick(Qt.Key_Escape)
        waitFor("searchScreen")
        compare(current(), screen)
        compare(s.searchText, "AR")
        tryVerify(function() { return findChild(screen, "searchResults").activeFocus })
        keyClick(Qt.Key_Down)
        compare(s.highlightedSection, SearchScreenModel.MovieSection)
        keyClick(Qt.Key_Return)
        waitFor("contentDetailScreen")
        compare(current().content.contentId, "2002")
        MyApp.navigator.back()
        waitFor("searchScreen")

        // Up from the top row gives the box the keys again; clearing the text empties the screen.
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        tryVerify(function() { return findChild(screen, "searchField").activeFocus })
        compare(s.highlightedSection, SearchScreenModel.NoSection)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        tryVerify(function() { return s.searchText === "" }, 3000)
        sectionsShown(screen, false, false, false)

        // A text only movies hold: no empty headings for the others.
        typeAndWait(screen, "orbit")
        sectionsShown(screen, false, true, false)

        // Escape leaves with the text emptied; the next visit starts blank.
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        compare(MyApp.contentBloc.secondSearchTitle, "")
        var button = buttonTitled(findChild(current(), "contentScreen"), "Search")
        mouseClick(button)
        waitFor("searchScreen")
        screen = current()
        compare(findChild(screen, "searchField").text, "")
        verify(!screen.screenModel.hasResults)
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        MyApp.navigator.back()
        waitFor("homeScreen")
    }

    function test_anAdultResultAsksForThePinAndAWrongOneOpensNothing() {
        var screen = openSearch()
        var s = screen.screenModel
        typeAndWait(screen, "night")
        compare(ids(s.channels, "channelId"), ["112"]) // "Night Adults" in "XXX Adults"
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        var pin = null
        tryVerify(function() { pin = findChild(win.contentItem.parent, "pinInput"); return pin !== null && pin.activeFocus }, 3000)
        var selected = MyApp.contentBloc.selectedChannelIndex
        typeText(Util.getLockCode() === "1357" ? "2468" : "1357")
        keyClick(Qt.Key_Return)
        tryVerify(function() { var w = findChild(win.contentItem.parent, "wrongPinLine"); return w && w.text !== "" })
        keyClick(Qt.Key_Escape) // closes the dialog
        tryVerify(function() { return findChild(win.contentItem.parent, "pinInput") === null })
        wait(200)
        compare(current(), screen)
        compare(MyApp.contentBloc.selectedChannelIndex, selected)
        compare(s.searchText, "night")

        // The right PIN opens the live browser on that channel, playing, without asking again.
        tryVerify(function() { return findChild(screen, "searchResults").activeFocus })
        keyClick(Qt.Key_Return)
        tryVerify(function() { pin = findChild(win.contentItem.parent, "pinInput"); return pin !== null && pin.activeFocus }, 3000)
        typeText(Util.getLockCode())
        keyClick(Qt.Key_Return)
        waitFor("contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(current(), "channelsScreen"); return live !== null }, 5000)
        var m = live.screenModel
        tryVerify(function() { return m.selectedChannel.valid }, 5000)
        compare(m.selectedChannel.channelId, "112")
        tryVerify(function() { return m.playUrl.indexOf("/112.") > 0 }, 3000)
        compare(findChild(win.contentItem.parent, "pinInput"), null)
        keyClick(Qt.Key_Escape)
        waitFor("searchScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        MyApp.navigator.back()
        waitFor("homeScreen")
    }

    // A text typed in the movie browser's box does not filter the live browser opened from a
    // channel result: its box is empty, the channel is listed among its category's, selected
    // and playing; back in the movie browser, the text its box shows filters again.
    function test_aBrowserOpenedFromSearchStartsWithNoFilter() {
        verify(MyApp.navigator.openContents(ContentsType.Movie))
        waitFor("contentsScreen")
        var movies = current()
        var grid = findChild(movies, "contentScreen")
        var field = findChild(movies, "searchField")
        field.forceActiveFocus()
        typeText("orb")
        tryCompare(MyApp.contentBloc, "searchTitle", "orb")
        tryCompare(grid.screenModel, "cardCount", 1)
        mouseClick(buttonTitled(grid, "Search"))
        waitFor("searchScreen")
        var screen = current()
        tryVerify(function() { return findChild(screen, "searchField").activeFocus })
        typeAndWait(screen, "nachr")
        compare(ids(screen.screenModel.channels, "channelId"), ["104"])
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)

        waitFor("contentsScreen")
        var browser = current()
        verify(browser !== movies)
        compare(findChild(browser, "searchField").text, "")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null }, 5000)
        var m = live.screenModel
        tryVerify(function() { return m.selectedChannel.valid }, 5000)
        compare(MyApp.contentBloc.searchTitle, "")
        compare(m.selectedChannel.channelId, "104")
        compare(m.categories.recordAt(m.selectedCategoryRow).categoryId, "1")
        verify(m.channels.count > 1, "News lists " + m.channels.count)
        compare(m.channels.recordAt(m.selectedChannelRow).channelId, "104")
        tryVerify(function() { return m.playUrl.indexOf("/104.") > 0 }, 3000)

        keyClick(Qt.Key_Escape)
        waitFor("searchScreen")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        compare(current(), movies)
        compare(field.text, "orb")
        tryCompare(MyApp.contentBloc, "searchTitle", "orb")
        tryCompare(grid.screenModel, "cardCount", 1)
        mouseClick(findChild(movies, "homeButton")) // Leave empties the text
        waitFor("homeScreen")
        tryCompare(MyApp.contentBloc, "searchTitle", "")
    }
}
