import QtQuick
import Lumora

// First screen: the background, the logo, a 50-pixel gap and the animated loader.
FocusScope {
    id: root
    objectName: "splashScreen"

    BackgroundWidget {
        anchors.fill: parent
        Column {
            anchors.centerIn: parent
            spacing: 50
            Image {
                objectName: "splashLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                source: AppColors.images + "logo.png"
                width: 320
                fillMode: Image.PreserveAspectFit
                mipmap: true
            }
            LoadingGifWidget {
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
}
