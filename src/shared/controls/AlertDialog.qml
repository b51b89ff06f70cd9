import QtQuick
import QtQuick.Controls

// A titled dialog: a 55-high title bar with a white bottom line, a 10-pixel gap, then the
// content inset by the given margins.
DialogBox {
    id: root
    property string title
    property bool titleLine: true
    property int titleAlignment: Text.AlignLeft
    property font titleStyle: AppFonts.sized(AppFonts.titleMedium, 18)
    property var contentInset: ({ left: 15, top: 30, right: 15, bottom: 20 })
    property Component body
    property var bodyProperties: ({})
    readonly property Item bodyItem: loader.item as Item

    contentItem: Item {
        Item {
            id: bar
            width: parent.width
            height: 55
            PlainText {
                anchors.fill: parent
                anchors.leftMargin: 15
                anchors.rightMargin: 15
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: root.titleAlignment
                text: root.title
                color: "white"
                font: root.titleStyle
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1.5
                color: root.titleLine ? "white" : "transparent"
            }
        }
        Loader {
            id: loader
            anchors.top: bar.bottom
            anchors.topMargin: 10 + root.contentInset.top
            anchors.left: parent.left
            anchors.leftMargin: root.contentInset.left
            anchors.right: parent.right
            anchors.rightMargin: root.contentInset.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.contentInset.bottom
            sourceComponent: root.body
            focus: true
            onLoaded: {
                for (var k in root.bodyProperties)
                    item[k] = root.bodyProperties[k]
                if (item.hasOwnProperty("dialog"))
                    item.dialog = root
            }
        }
    }
}
