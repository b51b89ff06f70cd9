import QtQuick
import QtQuick.Controls

// The PIN field: at most 4 digits shown as dots. Finishing the edit drops the focus, then
// reports the text.
TextField {
    id: root
    property bool active: true
    property bool valid: true
    signal completed(string pin)

    height: 45
    maximumLength: 4
    inputMethodHints: Qt.ImhDigitsOnly
    echoMode: TextInput.Password
    passwordCharacter: "\u2022"
    horizontalAlignment: TextInput.AlignHCenter
    placeholderText: "****"
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.54)
    color: "white"
    font.pixelSize: 20
    font.letterSpacing: 20
    background: Rectangle {
        radius: 4
        color: root.active ? Qt.rgba(0, 0, 0, 0.54) : Qt.rgba(1, 1, 1, 0.10)
        border.width: 2
        border.color: root.valid ? "white" : "red"
    }
    onAccepted: {
        focus = false
        root.completed(text)
    }
}
