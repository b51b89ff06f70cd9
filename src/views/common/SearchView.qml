import QtQuick
import QtQuick.Controls
import Lumora

// The search box: every change of its text goes at once to the state holder of its kind;
// Enter only reports submitted(), for the owner to take the keys back. Focusing the box focuses
// its text field.
FocusScope {
    id: root
    property int contentType: ContentsType.Movie
    property bool isFirst: true
    property bool iconAtRight: false
    property real iconSize: 23
    property real topGap: 3
    property alias text: field.text
    signal submitted()

    function focusField() { field.forceActiveFocus() }
    // Sends the text shown again, for when another screen changed the search meanwhile.
    function resend() { box.send(root.contentType, root.isFirst, field.text) }

    SearchBoxModel { id: box }

    implicitWidth: 400
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        border.color: field.activeFocus ? AppColors.amber : "white"
    }
    Image {
        id: magnifier
        x: root.iconAtRight ? parent.width - width - 12 : 12
        anchors.verticalCenter: parent.verticalCenter
        width: root.iconSize
        height: root.iconSize
        source: AppColors.images + "search.png"
        fillMode: Image.PreserveAspectFit
    }
    TextField {
        id: field
        objectName: "searchField"
        focus: true
        anchors.fill: parent
        anchors.leftMargin: root.iconAtRight ? 16 : root.iconSize + 20
        anchors.rightMargin: root.iconAtRight ? root.iconSize + 20 : 16
        topPadding: root.topGap
        background: null
        color: "white"
        placeholderText: Util.getText("search", "Search") + "..."
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.6)
        font: AppFonts.sized(AppFonts.bodyLarge, 16)
        verticalAlignment: TextInput.AlignVCenter
        onTextEdited: box.send(root.contentType, root.isFirst, field.text)
        onAccepted: root.submitted()
    }
}
