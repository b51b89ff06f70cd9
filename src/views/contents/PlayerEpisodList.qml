pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The episodes of the selected season over the bottom of the picture: arrows move the
// highlight, Enter or a click chooses, Escape or the arrow-down button closes.
FocusScope {
    id: root
    property var episodes: []
    property int selectedIndex: -1
    property int highlighted: -1
    readonly property bool large: Util.largeWindow
    signal chosen(int index)
    signal dismissed()

    // Shown: takes the focus, highlights the selected episode and scrolls it into view.
    function open() {
        highlighted = selectedIndex
        list.positionViewAtBeginning()
        forceActiveFocus()
        if (highlighted > 5) scrollTo(highlighted)
    }
    function scrollTo(index) {
        var first = Math.max(0, index - 2)
        var target = first * (tileWidth + list.spacing)
        scroll.to = Math.max(0, Math.min(target, list.contentWidth - list.width))
        scroll.restart()
    }
    readonly property real tileWidth: large ? 200 : 180
    readonly property real tileHeight: large ? 180 : 110

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Escape:
            root.dismissed()
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (root.highlighted >= 0) root.chosen(root.highlighted)
            else root.dismissed()
            break
        case Qt.Key_Right:
            if (root.highlighted < root.episodes.length - 1) root.highlighted++
            if (root.highlighted > 2) root.scrollTo(root.highlighted)
            break
        case Qt.Key_Left:
            if (root.highlighted > 0) root.highlighted--
            if (root.highlighted > 2) root.scrollTo(root.highlighted)
            break
        default:
            return
        }
        event.accepted = true
    }
    onActiveFocusChanged: if (activeFocus && highlighted > 2) scrollTo(highlighted)

    Rectangle { anchors.fill: parent; color: Qt.rgba(0.04, 0.04, 0.04, 0.87) }

    ListView {
        id: list
        objectName: "episodTiles"
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        height: root.tileHeight + 10
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        model: root.episodes
        delegate: PlayerEpisodItem {
            required property int index
            required property var modelData
            width: root.tileWidth
            height: root.tileHeight
            large: root.large
            title: modelData.title
            icon: modelData.icon
            highlighted: index === root.highlighted
            onClicked: { root.highlighted = index; root.chosen(index) }
        }
        NumberAnimation {
            id: scroll
            target: list
            property: "contentX"
            duration: 300
            easing.type: Easing.InOutCubic
        }
    }
    Item {
        anchors.top: list.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 50
        Image {
            objectName: "closeEpisodes"
            anchors.centerIn: parent
            width: 36
            height: 36
            source: AppColors.images + "arrow_down.png"
            fillMode: Image.PreserveAspectFit
            mipmap: true
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.dismissed()
            }
        }
    }
}
