import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// German chosen, then Reload: every screen and dialog a user reaches shows the portal's German
// word for each text that has a text key (no English value of the stand-in's map is left where
// the German one differs), and every text is drawn in Roboto, the application's font.
TestCase {
    id: test
    name: "Language"
    when: windowShown

    property var win: null
    // English value (as written, and upper-cased) -> its key, where the German value differs.
    property var english: ({})
    property var misses: []
    property var wrongFonts: []
    property var seen: ({})
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name && !stack().busy
                               && !MyApp.navigator.opening }, 12000, name)
        return current()
    }
    // `opening` asks the navigator for one route, once the last screen has opened.
    function open(opening, name) {
        tryVerify(function() { return !MyApp.navigator.opening })
        verify(opening(), name)
        return waitFor(name)
    }
    function back(name) {
        MyApp.navigator.back()
        return waitFor(name)
    }

    function initTestCase() {
        win = journey.open()
        var en = TestServer.storedWords("en")
        var de = TestServer.storedWords("de")
        var keys = Object.keys(en)
        verify(keys.length > 90, "the stand-in sends the whole map")
        var table = {}
        for (var i = 0; i < keys.length; ++i) {
            var k = keys[i]
            verify(de[k] !== undefined, "no German word for " + k)
            if (de[k] !== en[k]) table[en[k]] = k
            if (de[k].toUpperCase() !== en[k].toUpperCase()) table[en[k].toUpperCase()] = k
        }
        english = table
        // German, chosen on the settings screen, then the whole start again.
        var settings = open(() => MyApp.navigator.openSettings(), "settingScreen")
        settings.settings.chooseLanguage("de")
        tryCompare(findChild(settings, "settingsHeader"), "title", de["settings"], 3000)
        back("homeScreen")
        MyApp.reload()
        waitFor("splashScreen")
        waitFor("homeScreen")
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 9000)
    }
    function cleanupTestCase() { journey.close() }
    // English again, as the file started.
    function cleanup() { journey.restore() }

    // The texts a user sees under `item`.
    function shownTexts(item, out) {
        if (!item || !item.visible || item.opacity === 0)
            return out
        if (typeof item.text === "string" && item.font !== undefined && item.text.trim() !== "")
            out.push(item)
        for (var i = 0; i < item.children.length; ++i)
            shownTexts(item.children[i], out)
        return out
    }
    // Records every shown English text of the map and every text not in Roboto; the number of
    // texts looked at.
    function look(where) {
        wait(100) // the rows a view makes in its next frame
        var texts = shownTexts(win.contentItem, [])
        for (var i = 0; i < texts.length; ++i) {
            var shown = texts[i].text.trim()
            // "Label: value" rows are judged by their label.
            var label = shown.split(":")[0].trim()
            // Each fault once, where it is first seen (a dialog shows over its screen).
            if ((english[shown] !== undefined || english[label] !== undefined) && !seen["t" + shown]) {
                seen["t" + shown] = true
                misses.push(where + ": \"" + shown + "\" (" + (english[shown] || english[label]) + ")")
            }
            if (texts[i].font.family !== "Roboto" && !seen["f" + shown]) {
                seen["f" + shown] = true
                wrongFonts.push(where + ": \"" + shown + "\" in " + texts[i].font.family)
            }
        }
        verify(texts.length > 3, where + ": no texts found")
    }
    function closeDialogs() {
        for (var i = 0; i < 3; ++i)
            Dialogs.closeTop()
        wait(50)
    }

    function test_everyScreenInGerman() {
        var home = current()
        look("home")
        mouseClick(findChild(home, "accountTile"))
        tryVerify(function() { var d = findChild(home, "accountDialog"); return d !== null && d.opened })
        look("account dialog")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return findChild(home, "accountDialog") === null })
        mouseClick(findChild(home, "exitButton"))
        tryVerify(function() { var no = findChild(win, "noButton"); return no !== null && no.visible })
        look("exit question")
        mouseClick(findChild(win, "noButton"))
        tryVerify(function() { return findChild(win, "noButton") === null })

        // Settings and each of its dialogs.
        var settings = open(() => MyApp.navigator.openSettings(), "settingScreen")
        look("settings")
        for (var entry = 0; entry <= 14; ++entry) {
            if (entry === 1) continue // the playlist screen, below
            settings.openEntry(entry)
            tryVerify(function() { return findChild(win, "settingsPage") !== null }, 3000)
            look("settings dialog " + entry)
            closeDialogs()
            tryVerify(function() { return findChild(win, "settingsPage") === null }, 3000)
        }
        back("homeScreen")

        // Playlists, a tile's actions, and the form of both kinds.
        var playlists = open(() => MyApp.navigator.openPlaylists(), "playlistScreen")
        look("playlists")
        var first = MyApp.playListBloc.playlists[0]
        mouseClick(findChild(playlists, "playlistTile_" + first.id))
        var actions = findChild(playlists, "playlistActions")
        tryVerify(function() { return actions.opened })
        look("playlist actions")
        actions.close()
        tryVerify(function() { return !actions.visible })
        var form = open(() => MyApp.navigator.openPlaylistForm(), "editPlaylistScreen")
        look("add form, M3U")
        form.xtream = true
        look("add form, Xtream Codes")
        back("playlistScreen")
        back("homeScreen")

        // The browser's three sections.
        var browser = open(() => MyApp.navigator.openContents(ContentsType.Movie), "contentsScreen")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 }, 5000)
        look("movies")
        var movie = grid.screenModel.cards.recordAt(0)
        browser.browser.contentType = ContentsType.Series
        tryVerify(function() { grid = findChild(browser, "contentScreen"); return grid && grid.screenModel.cards.count > 0 }, 5000)
        look("series")
        var series = grid.screenModel.cards.recordAt(0)
        browser.browser.contentType = ContentsType.Channel
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live && live.screenModel.channels.count > 0 }, 10000)
        tryVerify(function() { return live.screenModel.guideLoaded }, 5000)
        look("live")
        var channel = live.screenModel.channels.recordAt(live.screenModel.channels.rowOf("101"))
        back("homeScreen")

        var detail = open(() => MyApp.navigator.openContentDetail(ContentsType.Movie, movie), "contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        look("movie details")
        back("homeScreen")
        detail = open(() => MyApp.navigator.openContentDetail(ContentsType.Series, series), "contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        look("series details")
        back("homeScreen")
        open(() => MyApp.navigator.openSeriesSeasons(series), "seriesSeasonScreen")
        wait(500)
        look("seasons")
        back("homeScreen")

        var catchUp = open(() => MyApp.navigator.openCatchUp(channel), "catchUpScreen")
        tryVerify(function() { return catchUp.screenModel.loaded }, 5000)
        look("catch-up")
        back("homeScreen")

        var search = open(() => MyApp.navigator.openSearch(), "searchScreen")
        tryVerify(function() { return findChild(search, "searchField").activeFocus })
        keyClick("a")
        tryVerify(function() { return search.screenModel.searchText === "a" && !search.screenModel.listing }, 3000)
        look("search")
        back("homeScreen")

        // The whole list in the log; a failure message is cut short.
        for (var m = 0; m < misses.length; ++m)
            console.warn("English text left: " + misses[m])
        for (m = 0; m < wrongFonts.length; ++m)
            console.warn("Text in another font: " + wrongFonts[m])
        compare(misses.length + " English texts, " + wrongFonts.length + " in another font",
                "0 English texts, 0 in another font")
    }
}
