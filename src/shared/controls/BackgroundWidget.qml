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
        // Decoded once at the window's size and shared by every screen: without a GPU each frame
        // that redraws the screen would otherwise scale the full-size picture again. Asked for
        // once the item is in the window, so it is not decoded at a size never shown; the size
        // is kept when the item leaves the window (a screen covered or closed), which would
        // otherwise decode the full picture again on this thread at the moment it leaves.
        Binding on sourceSize {
            when: Window.width > 0 && Window.height > 0
            value: Qt.size(Window.width, Window.height)
            restoreMode: Binding.RestoreNone
        }
        source: sourceSize.width > 0 && sourceSize.height > 0 ? AppColors.images + root.background : ""
        // Cropped to the window's shape rather than stretched to it.
        fillMode: Image.PreserveAspectCrop
        clip: true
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
