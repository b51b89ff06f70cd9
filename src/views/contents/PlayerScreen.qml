import QtQuick
import QtQuick.Controls
import Lumora

// Plays one movie or episode in the whole window with the control bar over it; steps within the
// category or the selected season, offers to resume, and records how far the user got when
// leaving or stepping.
FocusScope {
    id: root
    property string contentType: "movie" // or "episod"
    property string contentId: ""
    property QtObject contentBloc: typeof MyApp !== "undefined" ? MyApp.contentBloc : null
    property QtObject episodsBloc: typeof MyApp !== "undefined" ? MyApp.episodsBloc : null
    property bool episodesShown: false
    readonly property alias screenModel: playback
    readonly property alias video: video

    function close() {
        if (root.StackView.view) root.StackView.view.pop()
    }

    PlayerScreenModel {
        id: playback
        contentBloc: root.contentBloc
        episodsBloc: root.episodsBloc
        contentType: root.contentType
        contentId: root.contentId
        onResumeQuestionRequested: Dialogs.confirm("Resume", "Resume playback from last position?",
                                                   function() { playback.acceptResume() })
        onCloseRequested: root.close()
    }

    Rectangle { anchors.fill: parent; color: "black" }

    PlayerVideo {
        id: video
        anchors.fill: parent
        focus: !root.episodesShown
        player: playback.player
        subtitleEnabled: playback.subtitleEnabled
        subtitleSize: playback.subtitleSize
        subtitleColor: playback.subtitleColor
        subtitleBackground: playback.subtitleBackground
        controls: Component {
            PlayerControlBar {
                player: playback.player
                contentType: playback.contentType
                title: playback.title
                watchKey: playback.watchKey
                contentBloc: root.contentBloc
                episodsBloc: root.episodsBloc
                back: function() { playback.back() }
                skip: function(next) { playback.skip(next) }
                showEpisodes: playback.contentType === "episod" ? function() { root.episodesShown = true } : null
            }
        }
    }

    PlayerEpisodList {
        id: episodList
        objectName: "episodList"
        visible: root.episodesShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Util.isFullScreen() ? 260 : 240
        episodes: playback.episodes
        selectedIndex: playback.selectedEpisodIndex
        onChosen: (index) => { root.episodesShown = false; playback.skip(true, index) }
        onDismissed: root.episodesShown = false
    }
    onEpisodesShownChanged: {
        if (episodesShown) episodList.open()
        else if (video.controlsItem) video.controlsItem.forceActiveFocus()
    }

    Component.onCompleted: playback.start()
}
