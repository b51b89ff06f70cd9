import QtQuick
import Lumora

// The two marks on a card's top corners: watched (eye, left) and favourite (star, right).
Item {
    id: root
    property bool watched: false
    property bool liked: false
    implicitHeight: 20

    Image {
        objectName: "watchedMark"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
        width: 20
        height: 20
        visible: root.watched
        // Most cards show no mark: no picture is asked for them.
        source: root.watched ? AppColors.images + "eye.png" : ""
        fillMode: Image.PreserveAspectFit
    }
    Image {
        objectName: "likedMark"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        width: 20
        height: 20
        visible: root.liked
        source: root.liked ? AppColors.images + "star.png" : ""
        fillMode: Image.PreserveAspectFit
    }
}
