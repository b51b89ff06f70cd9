import QtQuick
import QtQuick.Window

Item {
    Image {
        anchors.centerIn: parent
        width: 400
        source: AppColors.images + "no_signal.png"
        fillMode: Image.PreserveAspectFit
        // Decoded at the size shown: mipmaps of small pictures in the scene graph's atlas
        // cost a texture copy each and warn on every opening.
        sourceSize.width: width * Screen.devicePixelRatio
    }
}
