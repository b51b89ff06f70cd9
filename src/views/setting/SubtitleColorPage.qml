import QtQuick
import Lumora

// The colour picker of the subtitle page, in a dialog of its own: every pick goes back to the
// page at once.
Flickable {
    id: pickerView
    objectName: "colorPickerView"
    property bool background: false
    property color color: "white"
    property SubtitlePage page: null
    contentHeight: picker.height
    clip: true
    ColorPicker {
        id: picker
        color: pickerView.color
        onPicked: (c) => { if (pickerView.page) pickerView.page.colorPicked(pickerView.background, c) }
    }
}
