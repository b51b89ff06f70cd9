import QtQuick
import Lumora

// Every screen's backdrop: the theme's picture, a gradient from black (26%) at the bottom to
// deep blue at the top, the content on top.
Item {
    id: root
    default property alias content: contentHolder.data
    property string background: MyApp.themeBloc.background
    Image {
        anchors.fill: parent
        source: AppColors.images + root.background
        fillMode: Image.Stretch
        asynchronous: false
        cache: true
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: AppColors.gradientTop }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.26) }
        }
    }
    Item {
        id: contentHolder
        anchors.fill: parent
    }
}
