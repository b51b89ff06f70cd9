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

    Text {
        anchors.centerIn: parent
        text: root.title
        color: root.selected ? AppColors.amber : "white"
        font: AppFonts.sized(AppFonts.titleMedium, (mouse.containsMouse || root.activeFocus) ? 20 : 18)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }
}
