import QtQuick
import QtQuick.Controls

// A labelled one-line text field; its border turns red when not valid.
Column {
    id: root
    property alias text: field.text
    property string label
    property string hint
    property bool valid: true
    property alias echoMode: field.echoMode
    property alias input: field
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
        leftPadding: 10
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
    }
}
