import QtQuick
import Lumora
import QtQuick.Controls

// Renders every toast and dialog asked for by the screens (through Dialogs) and by the core
// (through Util's signals).
Item {
    id: root
    anchors.fill: parent
    property var openDialogs: []

    function toast(message, bottomMargin, width) { toasts.push(message, bottomMargin, width) }

    function track(dialog) {
        openDialogs.push(dialog)
        dialog.closed.connect(function() {
            if (!root) return // the window is going away
            var i = root.openDialogs.indexOf(dialog)
            if (i >= 0) root.openDialogs.splice(i, 1)
            dialog.destroy()
        })
        dialog.open()
        return dialog
    }
    function confirm(title, message, yesAction) {
        return track(yesNo.createObject(root, { title: title, message: message, yesAction: yesAction }))
    }
    function askPin(unlockAction) {
        var title = Util.getText("parent_control", "Parent control").replace(/:/g, "").toUpperCase()
        return track(alertComponent.createObject(root, {
            title: title, width: 400, height: 300, body: pinBody,
            bodyProperties: { unlockAction: unlockAction } }))
    }
    function alert(content, title, width, height, options) {
        var props = { title: title, width: width, height: height, body: content }
        for (var k in options) props[k] = options[k]
        return track(alertComponent.createObject(root, props))
    }
    function progress(visible) {
        if (visible) progressDialog.open(); else progressDialog.close()
    }
    function closeTop() {
        if (progressDialog.opened) { progressDialog.close(); return }
        if (openDialogs.length > 0) openDialogs[openDialogs.length - 1].close()
    }

    Component.onCompleted: Dialogs.host = root

    Connections {
        target: Util
        function onToastRequested(message, bottomMargin, width) { root.toast(message, bottomMargin, width) }
        function onYesNoRequested(requestId, title, message) {
            var d = root.confirm(title, message, function() { Util.resolveRequest(requestId, true) })
            d.closed.connect(function() { Qt.callLater(Util.resolveRequest, requestId, false) })
        }
        function onLockRequested(requestId, title) {
            var d = root.askPin(function() { Util.resolveRequest(requestId, true) })
            d.closed.connect(function() { Qt.callLater(Util.resolveRequest, requestId, false) })
        }
        function onProgressRequested(visible) { root.progress(visible) }
    }

    Component { id: yesNo; YesNoDialog {} }
    Component { id: alertComponent; AlertDialog {} }
    Component { id: pinBody; PinCodeWidget {} }
    ProgressDialog { id: progressDialog }
    ToastHost { id: toasts; z: 1000 }
}
