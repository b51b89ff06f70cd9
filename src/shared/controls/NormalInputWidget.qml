import QtQuick
import QtQuick.Controls

// A labelled one-line text field; its border turns red when not valid. A secret field shows dots;
// a revealable one also has an eye button that shows the text in clear until pressed again.
Column {
    id: root
    property alias text: field.text
    property string label
    property string hint
    property bool valid: true
    property bool secret: false
    property bool revealable: false
    property bool revealed: false
    property alias input: field
    readonly property alias revealButton: eye
    signal changed(string text)
    // Enter in the field: the form decides where the keyboard goes next.
    signal entered()

    spacing: 6
    PlainText {
        text: root.label
        color: "white"
        font: AppFonts.bodyLarge
        visible: root.label !== ""
    }
    TextField {
        id: field
        width: root.width
        height: 40
        color: "white"
        font: AppFonts.bodyLarge
        placeholderText: root.hint
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.54)
        echoMode: root.secret && !root.revealed ? TextInput.Password : TextInput.Normal
        leftPadding: 10
        rightPadding: eye.visible ? eye.width + 8 : 10
        background: Rectangle {
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.38)
            border.width: 1
            border.color: root.valid ? "transparent" : "red"
            // The keyboard's frame sits just outside, so a red field still shows it has the keys.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 8
                visible: field.activeFocus
                color: "transparent"
                border.width: 2
                border.color: "white"
            }
        }
        onTextEdited: root.changed(text)
        onAccepted: {
            focus = false
            root.entered()
        }

        Item {
            id: eye
            objectName: "revealButton"
            visible: root.revealable
            activeFocusOnTab: visible
            width: 34
            height: 34
            anchors.right: parent.right
            anchors.rightMargin: 3
            anchors.verticalCenter: parent.verticalCenter
            Keys.onReturnPressed: root.revealed = !root.revealed
            Keys.onEnterPressed: root.revealed = !root.revealed
            Keys.onSpacePressed: root.revealed = !root.revealed
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: eyeMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
                border.width: eye.activeFocus ? 2 : 0
                border.color: "white"
            }
            Image {
                anchors.centerIn: parent
                width: 22
                height: 22
                source: AppColors.images + "eye.png"
                fillMode: Image.PreserveAspectFit
                // Dimmed while the text is hidden.
                opacity: root.revealed ? 1 : 0.5
            }
            MouseArea {
                id: eyeMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.revealed = !root.revealed
            }
        }
    }
}
