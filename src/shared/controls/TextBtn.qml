import QtQuick

// A focusable text button 90 wide: amber when selected, a little larger while hovered.
FocusScope {
    id: root
    property string title
    property bool selected: false
    signal pressed()

    implicitWidth: 90
    implicitHeight: 36
    activeFocusOnTab: true
    Keys.onReturnPressed: root.pressed()
    Keys.onEnterPressed: root.pressed()

    PlainText {
        id: label
        anchors.centerIn: parent
        text: root.title
        color: root.selected ? AppColors.amber : "white"
        font: AppFonts.sized(AppFonts.titleMedium, (mouse.containsMouse || root.activeFocus) ? 20 : 18)
    }
    // The keyboard focus is underlined, so it shows apart from a hover.
    Rectangle {
        objectName: "focusLine"
        visible: root.activeFocus
        anchors.top: label.bottom
        anchors.horizontalCenter: label.horizontalCenter
        width: label.width
        height: 2
        color: label.color
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }
}
