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
        var path = "/images/poster3.jpg"
        var first = show(path)
        verify(first.ready)
        verify(!first.showsFallback)
        first.destroy()
        wait(20)
        var second = show(path)
        verify(second.ready)
        compare(TestServer.requestCount(path), 1)
    }

    function test_aBrokenAddressShowsTheFallback() {
        var picture = show("/images/no-such-poster.jpg")
        compare(picture.status, Image.Error)
        verify(picture.showsFallback)
        compare(String(findChild(picture, "fallbackPicture").source), "qrc:/assets/images/default_bg.png")
    }
}
