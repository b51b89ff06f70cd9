import QtQuick

Item {
    Image {
        anchors.centerIn: parent
        width: 400
        source: AppColors.images + "no_signal.png"
        fillMode: Image.PreserveAspectFit
        mipmap: true
    }
}
