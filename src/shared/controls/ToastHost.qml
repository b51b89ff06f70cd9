import QtQuick

// Floating messages, one at a time for a second each; later ones wait their turn. A sentence
// longer than a few words stays as long as it takes to read (about 60 ms a character, 8 s at
// most): a reason told in one second is not told.
Item {
    id: root
    anchors.fill: parent
    property var queue: []
    property var current: null

    function push(message, bottomMargin, width) {
        queue.push({ message: message, bottomMargin: bottomMargin, width: width })
        if (!current) next()
    }
    function next() {
        current = queue.length > 0 ? queue.shift() : null
        if (current) {
            timer.interval = current.message.length > 40 ? Math.min(8000, current.message.length * 60)
                                                         : 1000
            timer.restart()
        }
    }

    Rectangle {
        objectName: "toast"
        visible: root.current !== null
        width: root.current ? root.current.width : 300
        height: label.implicitHeight + 24
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.87 * 0.30)
        x: (root.width - width) / 2
        y: root.height - height - (root.current && root.current.bottomMargin >= 0
                                   ? root.current.bottomMargin : root.height / 2 - 30)
        PlainText {
            id: label
            objectName: "toastText"
            anchors.centerIn: parent
            width: parent.width - 30
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.current ? root.current.message : ""
            color: "white"
            font: AppFonts.bodyMedium
        }
    }
    Timer {
        id: timer
        interval: 1000
        onTriggered: root.next()
    }
}
