import QtQuick
import QtQuick.Controls

// Saturation-value area, hue slider and alpha slider; `picked` carries every change. Tab goes
// from one to the next; the arrows move the area's mark or the focused slider.
Column {
    id: root
    property color color: "white"
    property real hue: Math.max(0, color.hsvHue)
    property real saturation: color.hsvSaturation
    property real value: color.hsvValue
    property real alpha: color.a
    signal picked(color color)

    component FocusFrame: Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: "white"
        border.width: 2
        radius: 4
    }

    function emitPicked() { root.picked(Qt.hsva(hue, saturation, value, alpha)) }

    width: 400
    spacing: 12
    Rectangle {
        id: area
        objectName: "saturationValueArea"
        width: root.width
        height: root.width * 0.7
        radius: 6
        color: Qt.hsva(root.hue, 1, 1, 1)
        focus: true
        activeFocusOnTab: true
        readonly property real step: 0.05
        function nudge(ds, dv) {
            root.saturation = Math.min(1, Math.max(0, root.saturation + ds))
            root.value = Math.min(1, Math.max(0, root.value + dv))
            root.emitPicked()
        }
        Keys.onLeftPressed: nudge(-step, 0)
        Keys.onRightPressed: nudge(step, 0)
        Keys.onUpPressed: nudge(0, step)
        Keys.onDownPressed: nudge(0, -step)
        Rectangle {
            anchors.fill: parent
            radius: 6
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "white" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 6
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            visible: area.activeFocus
            radius: 8
            color: "transparent"
            border.color: "white"
            border.width: 2
        }
        Rectangle {
            width: 18; height: 18; radius: 9
            x: root.saturation * area.width - 9
            y: (1 - root.value) * area.height - 9
            color: Qt.hsva(root.hue, root.saturation, root.value, root.alpha)
            border.color: "white"
            border.width: 2
        }
        MouseArea {
            anchors.fill: parent
            function pick(mouse) {
                root.saturation = Math.min(1, Math.max(0, mouse.x / width))
                root.value = 1 - Math.min(1, Math.max(0, mouse.y / height))
                root.emitPicked()
            }
            onPressed: (mouse) => pick(mouse)
            onPositionChanged: (mouse) => pick(mouse)
        }
    }
    Slider {
        id: hueSlider
        objectName: "hueSlider"
        width: root.width
        from: 0; to: 1
        stepSize: 0.01
        focusPolicy: Qt.StrongFocus
        FocusFrame { visible: hueSlider.activeFocus }
        value: root.hue
        onMoved: { root.hue = value; root.emitPicked() }
    }
    Slider {
        id: alphaSlider
        objectName: "alphaSlider"
        width: root.width
        from: 0; to: 1
        stepSize: 0.01
        focusPolicy: Qt.StrongFocus
        FocusFrame { visible: alphaSlider.activeFocus }
        value: root.alpha
        onMoved: { root.alpha = value; root.emitPicked() }
    }
}
