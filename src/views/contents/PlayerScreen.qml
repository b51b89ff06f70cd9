pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// Plays one movie or episode in the whole window with the control bar over it; steps within the
// category or the selected season, offers to resume, and records how far the user got when
// leaving or stepping.
FocusScope {
    id: root
    objectName: "playerScreen"
    // What plays first: a movie or an episode.
    property contentRef content
    property episodRef episod
    property bool episodesShown: false
    readonly property alias screenModel: playback
    readonly property alias video: video

    // Leaving the screen: the navigator pops it; a host without one gets the signal alone.
    signal backRequested()
    function close() {
        root.backRequested()
        MyApp.navigator.back()
    }

    PlayerScreenModel {
        id: playback
        content: root.content
        episod: root.episod
        onResumeQuestionRequested: {
            const question = Dialogs.confirm("Resume", "Resume playback from last position?",
                                             function() { playback.acceptResume() })
            // NO, Escape or a click outside: the item plays from where it stands.
            if (question) question.closed.connect(function() { playback.resumeQuestionClosed() })
            else playback.resumeQuestionClosed()
        }
        onCloseRequested: root.close()
    }

    PlayerVideo {
        id: video
        anchors.fill: parent
        focus: !root.episodesShown
        player: playback.player
        subtitleEnabled: playback.subtitleStyle.enabled
        subtitleSize: playback.subtitleStyle.size
        subtitleColor: playback.subtitleStyle.color
        subtitleBackground: playback.subtitleStyle.background
        controls: Component {
            PlayerControlBar {
                player: playback.player
                contentType: playback.contentType
                title: playback.title
                artwork: playback.episod.valid ? playback.episod.icon : playback.content.icon
                watchKey: playback.watchKey
                episodesOffered: playback.contentType === ContentsType.Episod
                onBackRequested: playback.back()
                onSkipRequested: (next) => playback.skip(next)
                onEpisodesRequested: root.episodesShown = true
            }
        }
    }

    PlayerEpisodList {
        id: episodList
        objectName: "episodList"
        // Over the full-screen page while there is one, so it is seen and takes the keys there.
        parent: video.fullScreenPage ? video.fullScreenPage : root
        z: 1
        visible: root.episodesShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Util.largeWindow ? 260 : 240
        episodes: playback.episodes
        selectedIndex: playback.selectedEpisodIndex
        onChosen: (index) => { root.episodesShown = false; playback.skip(true, index) }
        onDismissed: root.episodesShown = false
    }
    onEpisodesShownChanged: {
        if (episodesShown) { episodList.open(); return }
        const shown = video.fullScreenPage ? video.fullScreenPage : video
        if (shown.controlsItem) shown.controlsItem.forceActiveFocus()
    }
}
