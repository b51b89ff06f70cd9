import QtQuick
import Lumora

// One category as a row of the category list or a tile of the category grid: its label, how
// many items it holds, a translucent fill that brightens under the pointer and an amber frame
// when selected; `focused` adds the keyboard's white frame.
Item {
    id: root
    property string label
    property int itemCount: 0
    property int contentType: ContentsType.Movie
    property bool selected: false
    property bool focused: false
    property bool gridLayout: false
    property bool hovered: false
    signal chosen()

    readonly property string kindWord: {
        if (root.contentType === ContentsType.Series)
            return Util.getText("series", "Series").toLowerCase()
        if (root.contentType === ContentsType.Channel)
            return Util.getText("channels", "Channels").toLowerCase()
        return Util.getText("movies", "Movies").toLowerCase()
    }

    implicitHeight: root.gridLayout ? 80 : (root.hovered ? 60 : 55)

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: root.gridLayout ? 10 : 4
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.24 : 0.10)
        border.width: root.selected || root.focused ? (root.focused ? 2 : 1) : 0
        border.color: root.focused ? "white" : AppColors.amber
    }

    // List row: label at the left, count at the right end.
    Item {
        visible: !root.gridLayout
        anchors.fill: parent
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        PlainText {
            anchors.left: parent.left
            anchors.right: countText.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.selected ? AppColors.amber : "white"
            elide: Text.ElideRight
            maximumLineCount: 1
            font: root.hovered ? AppFonts.categoryNameHovered : AppFonts.categoryName
        }
        PlainText {
            id: countText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.itemCount
            color: "white"
            font: AppFonts.categoryCount
        }
    }

    // Grid tile: label with the connection mark, a divider, then "25 movies".
    Column {
        visible: root.gridLayout
        anchors.centerIn: parent
        width: parent.width - 24
        spacing: 4
        Row {
            spacing: 6
            width: parent.width
            PlainText {
                width: Math.min(implicitWidth, parent.width - 20)
                text: root.label
                color: root.selected ? AppColors.amber : "white"
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppFonts.categoryName
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: AppColors.images + "connection.png"
                height: 13
                fillMode: Image.PreserveAspectFit
            }
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.4) }
        PlainText {
            text: root.itemCount + " " + root.kindWord
            color: "white"
            font: AppFonts.categoryTileCount
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: root.hovered = true
        onExited: root.hovered = false
        onClicked: root.chosen()
    }
}
