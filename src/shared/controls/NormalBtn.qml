import QtQuick

// A filled rounded button that grows into its hover inset while the mouse is over it.
// Occupies (width + 10) x (height + 10). Off the Tab chain unless a screen puts it there; once
// focused it shows a white frame and Enter or Space presses it.
Item {
    id: root
    property string title
    property string icon
    property real btnWidth: 150
    property real btnHeight: 40
    property real radius: 4
    property color fillColor: AppColors.dialogButton
    property bool expandTitle: false
    property real hoverInset: 3
    property color shadowColor: "transparent"
    property real shadowRadius: 0
    property font textStyle: AppFonts.sized(AppFonts.titleMedium, 15)
    signal tapped()

    implicitWidth: btnWidth + 10
    implicitHeight: btnHeight + 10
    activeFocusOnTab: false
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    Rectangle {
        id: box
        anchors.fill: parent
        anchors.margins: (mouse.containsMouse || root.activeFocus) ? 0 : root.hoverInset
        radius: root.radius
        color: root.fillColor
        border.width: root.activeFocus ? 2 : root.shadowRadius > 0 ? 1 : 0
        border.color: root.activeFocus ? "white" : root.shadowColor
        Behavior on anchors.margins { NumberAnimation { duration: 120 } }

        Row {
            anchors.centerIn: root.expandTitle ? undefined : parent
            anchors.fill: root.expandTitle ? parent : undefined
            anchors.leftMargin: root.expandTitle ? 10 : 0
            spacing: 10
            Image {
                visible: root.icon !== ""
                source: root.icon !== "" ? AppColors.images + root.icon : ""
                height: label.height
                width: visible ? height : 0
                fillMode: Image.PreserveAspectFit
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                id: label
                text: root.title
                color: "white"
                font: root.textStyle
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
