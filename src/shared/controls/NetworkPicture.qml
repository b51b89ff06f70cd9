import QtQuick

// A picture from an IPTV server (poster, backdrop, logo), loaded in the background through the
// picture cache; the fallback shows while it loads, when it fails and when there is none.
Item {
    id: root
    property url source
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
        source: root.fallback
        fillMode: Image.PreserveAspectFit
        asynchronous: false
    }
    Image {
        id: picture
        objectName: "networkPicture"
        anchors.fill: parent
        visible: !root.showsFallback
        source: root.source
        fillMode: root.fillMode
        asynchronous: true
        // Decoded at the size shown, so a long scroll does not hold full-size pictures.
        sourceSize.width: Math.max(1, root.width)
        sourceSize.height: Math.max(1, root.height)
        clip: true
    }
}
