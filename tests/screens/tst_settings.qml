import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The settings screen by keys over the real Main.qml: choice pages write on OK only and the
// screens that read them follow (the movie browser as a grid, live addresses in HLS, the guide in
// 24-hour times); a language change re-titles the screen at once; the subtitle size and colours
// reach the next player.
TestCase {
    id: test
    name: "Settings"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function screen() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return screen() && screen().objectName === name && !stack().busy
                               && !MyApp.navigator.opening }, 12000, name)
        return screen()
    }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    // Each journey starts on the settings screen, opened from home by keys.
    function init() {
        findChild(screen(), "settingsButton").forceActiveFocus()
        keyClick(Qt.Key_Return)
        waitFor("settingScreen")
    }
    // Back on the home screen with the settings and languages the file started with.
    function cleanup() { journey.restore() }
    function page() { return findChild(win, "settingsPage") }
    function pageItem(name) {
        var item = null
        tryVerify(function() { item = page() ? findChild(page(), name) : null; return item !== null && item.visible },
                  3000, "no " + name)
        return item
    }
    function pageClosed() {
        tryVerify(function() { return page() === null }, 3000)
        // The keys go back to the screen once the dialog has gone.
        tryVerify(function() {
            var item = win.activeFocusItem
            while (item && item !== screen()) item = item.parent
            return item === screen()
        }, 3000)
    }
    // From the first entry, arrow keys to the entry, Enter.
    function openEntry(name, steps) {
        var entry = findChild(screen(), "entry_parent_control")
        entry.forceActiveFocus()
        for (var i = 0; i < steps.length; ++i)
            keyClick(steps[i])
        verify(findChild(screen(), name).activeFocus, name)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return page() !== null && page().activeFocus }, 3000)
    }
    // Down to the row of `value`, Enter, Down to OK (Right once more for Cancel), Enter.
    // Every item under `item` whose objectName starts with `prefix`.
    function childrenNamed(item, prefix, out) {
        if (item.objectName && item.objectName.indexOf(prefix) === 0) out.push(item)
        for (var i = 0; i < item.children.length; ++i)
            childrenNamed(item.children[i], prefix, out)
        return out
    }
    // The dialog's OK and Cancel sit below its last row, covering none.
    function buttonsBelowRows() {
        var rows = childrenNamed(page(), "choice_", [])
        verify(rows.length >= 2)
        var buttonsTop = pageItem("okButton").mapToItem(page(), 0, 0).y
        for (var i = 0; i < rows.length; ++i) {
            var bottom = rows[i].mapToItem(page(), 0, rows[i].height).y
            verify(bottom <= buttonsTop, rows[i].objectName + " ends at " + bottom
                   + ", the buttons start at " + buttonsTop)
        }
        // And the dialog holds them all.
        var pageBottom = page().mapToItem(page(), 0, page().height).y
        verify(pageItem("okButton").mapToItem(page(), 0, pageItem("okButton").height).y <= pageBottom + 0.5)
    }
    function choose(name, steps, value, button) {
        openEntry(name, steps)
        buttonsBelowRows()
        var row = pageItem("choice_" + value)
        // The keys start on the stored value's row; the rows and buttons form one ring.
        for (var i = 0; i < 6 && !row.activeFocus; ++i)
            keyClick(Qt.Key_Down)
        verify(row.activeFocus)
        // Only the row with the keys is framed.
        var rows = childrenNamed(page(), "choice_", [])
        for (i = 0; i < rows.length; ++i)
            compare(findChild(rows[i], "focusFrame").visible, rows[i] === row, rows[i].objectName)
        keyClick(Qt.Key_Return)
        verify(row.ticked)
        var ok = pageItem("okButton")
        for (i = 0; i < 6 && !ok.activeFocus; ++i)
            keyClick(Qt.Key_Down)
        verify(ok.activeFocus)
        if (button === "cancelButton")
            keyClick(Qt.Key_Right)
        verify(pageItem(button).activeFocus)
        keyClick(Qt.Key_Return)
        pageClosed()
    }
    function stored(key) { return screen().settings.preference(key) }
    // `opened`: what the navigator answered when asked for the screen.
    function openFromHome(opened, name) {
        verify(opened)
        return waitFor(name)
    }
    // The start time a guide row shows: its first text that reads as a clock time.
    function startText(item) {
        if (item.text !== undefined && /^[0-9][0-9]:[0-9][0-9]/.test(item.text))
            return item.text
        for (var i = 0; i < item.children.length; ++i) {
            var found = startText(item.children[i])
            if (found !== "") return found
        }
        return ""
    }
    function backToSettings() {
        keyClick(Qt.Key_Escape)
        waitFor("settingScreen")
    }

    function test_choicesWriteOnOkAndTheScreensFollow() {
        var before = stored("content-category-view-mode")
        choose("entry_change_layout", [Qt.Key_Right, Qt.Key_Right, Qt.Key_Right], "grid", "cancelButton")
        compare(stored("content-category-view-mode"), before)
        choose("entry_change_layout", [Qt.Key_Right, Qt.Key_Right, Qt.Key_Right], "grid", "okButton")
        compare(stored("content-category-view-mode"), "grid")
        choose("entry_live_stream_format", [Qt.Key_Down, Qt.Key_Down, Qt.Key_Right, Qt.Key_Right, Qt.Key_Right], "2", "okButton")
        compare(stored("stream-format"), "2")
        compare(Util.getTimeFormat(), "hh:mm a")
        choose("entry_time_format", [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Right], "24-hour", "okButton")
        compare(stored("time-format"), "24-hour")
        compare(Util.getTimeFormat(), "HH:mm")

        // The next movie browser opens on the category tiles.
        var browser = openFromHome(MyApp.navigator.openContents(ContentsType.Movie), "contentsScreen")
        verify(browser.browser.gridLayout)
        verify(findChild(browser, "categoryTiles").visible)
        verify(!findChild(browser, "cardGrid").visible)
        backToSettings()

        // The next live channel plays its HLS address, and the guide shows 24-hour times (in
        // the list layout, where the preview shows).
        TestServer.saveCoreData("content-category-view-mode", "list")
        var liveBrowser = openFromHome(MyApp.navigator.openContents(ContentsType.Channel), "contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(liveBrowser, "channelsScreen"); return live !== null }, 5000)
        var m = live.screenModel
        tryVerify(function() { return m.playUrl !== "" }, 10000)
        verify(/\.m3u8$/.test(m.playUrl), m.playUrl)
        tryVerify(function() { return m.guideLoaded }, 5000)
        var guide = findChild(live, "guideList")
        tryVerify(function() { return guide.count > 0 && guide.itemAtIndex(0) !== null })
        var onAir = guide.itemAtIndex(0)
        var times = findChild(onAir, "programTimes").text
        verify(times.indexOf(Util.getDateFromStamp(onAir.start, "HH:mm")) === 0, times)
        verify(/^[0-2][0-9]:[0-5][0-9] +~ [0-2][0-9]:[0-5][0-9]$/.test(times), times)

        // A whole day's guide (the catch-up list of today): every start reads as a 24-hour time,
        // and the night and afternoon ones differ from their 12-hour form.
        var channel = m.channels.recordAt(m.channels.rowOf("101"))
        verify(MyApp.navigator.openCatchUp(channel))
        var catchUp = waitFor("catchUpScreen")
        tryVerify(function() { return catchUp.screenModel.loaded }, 5000)
        var list = findChild(catchUp, "programList")
        verify(list.count > 0)
        var differs = 0
        for (var i = 0; i < list.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            var row = list.itemAtIndex(i)
            var shown = startText(row)
            compare(shown, Util.getDateFromStamp(row.start, "HH:mm"))
            // A 24-hour time carries no AM/PM marker.
            verify(/^([01][0-9]|2[0-3]):[0-5][0-9]$/.test(shown), shown)
            if (shown.slice(0, 2) !== Util.getDateFromStamp(row.start, "hh:mm a").slice(0, 2)) ++differs
        }
        verify(differs > 0, "no programme of the day tells 24-hour from 12-hour times")
        keyClick(Qt.Key_Escape)
        waitFor("contentsScreen")
        backToSettings()
    }

    function test_languageRetitlesAtOnce() {
        var header = findChild(screen(), "settingsHeader")
        compare(header.title, "Settings")
        openEntry("entry_change_language", [Qt.Key_Right, Qt.Key_Right])
        // Down the list to German, Enter ticks it; then the buttons past the end.
        for (var i = 0; i < 30 && !pageItem("language_de").activeFocus; ++i)
            keyClick(Qt.Key_Down)
        verify(pageItem("language_de").activeFocus)
        keyClick(Qt.Key_Return)
        verify(pageItem("language_de").ticked)
        var ok = pageItem("okButton")
        for (i = 0; i < 30 && !ok.activeFocus; ++i)
            keyClick(Qt.Key_Down)
        verify(ok.activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(header, "title", "Einstellungen", 3000)
        pageClosed()
        // English again: the title follows back at once too.
        openEntry("entry_change_language", [Qt.Key_Right, Qt.Key_Right])
        for (i = 0; i < 30 && !pageItem("language_en").activeFocus; ++i)
            keyClick(Qt.Key_Up)
        verify(pageItem("language_en").activeFocus)
        keyClick(Qt.Key_Return)
        for (i = 0; i < 30 && !pageItem("okButton").activeFocus; ++i)
            keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(header, "title", "Settings", 3000)
        pageClosed()
    }

    function test_languageListScrollsNoFurtherThanItsEnd() {
        // Twelve languages, the one in use last: the list opens on it, its last row at the bottom.
        var stored = TestServer.storedLanguages()
        var many = []
        for (var i = 0; i < 11; ++i)
            many.push({ code: "x" + i, name: "Language " + i, words: {} })
        many.push(stored[0])
        compare(many[11].code, "en")
        TestServer.saveLanguages(many)
        openEntry("entry_change_language", [Qt.Key_Right, Qt.Key_Right])
        var last = pageItem("language_en")
        var list = findChild(page(), "languageList")
        tryVerify(function() { return last.activeFocus && last.ticked }, 3000)
        wait(50)
        verify(list.contentY >= list.originY, "above the first row: " + list.contentY)
        verify(list.contentY + list.height <= list.originY + list.contentHeight + 0.5,
               "scrolled past the last row: " + list.contentY + " + " + list.height + " > "
               + list.contentHeight)
        var at = last.mapToItem(list, 0, 0).y
        verify(at >= 0 && at + last.height <= list.height + 0.5, "last row at " + at)
        Dialogs.closeTop()
        tryVerify(function() { return page() === null }, 3000)
    }

    function test_subtitleStyleReachesTheNextPlayer() {
        openEntry("entry_subtitle_settings", [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Right, Qt.Key_Right])
        verify(pageItem("rowFrame_0").visible)
        var size = Number(stored("subtitle-size") || 20)
        // Down to the size row; Right twice.
        keyClick(Qt.Key_Down)
        verify(pageItem("rowFrame_1").visible)
        verify(!findChild(page(), "rowFrame_0").visible)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(stored("subtitle-size"), (size + 2).toFixed(1))
        // The text colour's row; Enter opens the picker with the keys on its area.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        var area = null
        tryVerify(function() {
            var view = findChild(win, "colorPickerView")
            area = view ? findChild(view, "saturationValueArea") : null
            return area !== null && area.visible && area.activeFocus
        }, 3000)
        // Full saturation and value by keys: the hue's pure colour, opaque.
        for (var i = 0; i < 20; ++i) {
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up)
        }
        var picked = Util.getSubtitleColor(false)
        compare(picked.hsvSaturation, 1)
        compare(picked.hsvValue, 1)
        compare(picked.a, 1)
        // Tab to the alpha slider (after the hue one); Left makes it see-through.
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Tab)
        verify(findChild(win, "alphaSlider").activeFocus)
        for (i = 0; i < 10; ++i)
            keyClick(Qt.Key_Left)
        picked = Util.getSubtitleColor(false)
        verify(picked.a < 0.95 && picked.a > 0.85, String(picked.a))
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return findChild(win, "colorPickerView") === null }, 3000)
        verify(page().activeFocus)
        keyClick(Qt.Key_Escape)
        pageClosed()

        // The next film, opened as users open one: its card in the list layout, its details, Play.
        TestServer.saveCoreData("content-category-view-mode", "list")
        var browser = openFromHome(MyApp.navigator.openContents(ContentsType.Movie), "contentsScreen")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 && grid.activeFocus }, 5000)
        keyClick(Qt.Key_Tab)
        compare(grid.screenModel.cards.recordAt(grid.screenModel.highlightedIndex).contentId, "2001")
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        keyClick(Qt.Key_Return)
        var player = waitFor("playerScreen")
        compare(player.screenModel.subtitleStyle.size, size + 2)
        compare(player.screenModel.subtitleStyle.color, picked)
        for (var back = 0; back < 3; ++back) {
            MyApp.navigator.back()
            tryVerify(function() { return !MyApp.navigator.opening && !stack().busy }, 5000)
        }
        waitFor("settingScreen")
    }
}
