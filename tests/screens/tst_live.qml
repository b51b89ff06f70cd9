import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// Live TV over the real Main.qml and the stand-in server: from Home's Live tile the preview plays
// the first channel of "all", another channel plays with the guide on air, next from full screen
// marks it watched; an adult channel under "all" asks for the PIN and a wrong PIN plays nothing;
// catch-up plays a past programme; an M3U playlist shows the guide its header names in its rows
// and in the full-screen bar, and plays a past programme from the address of its catch-up
// attributes, with no Xtream request; the mixed-forms playlist plays a channel that needs the
// headers its entry names, says once which entries cannot be played, and refuses a DRM one.
TestCase {
    id: test
    name: "Live"
    when: windowShown

    property var win: null
    property var live: null
    Journey { id: journey; testCase: test }
    SignalSpy { id: loads; signalName: "playlistChanged" }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function initTestCase() { win = journey.open() }
    // Toasts that told of the entries a playlist load could not list.
    property int unplayableToasts: 0
    Connections {
        id: toastWatch
        target: null
        function onTextChanged() {
            if (toastWatch.target.text.indexOf("cannot be played here") >= 0)
                test.unplayableToasts++
        }
    }

    // Back on the home screen, on the Xtream playlist with its history, layout and selection as
    // the file started, whichever journey ran and wherever it stopped.
    function cleanup() {
        toastWatch.target = null
        journey.restore()
    }
    function cleanupTestCase() { journey.close() }
    // The contents browser on its live section.
    function openLive() {
        verify(MyApp.navigator.openContents(ContentsType.Channel))
        tryVerify(function() { return stack().currentItem.objectName === "contentsScreen" && !stack().busy }, 5000)
        tryVerify(function() { live = findChild(stack().currentItem, "channelsScreen"); return live !== null }, 5000)
        tryVerify(function() { return live.screenModel.channels.count > 0 }, 10000)
    }
    // Home's Live tile, by keys: the contents browser opens on its live section.
    function openLiveFromHome() {
        var tile = findChild(win.contentItem, "liveTile")
        tryVerify(function() { return tile.activeFocus })
        keyClick(Qt.Key_Return)
        tryVerify(function() { return stack().currentItem.objectName === "contentsScreen" && !stack().busy }, 5000)
        tryVerify(function() { live = findChild(stack().currentItem, "channelsScreen"); return live !== null }, 5000)
        tryVerify(function() { return live.screenModel.channels.count > 0 }, 10000)
    }
    function closeLive() {
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return stack().currentItem.objectName === "homeScreen" && !stack().busy }, 5000)
        tryVerify(function() { return !MyApp.navigator.opening })
    }
    function row(index) {
        var list = findChild(live, "channelList")
        list.positionViewAtIndex(index, ListView.Contain)
        wait(0)
        return list.itemAtIndex(index)
    }
    function positionAdvances(model) {
        tryVerify(function() { return model.player.playing && model.player.position > 0 }, 10000)
        var p = model.player.position
        tryVerify(function() { return model.player.position > p + 0.3 }, 10000)
    }

    function test_previewGuideFullScreenAndNext() {
        openLiveFromHome()
        var m = live.screenModel
        loads.target = m.player
        // The first channel of "all" plays on its own.
        compare(m.categories.recordAt(m.selectedCategoryRow).categoryId, "all")
        compare(m.selectedChannelRow, 0)
        compare(m.selectedChannel.channelId, m.channels.recordAt(0).channelId)
        positionAdvances(m)
        // Shown first, it counts as watched: "Recently Viewed" lists it.
        var firstId = m.selectedChannel.channelId
        tryVerify(function() { return TestServer.storedData("watched-channels").split(",")[0] === firstId }, 5000)
        var recent = findChild(live, "categoryList").itemAtIndex(m.categories.rowOf("recent"))
        tryVerify(function() { return recent.itemCount >= 1 }, 3000)

        // Another channel: it plays, and its guide starts with the programme on air.
        mouseClick(row(1))
        compare(m.selectedChannelRow, 1)
        var id = m.selectedChannel.channelId
        verify(m.playUrl.indexOf("/live/") > 0 && m.playUrl.indexOf("/" + id + ".") > 0, m.playUrl)
        tryVerify(function() { return m.guideLoaded }, 5000)
        var guide = findChild(live, "guideList")
        tryVerify(function() { return guide.count > 0 && guide.itemAtIndex(0) !== null })
        var first = guide.itemAtIndex(0)
        var now = Date.now() / 1000
        verify(Number(first.start) <= now && now < Number(first.stop))
        verify(first.highlighted)
        verify(findChild(first, "programTimes").text.indexOf("   ~ ") > 0)
        verify(findChild(first, "programTitle").text.length > 0)
        positionAdvances(m)
        // A click on the channel playing does not start it again.
        loads.clear()
        var before = m.player.position
        mouseClick(row(1))
        wait(500)
        compare(loads.count, 0)
        verify(m.player.position > before, m.player.position + " after " + before)

        // A like rebuilds the screen; the user's pause stays and the stream is not reopened.
        m.player.pause()
        tryVerify(function() { return !m.player.playing })
        var liked = m.selectedChannel.liked
        mouseClick(findChild(live, "favouriteButton"))
        tryVerify(function() { return m.selectedChannel.liked !== liked && TestServer.storedData("favorite-channels").split(",").indexOf(id) >= 0 === !liked }, 3000)
        wait(300)
        verify(!m.player.playing)
        m.player.play()

        // Full screen, then next: the channel after it plays and is recorded as watched.
        var preview = findChild(live, "preview")
        mouseClick(findChild(preview.controlsItem, "previewButton"))
        tryVerify(function() { return preview.fullScreenPage !== null })
        tryVerify(function() { return preview.fullScreenPage.controlsItem !== null })
        var bar = preview.fullScreenPage.controlsItem
        bar.skipRequested(true)
        compare(m.selectedChannelRow, 2)
        var next = m.selectedChannel.channelId
        verify(next !== id)
        tryVerify(function() { return TestServer.storedData("watched-channels").split(",").indexOf(next) >= 0 }, 5000)
        verify(m.selectedChannel.watched)
        positionAdvances(m)
        // The bar's programme lines follow the new channel's guide.
        tryVerify(function() { return m.guideLoaded }, 5000)
        compare(bar.controlModel.channelTitle, m.selectedChannel.title)
        tryVerify(function() { return (bar.controlModel.currentProgramme.title || "") !== "" }, 3000)
        verify(bar.controlModel.currentProgramme.live)
        verify((bar.controlModel.nextProgramme.title || "") !== "")
        compare(bar.controlModel.currentProgramme.title, findChild(findChild(live, "guideList").itemAtIndex(0), "programTitle").text)
        // Escape leaves full screen (and only that: the live screen stays).
        keyClick(Qt.Key_Escape, Qt.NoModifier)
        tryVerify(function() { return preview.fullScreenPage === null })
        compare(stack().currentItem.objectName, "contentsScreen")
        closeLive()
    }

    function test_adultChannelUnderAllAsksForThePin() {
        openLive()
        var m = live.screenModel
        positionAdvances(m)
        var before = m.playUrl
        var adult = m.channels.rowOf("111") // "XXX Late Show" in Music
        verify(adult > 0)
        mouseClick(row(adult))
        var pin = null
        tryVerify(function() { pin = findChild(win.contentItem.parent, "pinInput"); return pin !== null && pin.activeFocus }, 3000)
        var code = Util.getLockCode()
        var wrong = code === "1357" ? "2468" : "1357"
        for (var i = 0; i < wrong.length; ++i) keyClick(wrong.charAt(i))
        keyClick(Qt.Key_Return)
        tryVerify(function() { var w = findChild(win.contentItem.parent, "wrongPinLine"); return w && w.text !== "" })
        // Nothing changed: the channel before still plays, the adult one did not start.
        compare(m.playUrl, before)
        verify(m.selectedChannel.channelId !== "111")
        keyClick(Qt.Key_Escape) // closes the dialog
        tryVerify(function() { return findChild(win.contentItem.parent, "pinInput") === null })
        compare(m.playUrl, before)
        // The right PIN plays it.
        mouseClick(row(adult))
        tryVerify(function() { pin = findChild(win.contentItem.parent, "pinInput"); return pin !== null && pin.activeFocus }, 3000)
        for (i = 0; i < code.length; ++i) keyClick(code.charAt(i))
        keyClick(Qt.Key_Return)
        tryVerify(function() { return m.selectedChannel.channelId === "111" })
        verify(m.playUrl.indexOf("/111.") > 0)
        closeLive()
    }

    function test_catchUpPlaysAPastProgrammeThenThePreviewPlaysLiveAgain() {
        openLive()
        var m = live.screenModel
        mouseClick(row(m.channels.rowOf("101"))) // a channel with an archive
        tryVerify(function() { return m.selectedChannel.channelId === "101" })
        var button = findChild(live, "catchUpButton")
        verify(button.visible)
        mouseClick(button)
        tryVerify(function() { return stack().currentItem.objectName === "catchUpScreen" && !stack().busy }, 5000)
        var screen = stack().currentItem
        var c = screen.screenModel
        tryVerify(function() { return c.loaded }, 5000)
        verify(!m.player.playing) // the preview waits
        // Six days back, today and tomorrow; today chosen.
        compare(c.days.length, 8)
        compare(c.days[c.selectedDay], Qt.formatDate(new Date(), "yyyy-MM-dd"))
        compare(c.selectedDay, 6)
        var today = findChild(screen, "dayList").itemAtIndex(6)
        verify(/^[A-Z][a-z]+day$/.test(findChild(today, "dayName").text), findChild(today, "dayName").text)
        verify(/^[A-Z][a-z]{2} [0-9]{2}$/.test(findChild(today, "dayDate").text), findChild(today, "dayDate").text)
        var list = findChild(screen, "programList")
        verify(list.count > 0)
        // A programme that has ended: today's, or yesterday's when the day has just begun.
        var now = Date.now() / 1000
        function endedProgramme() {
            for (var i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                var item = list.itemAtIndex(i)
                if (item && Number(item.start) < now - 3600 && item.hasArchive) return i
            }
            return -1
        }
        var pick = endedProgramme()
        if (pick < 0) {
            mouseClick(findChild(screen, "dayList").itemAtIndex(5))
            tryCompare(c, "selectedDay", 5)
            tryVerify(function() { return list.count > 0 })
            pick = endedProgramme()
        }
        verify(pick >= 0, "no ended programme today or yesterday")
        var item = list.itemAtIndex(pick)
        mouseClick(item)
        tryVerify(function() { return c.player !== null }, 3000)
        var start = new Date(Number(item.start) * 1000)
        verify(c.playUrl.indexOf("/streaming/timeshift.php?") > 0, c.playUrl)
        verify(c.playUrl.indexOf("stream=101") > 0, c.playUrl)
        verify(c.playUrl.indexOf("start=" + Qt.formatDateTime(start, "yyyy-MM-dd:hh-mm")) > 0, c.playUrl)
        verify(/duration=[1-9][0-9]*$/.test(c.playUrl), c.playUrl)
        positionAdvances(c)
        // The page has its control bar: Escape asks the stop question, YES closes the page.
        verify(findChild(screen, "catchUpPlayer").controlsItem !== null)
        keyClick(Qt.Key_Escape)
        var no = null
        tryVerify(function() { no = findChild(win, "noButton"); return no !== null && no.activeFocus })
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return c.player === null })
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return findChild(stack().currentItem, "channelsScreen") === live && !stack().busy }, 5000)
        // The preview plays the live stream again.
        verify(m.previewActive)
        verify(m.playUrl.indexOf("/live/") > 0 && m.playUrl.indexOf("/101.") > 0, m.playUrl)
        positionAdvances(m)
        closeLive()
    }

    // Switches the active playlist on the playlist screen, as a user does; back on home after.
    function connectPlaylist(id) {
        verify(MyApp.navigator.openPlaylists())
        tryVerify(function() { return stack().currentItem.objectName === "playlistScreen" && !stack().busy }, 5000)
        var screen = stack().currentItem
        var tile = null
        tryVerify(function() { tile = findChild(screen, "playlistTile_" + id); return tile !== null }, 5000)
        mouseClick(tile)
        var dialog = findChild(screen, "playlistActions")
        tryVerify(function() { return dialog.opened })
        mouseClick(findChild(dialog.contentItem, "connectButton"))
        tryVerify(function() { return stack().currentItem.objectName === "homeScreen" && !stack().busy }, 12000)
        tryCompare(MyApp.playListBloc, "selectedPlaylistId", id, 9000)
        tryVerify(function() { return MyApp.contentBloc.status === ContentStatus.LOADED }, 9000)
        tryVerify(function() { return !MyApp.navigator.opening })
    }

    function test_m3uChannelsShowTheirXmltvGuideAndPlayTheirCatchUp() {
        var playlists = MyApp.playListBloc.playlists
        var m3u = null
        for (var i = 0; i < playlists.length; ++i)
            if (playlists[i].url.indexOf("/m3u/demo.m3u") > 0) m3u = playlists[i]
        verify(m3u !== null)
        connectPlaylist(m3u.id)
        var apiCalls = TestServer.requestCount("/player_api.php")

        openLive()
        var m = live.screenModel
        // The entry's own address plays.
        verify(m.playUrl.indexOf(TestServer.baseUrl()) === 0 && m.playUrl.indexOf("/live/") > 0, m.playUrl)
        positionAdvances(m)
        mouseClick(row(1))
        compare(m.selectedChannelRow, 1)
        positionAdvances(m)
        // The guide comes from the XMLTV guide the playlist's header names, read into the store:
        // the rows start with the programme on air, with its times and title; the Xtream API is
        // not asked.
        tryVerify(function() { return m.guideLoaded }, 15000)
        var guide = findChild(live, "guideList")
        tryVerify(function() { return guide.count > 0 && guide.itemAtIndex(0) !== null }, 5000)
        var onAir = guide.itemAtIndex(0)
        var now = Date.now() / 1000
        verify(Number(onAir.start) <= now && now < Number(onAir.stop))
        verify(onAir.highlighted)
        verify(findChild(onAir, "programTimes").text.indexOf("   ~ ") > 0)
        // The stand-in's titles read "Show #N", decoded as the Xtream ones are.
        var title = findChild(onAir, "programTitle").text
        verify(title.indexOf(" #") > 0, title)
        // Full screen: the bar's current and next lines are the guide's first two rows.
        var preview = findChild(live, "preview")
        mouseClick(findChild(preview.controlsItem, "previewButton"))
        tryVerify(function() { return preview.fullScreenPage !== null && preview.fullScreenPage.controlsItem !== null })
        var bar = preview.fullScreenPage.controlsItem.controlModel
        tryVerify(function() { return bar.currentProgramme.title === title }, 3000)
        verify(bar.currentProgramme.live)
        compare(bar.nextProgramme.title, findChild(guide.itemAtIndex(1), "programTitle").text)
        keyClick(Qt.Key_Escape, Qt.NoModifier)
        tryVerify(function() { return preview.fullScreenPage === null })
        // This entry's catch-up attributes ("append") give it an archive: Catch Up, a day, a past
        // programme plays the address its template makes, which the stand-in checks.
        compare(m.selectedChannel.channelId, "1")
        verify(m.catchUpOffered)
        var button = findChild(live, "catchUpButton")
        verify(button.visible)
        mouseClick(button)
        tryVerify(function() { return stack().currentItem.objectName === "catchUpScreen" && !stack().busy }, 5000)
        var screen = stack().currentItem
        var c = screen.screenModel
        tryVerify(function() { return c.loaded }, 5000)
        compare(c.days[c.selectedDay], Qt.formatDate(new Date(), "yyyy-MM-dd"))
        var list = findChild(screen, "programList")
        function endedProgramme() {
            for (var i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                var item = list.itemAtIndex(i)
                if (item && Number(item.start) < now - 3600 && item.hasArchive) return i
            }
            return -1
        }
        var pick = endedProgramme()
        if (pick < 0) {
            mouseClick(findChild(screen, "dayList").itemAtIndex(c.selectedDay - 1))
            tryVerify(function() { return list.count > 0 })
            pick = endedProgramme()
        }
        verify(pick >= 0, "no ended programme today or yesterday")
        var past = list.itemAtIndex(pick)
        mouseClick(past)
        tryVerify(function() { return c.player !== null }, 3000)
        var expected = TestServer.baseUrl() + "/m3u/live/102.ts?utc=" + past.start + "&lutc="
        verify(c.playUrl.indexOf(expected) === 0, c.playUrl)
        positionAdvances(c)
        keyClick(Qt.Key_Escape)
        var no = null
        tryVerify(function() { no = findChild(win, "noButton"); return no !== null && no.activeFocus })
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return c.player === null })
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return findChild(stack().currentItem, "channelsScreen") === live && !stack().busy }, 5000)
        // An entry without catch-up attributes offers none.
        mouseClick(row(2))
        compare(m.selectedChannel.channelId, "2")
        verify(!m.catchUpOffered)
        verify(!findChild(live, "catchUpButton").visible)
        compare(TestServer.requestCount("/player_api.php"), apiCalls)
        closeLive()
    }

    function test_aFarSelectionIsScrolledToAndAnotherCategoryStartsAtTheTop() {
        win.height = 480 // fewer rows than the twelve channels fit
        // The last channel of "all" chosen, then Movies and Live again: the live section opens
        // anew on the selection it left.
        openLive()
        mouseClick(row(live.screenModel.channels.rowOf("112"))) // in "XXX Adults": the PIN first
        var pin = null
        tryVerify(function() { pin = findChild(win.contentItem.parent, "pinInput"); return pin !== null && pin.activeFocus }, 3000)
        var code = Util.getLockCode()
        for (var i = 0; i < code.length; ++i) keyClick(code.charAt(i))
        keyClick(Qt.Key_Return)
        tryVerify(function() { return live.screenModel.selectedChannel.channelId === "112" })
        mouseClick(findChild(stack().currentItem, "sectionButtonMovies"))
        tryVerify(function() { return findChild(stack().currentItem, "channelsScreen") === null }, 5000)
        mouseClick(findChild(stack().currentItem, "sectionButtonLive"))
        tryVerify(function() { live = findChild(stack().currentItem, "channelsScreen"); return live !== null }, 5000)
        tryVerify(function() { return live.screenModel.channels.count > 0 }, 10000)
        var m = live.screenModel
        compare(m.selectedChannelRow, 11)
        var list = findChild(live, "channelList")
        // Scrolled down to it, with the three rows before it in view (the list's end stops the
        // scroll before row 8 reaches the top).
        tryVerify(function() { return list.contentY > list.originY && !list.moving }, 2000)
        wait(150)
        var selected = list.itemAtIndex(11)
        verify(selected.y + selected.height <= list.contentY + list.height)
        verify(list.indexAt(10, list.contentY + 1) <= 8)
        m.selectCategory(m.categories.rowOf("all"))
        tryVerify(function() { return list.contentY === list.originY }, 2000)
        closeLive()
    }

    // Grid layout: Escape on a chosen category's channels returns to the tiles, every time, and
    // on the tiles it leaves. A search text no category holds leaves only the no-content view,
    // with its way to the playlists.
    function test_gridLayoutEscapeAndNoCategories() {
        TestServer.saveCoreData("content-category-view-mode", "grid")
        openLiveFromHome()
        var browser = stack().currentItem
        var m = live.screenModel
        var tiles = findChild(live, "categoryGrid")
        verify(tiles.visible)
        for (var round = 0; round < 3; ++round) {
            var news = null
            tryVerify(function() { news = tiles.itemAtIndex(m.categories.rowOf("1")); return news !== null })
            mouseClick(news)
            tryVerify(function() { return browser.browser.categoryChosen }, 3000, "round " + round)
            verify(findChild(live, "channelList").visible)
            verify(!tiles.visible)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return !browser.browser.categoryChosen }, 3000, "round " + round)
            verify(tiles.visible)
            compare(stack().currentItem, browser)
        }

        var field = findChild(browser, "searchField")
        field.forceActiveFocus()
        keyClick("z"); keyClick("q"); keyClick("x")
        var empty = findChild(live, "noContentView")
        tryVerify(function() { return empty.visible }, 3000)
        verify(!tiles.visible)
        verify(!findChild(live, "channelList").visible)
        verify(findChild(empty, "changePlaylistButton").visible)
        keyClick(Qt.Key_Backspace); keyClick(Qt.Key_Backspace); keyClick(Qt.Key_Backspace)
        tryVerify(function() { return tiles.visible && !empty.visible }, 3000)
        keyClick(Qt.Key_Return) // the keys back to the body
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return stack().currentItem.objectName === "homeScreen" && !stack().busy }, 5000)
        tryVerify(function() { return !MyApp.navigator.opening })
    }

    // Catch-up by keys, in a window too low for all eight days: today is brought into view, Left
    // walks back through the days with the day before the chosen one at the top; Tab gives the
    // programme list the keys (and the frame) with nothing selected; Right and Left move the
    // selection with the list following; no key plays.
    function test_catchUpByKeys() {
        win.height = 480
        openLive()
        var m = live.screenModel
        mouseClick(row(m.channels.rowOf("101")))
        tryVerify(function() { return m.selectedChannel.channelId === "101" })
        mouseClick(findChild(live, "catchUpButton"))
        tryVerify(function() { return stack().currentItem.objectName === "catchUpScreen" && !stack().busy }, 5000)
        var screen = stack().currentItem
        var c = screen.screenModel
        tryVerify(function() { return c.loaded }, 5000)
        var days = findChild(screen, "dayList")
        var programs = findChild(screen, "programList")
        compare(c.selectedDay, 6)
        tryVerify(function() { return days.contentY > days.originY && !days.moving }, 2000)
        wait(150)
        verify(days.activeFocus)
        verify(findChild(screen, "dayListFrame").visible)
        verify(!findChild(screen, "programListFrame").visible)

        for (var i = 0; i < 4; ++i) keyClick(Qt.Key_Left)
        compare(c.selectedDay, 2)
        tryVerify(function() { return days.indexAt(10, days.contentY + 1) === 1 }, 2000)
        keyClick(Qt.Key_Left)
        compare(c.selectedDay, 1)
        tryVerify(function() { return days.contentY === days.originY }, 2000)
        keyClick(Qt.Key_Right)
        compare(c.selectedDay, 2)
        tryVerify(function() { return days.indexAt(10, days.contentY + 1) === 1 }, 2000)

        keyClick(Qt.Key_Tab)
        verify(programs.activeFocus)
        verify(findChild(screen, "programListFrame").visible)
        verify(!findChild(screen, "dayListFrame").visible)
        compare(c.selectedProgram, -1)
        keyClick(Qt.Key_Left) // nothing selected: nothing happens
        compare(c.selectedProgram, -1)
        keyClick(Qt.Key_Right)
        compare(c.selectedProgram, 0)
        verify(programs.count > 8, "programmes of the day: " + programs.count)
        for (i = 0; i < 7; ++i) keyClick(Qt.Key_Right)
        compare(c.selectedProgram, 7)
        tryVerify(function() { return programs.indexAt(10, programs.contentY + 1) === 5 }, 3000)
        keyClick(Qt.Key_Left)
        compare(c.selectedProgram, 6)
        tryVerify(function() { return programs.indexAt(10, programs.contentY + 1) === 4 }, 3000)
        keyClick(Qt.Key_Return)
        wait(200)
        verify(c.player === null)
        compare(stack().currentItem, screen)

        keyClick(Qt.Key_Tab)
        verify(days.activeFocus)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return findChild(stack().currentItem, "channelsScreen") === live && !stack().busy }, 5000)
        closeLive()
    }

    function test_mixedFormsPlaylistPlaysAGuardedChannelAndTellsOnceWhatItSkipped() {
        var playlists = MyApp.playListBloc.playlists
        var mixed = null
        for (var i = 0; i < playlists.length; ++i)
            if (playlists[i].url.indexOf("/m3u/real-forms.m3u") > 0) mixed = playlists[i]
        verify(mixed !== null)
        compare(mixed.title, "Lumora Demo (M3U, mixed forms)")
        toastWatch.target = findChild(win, "toastText")
        unplayableToasts = 0
        connectPlaylist(mixed.id)

        openLiveFromHome()
        tryCompare(test, "unplayableToasts", 1, 5000)
        compare(findChild(win, "toastText").text,
                "5 entries of this playlist cannot be played here (2 commands, not streams; "
                + "2 not network addresses; 1 address the player does not open)")
        var m = live.screenModel
        m.selectCategory(m.categories.rowOf("all"))
        // "Guarded Suffix" (entry 3): its server answers 403 without the User-Agent, Referer and
        // Cookie of the address suffix; the address played is the part before "|".
        var guarded = m.channels.rowOf("3")
        mouseClick(row(guarded))
        compare(m.selectedChannelRow, guarded)
        verify(m.playUrl.indexOf("/m3u/guarded/201.ts") > 0 && m.playUrl.indexOf("|") < 0, m.playUrl)
        positionAdvances(m)
        compare(m.player.errorText, "")
        // The DRM-marked entry is listed and says why it does not play.
        mouseClick(row(m.channels.rowOf("13")))
        tryCompare(m.player, "errorText", "This channel is protected and cannot be played", 5000)
        // The preview shows the reason under its no-signal picture, not the picture alone.
        var reason = findChild(findChild(live, "preview"), "failureReason")
        tryVerify(function() { return reason.visible }, 5000, "the reason is shown")
        compare(reason.text, "This channel is protected and cannot be played")
        closeLive()

        // Told once per load: the browser opened again says nothing more.
        openLiveFromHome()
        wait(1500)
        compare(unplayableToasts, 1)
        closeLive()
    }
}
