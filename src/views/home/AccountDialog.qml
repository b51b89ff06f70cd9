import QtQuick
import QtQuick.Controls
import Lumora

// 700 x 350: a darker header bar with the title, then MAC address, device key and the account
// expiry as label and value rows. No buttons; a click outside closes it.
DialogBox {
    id: root
    objectName: "accountDialog"
    property string title: "Account"
    property string macAddress
    property string deviceKey
    property string expiry
    property var labels: ({ mac: "Mac Address", key: "Device Key", expiry: "Playlist Expiry Date" })
    width: 700
    height: 350

    contentItem: Item {
        // Inside the box's 1.5-pixel border, so that the border stays visible all round.
        Rectangle {
            id: bar
            objectName: "accountHeader"
            x: 2
            y: 2
            width: parent.width - 4
            height: 53
            color: "#22092B"
            radius: 6
            // Square off the bar's lower corners under the rounded box.
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 8; color: parent.color }
            PlainText {
                anchors.centerIn: parent
                text: root.title
                color: "white"
                font: AppFonts.titleLarge
            }
        }
        Column {
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 30
            Repeater {
                model: [
                    { name: "mac", label: root.labels.mac, value: root.macAddress },
                    { name: "key", label: root.labels.key, value: root.deviceKey },
                    { name: "expiry", label: root.labels.expiry, value: root.expiry }
                ]
                Row {
                    id: accountRow
                    required property var modelData
                    width: parent.width
                    height: parent.height / 3
                    PlainText {
                        width: parent.width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        text: accountRow.modelData.label
                        color: "white"
                        font: AppFonts.sized(AppFonts.bodyLarge, 18)
                    }
                    PlainText {
                        objectName: accountRow.modelData.name + "Value"
                        width: parent.width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        text: accountRow.modelData.value
                        color: "white"
                        font: Qt.font({ family: AppFonts.family, pixelSize: 18, weight: 700,
                                        letterSpacing: AppFonts.bodyLarge.letterSpacing })
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
