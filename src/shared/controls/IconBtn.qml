import QtQuick
import Qt5Compat.GraphicalEffects

// A focusable picture-and-title button; grows into its hover inset while hovered (its picture
// 5 pixels wider), optional border and white glow. The keyboard focus shows as a white frame,
// never as the hover's growth, so the tile under the mouse and the focused one look different.
// Click or Enter runs the press action.
FocusScope {
    id: root
    property string title
    property string icon
    property real btnWidth: 120
    property real btnHeight: 120
    property real iconWidth: 40
    property font textStyle: AppFonts.bodyMedium
    property bool vertical: true
    property bool hasBorder: false
    property color borderColor: "white"
    property real borderWidth: 1
    property bool glow: false
    property real glowRadius: 10
    property real innerMargin: 8
    property real gap: 8
    property real hoverInset: 5
    property color fillColor: "transparent"
    property real radius: 8
    readonly property bool hovered: mouse.containsMouse
    signal pressed()

    implicitWidth: btnWidth + 2 * hoverInset
    implicitHeight: btnHeight + 2 * hoverInset
    activeFocusOnTab: true

    Keys.onReturnPressed: root.pressed()
    Keys.onEnterPressed: root.pressed()

    RectangularGlow {
        anchors.fill: box
        visible: root.glow
        glowRadius: root.glowRadius
        spread: 0.2
        color: Qt.rgba(1, 1, 1, 0.10)
        cornerRadius: box.radius + glowRadius
    }
    Rectangle {
        id: box
        objectName: "buttonBox"
        anchors.fill: parent
        anchors.margins: root.hovered ? 0 : root.hoverInset
        radius: root.radius
        color: root.fillColor
        border.width: root.hasBorder ? root.borderWidth : 0
        border.color: root.borderColor
        Behavior on anchors.margins { NumberAnimation { duration: 120 } }

        Grid {
            anchors.centerIn: root.vertical ? parent : undefined
            anchors.verticalCenter: root.vertical ? undefined : parent.verticalCenter
            anchors.left: root.vertical ? undefined : parent.left
            anchors.leftMargin: root.innerMargin
            columns: root.vertical ? 1 : 2
            spacing: root.gap
            horizontalItemAlignment: root.vertical ? Grid.AlignHCenter : Grid.AlignLeft
            verticalItemAlignment: Grid.AlignVCenter
            Image {
                source: root.icon !== "" ? AppColors.images + root.icon : ""
                width: root.iconWidth + (root.hovered ? 5 : 0)
                height: width
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            PlainText {
                text: root.title
                color: "white"
                font: root.textStyle
                width: root.vertical ? box.width - 2 * root.innerMargin
                                     : box.width - root.iconWidth - root.gap - 2 * root.innerMargin
                horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
    Rectangle {
        objectName: "focusFrame"
        anchors.fill: box
        anchors.margins: -3
        radius: root.radius + 3
        visible: root.activeFocus
        color: "transparent"
        border.width: 2
        border.color: "white"
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: { root.forceActiveFocus(); root.pressed() }
    }
}
