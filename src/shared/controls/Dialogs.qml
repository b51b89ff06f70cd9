pragma Singleton
import QtQuick

// Screens ask for toasts and dialogs here; the one host in the root window renders them.
QtObject {
    // The window's DialogHost, which sets itself here. Untyped: Qt 6.4 refuses (TypeError) to
    // store an object of this module's DialogHost type in a property of a singleton.
    property var host: null

    function toast(message, bottomMargin, width) {
        if (host) host.toast(message, bottomMargin === undefined ? -1 : bottomMargin, width === undefined ? 300 : width)
    }
    function confirm(title, message, yesAction) { if (host) return host.confirm(title, message, yesAction); return null }
    function askPin(unlockAction) { if (host) host.askPin(unlockAction) }
    function alert(content, title, width, height, options) { if (host) return host.alert(content, title, width, height, options || {}); return null }
    function progress(visible) { if (host) host.progress(visible) }
    function closeTop() { if (host) host.closeTop() }
}
