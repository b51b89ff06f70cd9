import QtQuick

// Every text the app shows: titles, names, descriptions and messages come from servers and
// playlists, and as rich text an <img> in a title would be fetched from any host and <a> or
// <font> would restyle a screen. scripts/lint-qml refuses a Text that does not say its format.
Text {
    textFormat: Text.PlainText
}
