import QtQuick

// Stands in for a missing poster: the logo on a dark grey fill.
Rectangle {
    color: AppColors.posterFill
    Image {
        anchors.centerIn: parent
        width: parent.width * 0.6
        height: parent.height * 0.6
        source: AppColors.images + "logo.png"
        fillMode: Image.PreserveAspectFit
        mipmap: true
    }
}
