import QtQuick
import QtQuick.Controls
import QtTest
import Lumora
import LumoraTest
import "../support/journey"

// The player as a user meets it on an X display: the real Main.qml, the OpenGL scene graph and
// libmpv drawing through Lumora's own view, driven by keys and the mouse. After each step that
// plays, the display holds one top-level window (Lumora's, never one of mpv's own) and the player
// drew the stand-in's test pattern inside Lumora's player.
// Waits are long (they end as soon as the condition holds): CI draws in software on two cores.
TestCase {
    id: test
    name: "PlayerDisplay"
    when: windowShown

    property var win: null
    Journey { id: journey; testCase: test }

    function stack() { return findChild(win.contentItem, "screenStack") }
    function current() { return stack().currentItem }
    function waitFor(name) {
        tryVerify(function() { return current() && current().objectName === name
                               && !MyApp.navigator.opening && !stack().busy }, 20000, name)
        return current()
    }
    function initTestCase() { win = journey.openActive() }
    function cleanupTestCase() { journey.close() }
    // The next journey starts where a user starts: on the Live tile, with the history and the
    // selection the file started with.
    function cleanup() { journey.restore() }

    // One window on the display, and a picture drawn inside the player's view.
    function verifyPictureInsideLumora(player, what) {
        var p = player.screenModel.player
        tryVerify(function() { return p.playing && p.position > 0.4 }, 30000, what + ": plays")
        // mpv's own window, when it opens one, shows within a moment of the first picture.
        var windows = DisplayProbe.topLevelWindows()
        for (var i = 0; i < 10 && windows.length === 1; ++i) {
            wait(100)
            windows = DisplayProbe.topLevelWindows()
        }
        compare(JSON.stringify(windows), JSON.stringify(["Lumora"]), what + ": the top-level windows")
        tryVerify(function() { return DisplayProbe.colourCount(player.video) > 20 }, 20000,
                  what + ": the test pattern drawn inside Lumora's player")
    }
    function visibleButton(name) {
        var b = null
        tryVerify(function() { b = findChild(win, name); return b !== null && b.visible }, 20000, name)
        return b
    }
    function stopByKeys(what) {
        keyClick(Qt.Key_Escape)
        var yes = null
        tryVerify(function() { yes = findChild(win, "yesButton"); return yes !== null && yes.visible }, 20000,
                  (what || "") + ": Escape asks the stop question (keys on " + win.activeFocusItem + ")")
        tryVerify(function() { return findChild(win, "noButton").activeFocus }, 20000, "NO has the keys")
        keyClick(Qt.Key_Left)
        verify(yes.activeFocus)
        keyClick(Qt.Key_Return)
    }
    function stopByMouse(player) {
        // The pointer shows the bar; its back button asks the question.
        mouseMove(player, player.width / 2, player.height / 2)
        mouseMove(player, player.width / 2 + 5, player.height / 2 + 5)
        var back = null
        tryVerify(function() { back = findChild(player, "barBackButton"); return back && back.visible }, 20000, "back button")
        mouseClick(back)
        mouseClick(visibleButton("yesButton"))
    }
    function openMovieBrowser() {
        var home = waitFor("homeScreen")
        verify(findChild(home, "liveTile").activeFocus || findChild(home, "moviesTile").activeFocus)
        if (findChild(home, "liveTile").activeFocus) keyClick(Qt.Key_Right)
        verify(findChild(home, "moviesTile").activeFocus)
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var grid = findChild(browser, "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 }, 20000)
        return grid
    }

    // The keys on the cards, then the highlight moved by Left and Right onto this title: the grid
    // keeps the card highlighted on the last visit, so no journey counts on where it starts.
    function highlightByKeys(grid, title) {
        keyClick(Qt.Key_Tab)
        for (var i = 0; i < 20 && grid.screenModel.highlightedIndex > 0; ++i)
            keyClick(Qt.Key_Left)
        for (var j = 0; j < 20; ++j) {
            if (grid.screenModel.cards.recordAt(grid.screenModel.highlightedIndex).title === title)
                return
            keyClick(Qt.Key_Right)
        }
        fail("no card titled " + title)
    }

    // Fifteen openings of a film from its detail screen, alternately by keys and by the mouse,
    // each one playing inside Lumora, answering Space, and leaving through the stop question.
    function test_movieOpensInsideLumoraEveryTime() {
        var grid = openMovieBrowser()
        highlightByKeys(grid, "The Signal")
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 20000)
        for (var round = 0; round < 15; ++round) {
            var byKeys = round % 2 === 0
            var what = "opening " + (round + 1) + (byKeys ? " by keys" : " by mouse")
            if (byKeys) {
                tryVerify(function() { return findChild(detail, "watchButton").activeFocus }, 20000, what + ": Watch Now has the keys")
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(findChild(detail, "watchButton"))
            }
            var player = waitFor("playerScreen")
            verifyPictureInsideLumora(player, what)
            var p = player.screenModel.player
            // The keys are on the player from the first moment.
            keyClick(Qt.Key_Space)
            tryVerify(function() { return !p.playing }, 20000, what + ": Space pauses")
            keyClick(Qt.Key_Space)
            tryVerify(function() { return p.playing }, 20000, what + ": Space plays again")
            if (round === 0) {
                keyClick(Qt.Key_Escape)
                visibleButton("yesButton")
                wait(300)
                DisplayProbe.saveShot(player, "movie-stop-question")
                keyClick(Qt.Key_Escape)
                tryVerify(function() { return findChild(win, "yesButton") === null || !findChild(win, "yesButton").visible }, 20000)
            }
            if (byKeys) stopByKeys(what)
            else stopByMouse(player)
            detail = waitFor("contentDetailScreen")
            compare(DisplayProbe.topLevelWindows().length, 1)
        }
    }

    function openSeasons() {
        var home = waitFor("homeScreen")
        tryVerify(function() { return findChild(home, "liveTile").activeFocus }, 20000)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        verify(findChild(home, "seriesTile").activeFocus)
        keyClick(Qt.Key_Return)
        var grid = findChild(waitFor("contentsScreen"), "contentScreen")
        tryVerify(function() { return grid.screenModel.cards.count > 0 }, 20000)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 20000)
        keyClick(Qt.Key_Return)
        var seasons = waitFor("seriesSeasonScreen")
        tryVerify(function() { return seasons.screenModel.episods.count > 1 }, 20000)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Right)
        tryCompare(seasons.screenModel, "selectedEpisodIndex", 0, 20000)
        return seasons
    }

    // Fifteen openings of an episode, alternately by keys and by the mouse; in full screen the
    // episode strip shows over the picture, takes the keys and steps to the chosen episode.
    function test_episodeOpensInsideLumoraEveryTime() {
        var seasons = openSeasons()
        var list = findChild(seasons, "episodList")
        for (var round = 0; round < 15; ++round) {
            var byKeys = round % 2 === 0
            var what = "episode opening " + (round + 1) + (byKeys ? " by keys" : " by mouse")
            if (byKeys) {
                keyClick(Qt.Key_Return)
            } else {
                var row = list.itemAtIndex(0)
                verify(row !== null, what + ": first episode row")
                mouseClick(row)
            }
            var player = waitFor("playerScreen")
            verifyPictureInsideLumora(player, what)
            if (round === 1) {
                // Full screen by the bar's button, then the episode strip by its button.
                mouseMove(player, 300, 300)
                mouseMove(player, 305, 305)
                mouseClick(visibleButton("fullScreenButton"))
                tryVerify(function() { return player.video.fullScreenPage !== null }, 20000)
                var page = player.video.fullScreenPage
                tryVerify(function() { return page.controlsItem !== null }, 20000)
                mouseMove(page, 300, 300)
                mouseMove(page, 305, 305)
                var button = null
                tryVerify(function() { button = findChild(page, "episodesButton"); return button && button.visible }, 20000)
                mouseClick(button)
                var strip = findChild(player, "episodList")
                tryVerify(function() { return strip.visible && strip.activeFocus }, 20000, "the strip shows over full screen with the keys")
                compare(strip.parent, page)
                wait(300)
                DisplayProbe.saveShot(page, "episode-strip-full-screen")
                var first = player.screenModel.episod.episodId
                keyClick(Qt.Key_Right)
                keyClick(Qt.Key_Return)
                tryVerify(function() { return !strip.visible && player.screenModel.episod.episodId !== first }, 20000, "Enter chose the next episode")
                verifyPictureInsideLumora(player, what + " after choosing from the strip")
                // The keys are back on the full-screen bar: Escape asks the stop question.
                keyClick(Qt.Key_Escape)
                visibleButton("yesButton")
                keyClick(Qt.Key_Escape)
                tryVerify(function() { return !findChild(win, "yesButton") || !findChild(win, "yesButton").visible }, 20000)
                mouseMove(page, 300, 300)
                mouseMove(page, 305, 305)
                mouseClick(visibleButton("leaveFullScreen"))
                tryVerify(function() { return player.video.fullScreenPage === null }, 20000)
            }
            if (round === 2) {
                // Leaving the player from full screen, by its stop question.
                mouseMove(player, 300, 300)
                mouseMove(player, 305, 305)
                mouseClick(visibleButton("fullScreenButton"))
                tryVerify(function() { return player.video.fullScreenPage !== null
                                       && player.video.fullScreenPage.controlsItem !== null }, 20000)
            }
            if (byKeys) stopByKeys(what)
            else stopByMouse(player)
            seasons = waitFor("seriesSeasonScreen")
            tryVerify(function() { return !findChild(win.contentItem, "fullScreenPage") }, 20000,
                      what + ": no full-screen page left")
            list = findChild(seasons, "episodList")
            compare(DisplayProbe.topLevelWindows().length, 1)
            // Back on the first episode for the next round.
            if (seasons.screenModel.selectedEpisodIndex !== 0) {
                keyClick(Qt.Key_Left)
                tryCompare(seasons.screenModel, "selectedEpisodIndex", 0, 20000)
            }
        }
    }

    // The keys a user tried on one film in a row (the app used to vanish after them), the audio
    // chooser, and subtitles lifted above the shown controls.
    function test_keysChooserAndSubtitlesOnAFilm() {
        var grid = openMovieBrowser()
        highlightByKeys(grid, "Harbour of Glass")
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 20000)
        keyClick(Qt.Key_Return)
        var player = waitFor("playerScreen")
        verifyPictureInsideLumora(player, "Harbour of Glass")
        var p = player.screenModel.player
        var keys = [Qt.Key_Space, Qt.Key_Right, Qt.Key_Right, Qt.Key_Space]
        for (var i = 0; i < keys.length; ++i) { keyClick(keys[i]); wait(200) }
        tryVerify(function() { return p.playing && p.position > 20 }, 20000, "played on after two jumps")
        // The audio chooser, by the mouse, over the playing picture.
        mouseMove(player, 300, 300)
        mouseMove(player, 305, 305)
        mouseClick(visibleButton("audioButton"))
        var ok = null
        tryVerify(function() { ok = findChild(win, "choiceList"); return ok !== null && ok.visible }, 20000, "audio chooser")
        wait(300)
        DisplayProbe.saveShot(player, "movie-audio-chooser")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !findChild(win, "choiceList") || !findChild(win, "choiceList").visible }, 20000)
        // Subtitles sit above the controls while they show.
        mouseMove(player, 300, 300)
        mouseMove(player, 305, 305)
        var panel = visibleButton("bottomPanel")
        var box = null
        tryVerify(function() { box = findChild(player.video, "subtitleBox"); return box && box.visible }, 20000, "a subtitle shows")
        var boxBottom = box.mapToItem(player, 0, box.height).y
        var panelTop = panel.mapToItem(player, 0, 0).y
        verify(boxBottom <= panelTop, "subtitle bottom " + boxBottom + " above the panel top " + panelTop)
        keyClick(Qt.Key_Escape)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Return)
        waitFor("contentDetailScreen")
        compare(DisplayProbe.topLevelWindows().length, 1)
    }

    // A film with a saved place: the question comes first, with a visible focus and the keys on
    // it, while the film waits at its first picture; YES by keys goes to the place.
    function test_resumeQuestionBeforeTheFilmPlays() {
        var grid = openMovieBrowser()
        // A film no other journey of this file plays, so it has no place saved yet.
        highlightByKeys(grid, "Northern Lights Express")
        keyClick(Qt.Key_Return)
        var detail = waitFor("contentDetailScreen")
        tryVerify(function() { return !detail.screenModel.loading }, 20000)
        // Watched to the middle, then left: the place is kept.
        keyClick(Qt.Key_Return)
        var player = waitFor("playerScreen")
        var first = player.screenModel.player
        tryVerify(function() { return first.playing && first.duration > 0 }, 30000)
        first.seekSeconds(first.duration / 2)
        tryVerify(function() { return first.position >= first.duration / 2 - 1 && first.playing }, 20000)
        stopByKeys("leaving half way")
        detail = waitFor("contentDetailScreen")
        tryVerify(function() { return detail.content.progress > 0.4 }, 20000)
        keyClick(Qt.Key_Return)
        player = waitFor("playerScreen")
        var p = player.screenModel.player
        var no = visibleButton("noButton")
        tryVerify(function() { return no.activeFocus }, 20000, "NO has the keys")
        wait(1000)
        verify(!p.playing, "the film waits for the answer")
        verify(p.position < 0.5)
        keyClick(Qt.Key_Left)
        verify(findChild(win, "yesButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return p.playing && p.position >= p.duration / 2 - 1 }, 20000, "resumed at the place")
        verifyPictureInsideLumora(player, "resumed film")
        stopByKeys()
        waitFor("contentDetailScreen")
    }

    // The live preview draws inside the live screen; full screen and back by the mouse and
    // Escape, with one window throughout.
    function test_livePreviewAndFullScreen() {
        var home = waitFor("homeScreen")
        tryVerify(function() { return findChild(home, "liveTile").activeFocus }, 20000)
        keyClick(Qt.Key_Return)
        var browser = waitFor("contentsScreen")
        var live = null
        tryVerify(function() { live = findChild(browser, "channelsScreen"); return live !== null }, 20000)
        var m = live.screenModel
        tryVerify(function() { return m.player.playing && m.player.position > 0.4 }, 30000, "the preview plays")
        var preview = findChild(live, "preview")
        tryVerify(function() { return DisplayProbe.colourCount(preview) > 20 }, 20000, "the preview drew the picture")
        compare(DisplayProbe.topLevelWindows().length, 1)
        // The preview never shows its bar, whose seek bar then holds still while the stream
        // plays on; the full-screen page's bar shows, and its seek bar follows the player.
        var previewSeekBar = null
        tryVerify(function() { previewSeekBar = findChild(preview, "seekBar"); return previewSeekBar !== null }, 20000)
        verify(!previewSeekBar.visible)
        var held = previewSeekBar.shownPosition
        var from = m.player.position
        tryVerify(function() { return m.player.position > from + 1 }, 20000, "the preview plays on")
        compare(previewSeekBar.shownPosition, held, "the hidden seek bar held still")
        mouseClick(preview)
        tryVerify(function() { return preview.fullScreenPage !== null && preview.fullScreenPage.controlsItem !== null }, 20000)
        tryVerify(function() { return DisplayProbe.colourCount(preview.fullScreenPage) > 20 }, 20000, "full screen drew the picture")
        var seekBar = findChild(preview.fullScreenPage, "seekBar")
        tryVerify(function() { return seekBar.visible }, 20000, "the full-screen bar shows its seek bar")
        tryVerify(function() { return seekBar.shownPosition > from + 1
                               && Math.abs(seekBar.shownPosition - m.player.position) < 1 }, 20000,
                  "the shown seek bar follows the player")
        compare(DisplayProbe.topLevelWindows().length, 1)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return preview.fullScreenPage === null }, 20000, "Escape leaves live full screen")
        compare(current().objectName, "contentsScreen")
        verify(m.player.playing)
    }
}
