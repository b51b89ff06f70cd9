import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// A list the server fails is told in its section, with the reason and Retry, never as empty
// categories; Retry by keys loads it. A refresh that fails over stored lists says so once. Each
// load starts with the home screen's Reload, as the user starts one. Details and a channel's
// guide that cannot be loaded say why too. With LUMORA_SCREENSHOT_DIR set, each screen is also
// saved as a picture for a person to look at.
TestCase {
    id: test
    name: "LoadFailures"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name
                               && !MyApp.navigator.opening }, 30000, name)
        return current()
    }
    function loaded() {
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 30000)
    }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // No fault armed, back on the home screen with the catalogue loaded.
    function cleanup() { journey.restore() }
    function shot(name) {
        var path = TestServer.screenshotPath(name)
        if (path !== "")
            grabImage(win.contentItem).save(path)
    }

    // Reload from home while one list fails; `dropped` are the stored copies that go first, so
    // that no copy stands in for the list.
    function reloadWith(fault, action, dropped) {
        TestServer.saveData("saved-content-update-date", "")
        for (var i = 0; i < dropped.length; ++i)
            TestServer.saveData(dropped[i], "")
        verify(TestServer.armListFault(fault, action))
        findChild(current(), "reloadButton").forceActiveFocus()
        keyClick(Qt.Key_Return)
        waitFor("splashScreen")
        waitFor("homeScreen")
        loaded()
    }
    function openSection(tile) {
        findChild(current(), tile).forceActiveFocus()
        keyClick(Qt.Key_Return)
        return waitFor("contentsScreen")
    }
    // The section's no-content view says `sentence`, Retry has the keys; Enter on it, once the
    // server is well again, lists `count()` entries.
    function retryByKeys(section, sentence, count, picture) {
        var empty = findChild(section, "noContentView")
        tryVerify(function() { return empty.visible }, 10000)
        compare(findChild(empty, "noContentText").text, sentence)
        var retry = findChild(empty, "retryButton")
        tryVerify(function() { return retry.visible && retry.activeFocus }, 5000)
        shot(picture)
        TestServer.clearFaults()
        keyClick(Qt.Key_Return)
        loaded()
        tryVerify(function() { return count() > 0 && !empty.visible }, 20000)
    }

    function test_aMovieListRefusedByTheServer() {
        reloadWith("500", "get_vod_streams", ["saved-movies"])
        var browser = openSection("moviesTile")
        var grid = findChild(browser, "contentScreen")
        // Its categories arrived: without the sentence they would read "All (0)".
        verify(grid.screenModel.categories.count > 0)
        retryByKeys(grid, "The movie list could not be loaded: the server refused the request",
                    function() { return grid.screenModel.cards.count }, "movies-refused")
        compare(MyApp.contentBloc.movieFailure, "")
    }

    function test_aChannelListCutShort() {
        reloadWith("truncated", "get_live_streams", ["saved-channels"])
        var browser = openSection("liveTile")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null })
        retryByKeys(live,
                    "The channel list could not be loaded: the server's answer was not valid",
                    function() { return live.screenModel.channels.count }, "live-not-valid")
        compare(MyApp.contentBloc.channelFailure, "")
        // The keys are the preview's bar's again, as on a live section that loaded.
        var preview = findChild(live, "preview")
        tryVerify(function() { return preview.controlsItem && preview.controlsItem.activeFocus }, 5000)
    }

    function test_aFailedRefreshShowsTheStoredListsAndSaysSo() {
        reloadWith("500", "get_series", [])
        compare(MyApp.contentBloc.seriesFailure, "")
        var browser = openSection("seriesTile")
        var toast = findChild(win, "toastText")
        tryCompare(toast, "text", "The catalogue could not be refreshed: the server refused the "
                   + "request. The lists of the last update are shown.", 5000)
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 }, 10000)
        shot("series-refresh-kept")
    }

    // The detail screen keeps the card's own fields and says why there is nothing more.
    function test_detailsTheServerRefuses() {
        var browser = openSection("moviesTile")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 }, 10000)
        verify(TestServer.armListFault("500", "get_vod_info"))
        keyClick(Qt.Key_Tab)
        var title = grid.screenModel.cards.recordAt(grid.screenModel.highlightedIndex).title
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 10000)
        tryCompare(findChild(win, "toastText"), "text",
                   "The movie's details could not be loaded: the server refused the request", 5000)
        compare(findChild(detail, "detailTitle").text, title)
        compare(detail.screenModel.description, "")
        shot("details-refused")
    }

    // Neither the channel's guide nor the account's XMLTV guide answers: the guide's place says so.
    function test_aGuideTheServerCannotGive() {
        verify(TestServer.armListFault("500", "get_simple_data_table"))
        verify(TestServer.armFault("500", "/xmltv.php"))
        var browser = openSection("liveTile")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null })
        tryVerify(function() { return live.screenModel.guideLoaded }, 10000)
        var failure = findChild(live, "guideFailure")
        compare(failure.text, "The TV guide could not be loaded: the server refused the request")
        tryVerify(function() { return failure.visible }, 5000)
        compare(live.screenModel.programs.count, 0)
        shot("guide-refused")
    }
}
