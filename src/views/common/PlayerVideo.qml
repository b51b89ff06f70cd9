import QtQuick
import QtQuick.Window
import Lumora

// The picture of a player on black, the subtitle text in the program's style, and a controls
// layer made from `controls` (given this view as `video`). Its full-screen toggle puts the
// window into full screen and shows the same picture on a page over the whole window with a
// controls layer of its own; the stream goes on untouched.
Item {
    id: root
    property MediaPlayer player: null
    property Component controls: null
    property bool subtitleEnabled: true
    property real subtitleSize: 20
    property color subtitleColor: "white"
    property color subtitleBackground: Qt.rgba(0, 0, 0, 0.38)
    // Set on the page that full screen shows; `owner` is the view that opened it.
    property bool isFullScreenPage: false
    property PlayerVideo owner: null
    property Item fullScreenPage: null
    property bool restoreMaximized: false
    // Made from the component itself (createObject or incubateObject), which builds it in the
    // document that declared it, so a screen's bound component works here (a Loader would build
    // it in this file's context). A view inside a screen makes its bar over a few frames (a
    // control bar is about 10 ms of objects); a full-screen page makes it at once, for the keys
    // that follow.
    property Item controlsItem: null
    property var controlsIncubator: null
    readonly property alias videoItem: video

    function toggleFullScreen() {
        if (isFullScreenPage) {
            if (owner) owner.leaveFullScreen()
            return
        }
        if (fullScreenPage) { leaveFullScreen(); return }
        var w = root.Window.window
        if (!w) return
        restoreMaximized = w.visibility === Window.Maximized
        // This file's own type, made at run time (a type may not contain itself).
        var page = Qt.createComponent(Qt.resolvedUrl("PlayerVideo.qml"))
        fullScreenPage = page.createObject(w.contentItem, {
            objectName: "fullScreenPage", isFullScreenPage: true, owner: root, z: 10000,
            player: root.player, controls: root.controls,
            subtitleEnabled: root.subtitleEnabled, subtitleSize: root.subtitleSize,
            subtitleColor: root.subtitleColor, subtitleBackground: root.subtitleBackground })
        fullScreenPage.anchors.fill = w.contentItem
        fullScreenPage.coverSiblings()
        // The keys go to the page's own bar (the page is no focus scope of its own).
        if (fullScreenPage.controlsItem) fullScreenPage.controlsItem.forceActiveFocus()
        else fullScreenPage.forceActiveFocus()
        w.showFullScreen()
    }
    function leaveFullScreen() {
        if (!fullScreenPage) return
        const page = fullScreenPage as PlayerVideo
        fullScreenPage = null
        page.uncoverSiblings()
        page.destroy()
        var w = root.Window.window
        if (w && restoreMaximized) w.showMaximized()
        else if (w) w.showNormal()
        if (controlsItem) controlsItem.forceActiveFocus()
    }

    // While the page shows, what it covers is not drawn: each frame of the picture would otherwise
    // redraw the screens under it. They keep their state, focus and views, so leaving is instant.
    property var covered: []
    function coverSiblings() {
        const hidden = []
        const siblings = parent.children
        for (let i = 0; i < siblings.length; ++i) {
            const item = siblings[i]
            if (item === root || item.opacity === 0) continue
            hidden.push({ item: item, opacity: item.opacity })
            item.opacity = 0
        }
        covered = hidden
    }
    function uncoverSiblings() {
        for (let i = 0; i < covered.length; ++i)
            if (covered[i].item) covered[i].item.opacity = covered[i].opacity
        covered = []
    }

    Component.onDestruction: {
        uncoverSiblings()
        leaveFullScreen()
        // A bar still being made would arrive for a view that is gone.
        const pending = controlsIncubator
        controlsIncubator = null
        if (pending) {
            pending.onStatusChanged = function(status) {}
            pending.forceCompletion()
            if (pending.object) pending.object.destroy()
        }
    }
    onPlayerChanged: if (player) player.setBuiltInSubtitlesVisible(false)
    // The controls given when the view is declared arrive before it is complete: made once then,
    // not once for the assignment and again at completion (a whole control bar thrown away).
    property bool completed: false
    Component.onCompleted: {
        if (player) player.setBuiltInSubtitlesVisible(false)
        completed = true
        makeControls()
    }
    onControlsChanged: if (completed) makeControls()
    function makeControls() {
        // One bar at a time: one still being made is finished, then replaced like a made one.
        if (controlsIncubator) controlsIncubator.forceCompletion()
        if (controlsItem) controlsItem.destroy()
        controlsItem = null
        if (!controls) return
        if (isFullScreenPage) {
            showControls(controls.createObject(controlsHost) as Item)
            return
        }
        const incubator = controls.incubateObject(controlsHost)
        if (!incubator) return
        if (incubator.status === Component.Ready) {
            showControls(incubator.object as Item)
            return
        }
        controlsIncubator = incubator
        incubator.onStatusChanged = function(status) {
            if (root.controlsIncubator === incubator) root.controlsIncubator = null
            if (status === Component.Ready) root.showControls(incubator.object as Item)
        }
    }
    function showControls(item: Item) {
        controlsItem = item
        if (!controlsItem) return
        controlsItem.anchors.fill = controlsHost
        controlsItem.focus = true
        if (controlsItem.hasOwnProperty("video")) controlsItem.video = root
    }

    // Black where there is no picture: the view paints its whole area.
    VideoView {
        id: video
        anchors.fill: parent
        player: root.player
    }

    // Subtitles: centred lines, 20 from each edge.
    Rectangle {
        id: subtitleBox
        objectName: "subtitleBox"
        visible: root.subtitleEnabled && subtitleText.text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Above the control bar while it shows, never drawn through it.
        anchors.bottomMargin: {
            const bar = root.controlsItem as PlayerControlBar
            return 20 + (bar && bar.controlsVisible ? bar.coveredBottom : 0)
        }
        width: subtitleText.width + 16
        height: subtitleText.height + 8
        color: root.subtitleBackground
        radius: 2
        PlainText {
            id: subtitleText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 56)
            text: root.player ? root.player.subtitleText : ""
            color: root.subtitleColor
            font: AppFonts.sized(AppFonts.titleMedium, root.subtitleSize)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }

    FocusScope {
        id: controlsHost
        anchors.fill: parent
        focus: true
    }
}
