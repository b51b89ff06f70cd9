import QtQuick
import Lumora

// One row of results under its title; shown only while it has results. Keeps the highlighted
// card in view.
Column {
    id: root
    property string title
    property real rowHeight: 270
    property int highlightedIndex: -1
    property alias model: cards.model
    property alias delegate: cards.delegate
    readonly property alias cards: cards

    visible: cards.count > 0
    spacing: 4

    PlainText {
        x: 20
        text: root.title
        color: "white"
        font: AppFonts.sized(AppFonts.titleMedium, 20)
    }
    ListView {
        id: cards
        x: 10
        width: root.width - 20
        height: root.rowHeight
        orientation: ListView.Horizontal
        clip: true
        boundsBehavior: Flickable.StopAtBounds
    }
    onHighlightedIndexChanged: {
        if (root.highlightedIndex >= 0)
            cards.positionViewAtIndex(root.highlightedIndex, ListView.Contain)
    }
}
