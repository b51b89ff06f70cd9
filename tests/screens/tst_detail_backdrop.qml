import QtQuick
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// A series' details over the real Main.qml: its backdrop (the stand-in sends the portrait poster,
// as many servers do) covers the window at its own aspect ratio, cropped, never stretched.
TestCase {
    id: test
    name: "DetailBackdrop"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name && !stack().busy
                               && !MyApp.navigator.opening }, 12000, name)
        return current()
    }
    function initTestCase() { win = journey.open() }
    function cleanupTestCase() { journey.close() }
    function cleanup() { journey.restore() }

    function test_seriesBackdropKeepsItsShape() {
        verify(MyApp.navigator.openContents(ContentsType.Series))
        var browser = waitFor("contentsScreen")
        var grid = null
        tryVerify(function() { grid = findChild(browser, "contentScreen"); return grid && grid.screenModel.cards.count > 0 }, 5000)
        var series = grid.screenModel.cards.recordAt(0)
        MyApp.navigator.back()
        waitFor("homeScreen")
        verify(MyApp.navigator.openContentDetail(ContentsType.Series, series))
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 5000)
        var backdrop = findChild(detail, "backdrop")
        tryVerify(function() { return backdrop.ready }, 5000, "the backdrop loads")
        var picture = findChild(backdrop, "networkPicture")
        // Portrait on a landscape window: the two shapes differ, so stretching would show.
        verify(picture.implicitHeight > picture.implicitWidth, picture.implicitWidth + "x" + picture.implicitHeight)
        verify(picture.width > picture.height)
        fuzzyCompare(picture.paintedWidth / picture.paintedHeight, picture.implicitWidth / picture.implicitHeight, 0.01)
        // It covers the window, the overflow cut off.
        verify(picture.paintedWidth >= picture.width && picture.paintedHeight >= picture.height)
        verify(picture.clip)
        MyApp.navigator.back()
        waitFor("homeScreen")
    }
}
