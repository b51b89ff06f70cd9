import QtQuick
import Lumora

// A movie or series result: the poster across the card's width and the title under it. The
// highlighted card is lifted to the middle of its row.
Item {
    id: root
    property string title
    property string icon
    property bool highlighted: false
    property real cardWidth: 180
    readonly property bool large: Util.largeWindow
    signal chosen()
    signal hovered()

    width: root.cardWidth + 10

    Column {
        objectName: "card"
        width: root.cardWidth
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.highlighted ? (root.height - height) / 2 - 10 : root.height - height - 10

        Rectangle {
            width: parent.width
            height: root.large ? 200 : 180
            color: Qt.rgba(0.08, 0.08, 0.1, 0.95)
            border.width: root.highlighted ? 2 : 0
            border.color: AppColors.amber
            NetworkPicture {
                anchors.fill: parent
                anchors.margins: root.highlighted ? 2 : 0
                source: root.icon
                fallback: AppColors.images + "default_bg.png"
                fallbackWidth: 120
            }
        }
        PlainText {
            width: parent.width
            height: root.large ? 60 : 50
            text: root.title
            color: root.highlighted ? AppColors.amber : "white"
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: root.large ? AppFonts.cardTitleLarge : AppFonts.cardTitle
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: root.hovered()
        onClicked: root.chosen()
    }
}
