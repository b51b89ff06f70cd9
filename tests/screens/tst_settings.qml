import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest

// The settings screen over the real Main.qml: choice pages write on OK only, the time format
// reaches the time formatter, a language change re-titles the screen at once, and the subtitle
// size and colours reach the next player.
TestCase {
    id: test
    name: "Settings"
    when: windowShown

    property var win: null

    function stack() { return findChild(win, "screenStack") }
    function screen() { return stack().currentItem }
    function initTestCase() {
        var component = Qt.createComponent("qrc:/Lumora/views/Main.qml")
        win = component.createObject(null)
        tryVerify(function() { return screen().objectName === "homeScreen" }, 9000)
        mouseClick(findChild(screen(), "settingsButton"))
        tryVerify(function() { return screen().objectName === "settingScreen" && !stack().busy }, 3000)
    }
    function cleanupTestCase() {
        win.destroy()
        wait(50)
    }
    // The open settings page's item (Repeater rows are found from the page, not the window).
    function dialogItem(name) {
        var item = null
        tryVerify(function() {
            var page = findChild(win, "settingsPage")
            item = page ? findChild(page, name) : null
            return item !== null && item.visible
        }, 2000, "no " + name)
        return item
    }
    function pageOpen() { return findChild(win, "settingsPage") !== null }
    function choose(entry, value, button) {
        mouseClick(findChild(screen(), entry))
        mouseClick(dialogItem("choice_" + value))
        var b = dialogItem(button)
        mouseClick(b)
        tryVerify(function() { return !pageOpen() }, 2000)
    }
    function stored(key) { return screen().settings.preference(key, "") }

    function test_1_choicePagesWriteOnOkOnly() {
        var before = stored("content-category-view-mode")
        choose("entry_change_layout", "grid", "cancelButton")
        compare(stored("content-category-view-mode"), before)
        choose("entry_change_layout", "grid", "okButton")
        compare(stored("content-category-view-mode"), "grid")
        choose("entry_live_stream_format", "2", "okButton")
        compare(stored("stream-format"), "2")
        compare(Util.getTimeFormat(), "hh:mm a")
        choose("entry_time_format", "24-hour", "okButton")
        compare(stored("time-format"), "24-hour")
        compare(Util.getTimeFormat(), "HH:mm a")
    }

    function test_2_languageRetitlesAtOnce() {
        var header = findChild(screen(), "settingsHeader")
        compare(header.title, "Settings")
        mouseClick(findChild(screen(), "entry_change_language"))
        mouseClick(dialogItem("language_de"))
        mouseClick(dialogItem("okButton"))
        tryCompare(header, "title", "Einstellungen", 3000)
        tryVerify(function() { return !pageOpen() }, 2000)
        // Back to English for what follows.
        mouseClick(findChild(screen(), "entry_change_language"))
        mouseClick(dialogItem("language_en"))
        mouseClick(dialogItem("okButton"))
        tryCompare(header, "title", "Settings", 3000)
        tryVerify(function() { return !pageOpen() }, 2000)
    }

    function test_3_subtitleStyleReachesTheNextPlayer() {
        // The language dialog's barrier fades out first.
        wait(400)
        mouseClick(findChild(screen(), "entry_subtitle_settings"))
        var up = dialogItem("sizeUp")
        mouseClick(up)
        mouseClick(up)
        compare(stored("subtitle-size"), "22.0")
        mouseClick(dialogItem("textColorSwatch"))
        var area = null
        tryVerify(function() {
            var view = findChild(win, "colorPickerView")
            area = view ? findChild(view, "saturationValueArea") : null
            return area !== null && area.visible
        }, 2000)
        // Top left of the area: no saturation, full value — opaque white.
        mouseClick(area, 0, 0)
        compare(stored("subtitle-color"), String(4294967295))
        mouseClick(area, area.width - 1, 1)
        verify(stored("subtitle-color") !== String(4294967295))
        var picked = Util.getSubtitleColor(false)
        compare(picked.a, 1)
        keyClick(Qt.Key_Escape)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !pageOpen() }, 2000)

        verify(MyApp.navigator.open(Navigator.Player, { contentType: ContentsType.Movie, contentId: "2001" }))
        tryVerify(function() { return screen().objectName !== "settingScreen" && !stack().busy }, 3000)
        var player = screen().screenModel
        compare(player.subtitleSize, 22)
        compare(player.subtitleColor, picked)
        MyApp.navigator.back()
        tryVerify(function() { return screen().objectName === "settingScreen" && !stack().busy }, 3000)
    }
}
