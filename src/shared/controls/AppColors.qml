pragma Singleton
import QtQuick

QtObject {
    readonly property color dialogFill: "#2C0F38"
    readonly property color dialogButton: "#591A72"
    readonly property color dialogBarrier: Qt.rgba(0, 0, 0, 0.87)
    readonly property color gradientTop: "#130942"
    readonly property color posterFill: "#313131"
    readonly property color accent: "#2196F3"
    readonly property color amber: "#FFC107"
    readonly property color error: "#F44336"
    readonly property string images: "qrc:/assets/images/"
}
