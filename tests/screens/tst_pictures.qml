import QtQuick
import QtTest
import Lumora
import LumoraTest

// Pictures from the server: fetched in the background once, shown from the cache afterwards,
// and the fallback while loading and when the address is broken.
TestCase {
    id: test
    name: "Pictures"
    when: windowShown
    width: 400
    height: 400

    Component {
        id: pictureComponent
        NetworkPicture { width: 160; height: 190 }
    }

    function show(path) {
        var picture = createTemporaryObject(pictureComponent, test,
                                            { source: TestServer.baseUrl() + path })
        verify(picture !== null)
        tryVerify(function() { return picture.status === Image.Ready || picture.status === Image.Error },
                  5000, "picture settles")
        return picture
    }

    function test_aPosterAskedTwiceIsFetchedOnce() {
        // An address no other test asked for, so the picture cache cannot hold it yet; the server
        // counts by path, so the test reads what its own requests add.
        var path = "/images/poster3.jpg"
        var address = path + "?asked-by=pictures-test-" + Date.now()
        var before = TestServer.requestCount(path)
        var first = show(address)
        verify(first.ready)
        verify(!first.showsFallback)
        compare(TestServer.requestCount(path) - before, 1)
        first.destroy()
        wait(20)
        var second = show(address)
        verify(second.ready)
        compare(TestServer.requestCount(path) - before, 1)
    }

    function test_aBrokenAddressShowsTheFallback() {
        var picture = show("/images/no-such-poster.jpg")
        compare(picture.status, Image.Error)
        verify(picture.showsFallback)
        compare(String(findChild(picture, "fallbackPicture").source), "qrc:/assets/images/default_bg.png")
    }
}
