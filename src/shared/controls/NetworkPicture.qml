import QtQuick

// A picture from an IPTV server (poster, backdrop, logo), loaded in the background through the
// picture cache; the fallback shows while it loads, when it fails and when there is none.
// Server addresses are outside input: only http(s) and the app's own qrc: pictures are loaded,
// never a local file (a file: address could name a secret or a pipe that blocks the reader).
Item {
    id: root
    property url source
    readonly property bool sourceAllowed: /^(https?|qrc):/.test(String(root.source))
    property url fallback: AppColors.images + "default_bg.png"
    // Width of the fallback picture; it fills the item when 0.
    property real fallbackWidth: 0
    property int fillMode: Image.PreserveAspectCrop
    readonly property bool ready: picture.status === Image.Ready
    readonly property bool showsFallback: !ready
    readonly property int status: picture.status

    Image {
        objectName: "fallbackPicture"
        anchors.centerIn: parent
        width: root.fallbackWidth > 0 ? root.fallbackWidth : parent.width
        height: root.fallbackWidth > 0 ? implicitHeight * width / Math.max(1, implicitWidth) : parent.height
        visible: root.showsFallback
        // Both pictures are asked for once their size is known: a picture decoded at a passing
        // size is decoded again. A fallback already decoded at this size shows at once; one that
        // is not is decoded off this thread (a few milliseconds for each card size otherwise).
        source: width > 0 ? root.fallback : ""
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        // One decoded copy per card size, drawn unscaled (the same reason as the picture's).
        sourceSize.width: width
    }
    Image {
        id: picture
        objectName: "networkPicture"
        anchors.fill: parent
        visible: !root.showsFallback
        source: root.width > 0 && root.height > 0 && root.sourceAllowed ? root.source : ""
        fillMode: root.fillMode
        asynchronous: true
        // Decoded at the size shown, so a long scroll does not hold full-size pictures.
        sourceSize.width: root.width
        sourceSize.height: root.height
        clip: true
    }
}
