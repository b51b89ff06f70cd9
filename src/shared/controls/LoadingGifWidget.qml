import QtQuick

Item {
    implicitWidth: gif.implicitWidth > 0 ? gif.paintedWidth : 80
    implicitHeight: 80
    AnimatedImage {
        id: gif
        anchors.centerIn: parent
        height: 80
        fillMode: Image.PreserveAspectFit
        source: AppColors.images + "loader.gif"
        playing: visible
    }
}
