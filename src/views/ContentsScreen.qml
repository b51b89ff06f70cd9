pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumora

// The contents browser: one top bar over the live, movie or series section. It keeps, per
// section, whether the grid layout shows a chosen category, and closes with Leave.
FocusScope {
    id: root
    objectName: "contentsScreen"
    property int contentsType: ContentsType.Movie
    property bool fromSearch: false
    // A channel opened from search whose PIN was given there.
    property string pinGivenChannelId: ""
    readonly property alias browser: browser

    ContentsScreenModel {
        id: browser
        contentType: root.contentsType
        fromSearch: root.fromSearch
        pinGivenChannelId: root.pinGivenChannelId
        onCloseRequested: MyApp.navigator.back()
        onTopBarFocusRequested: (stop) => {
            if (stop < 0) body.forceActiveFocus()
            else topBar.stops()[stop].forceActiveFocus()
        }
    }
    // Back on top (a browser opened from search cleared the search text): the text in the box
    // filters again.
    StackView.onActivated: if (search.text !== "") search.resend()

    BackgroundWidget { anchors.fill: parent }

    // The top bar by keys: reached with Up from the body's top edge; the browser model's table
    // steps through its controls (Left/Right, Tab), Enter presses, Down or Escape give the keys
    // back to the body.
    FocusScope {
        id: topBar
        objectName: "topBar"
        x: 10
        width: parent.width - 20
        height: 70

        function stops() {
            // Each section's row starts with its button.
            const sectionButtons = Array.from({ length: sections.count },
                                              (_, i) => sections.itemAt(i).children[0])
            return [backButton, homeButton, ...sectionButtons, search].filter(item => item.visible)
        }
        function enter() { stops()[sections.shownIndex() + (backButton.visible ? 2 : 1)].forceActiveFocus() }
        Keys.onPressed: (event) => {
            const all = stops()
            event.accepted = browser.handleKey(event.key, all.findIndex(item => item.activeFocus), all.length)
        }

        Row {
            anchors.fill: parent
            spacing: 10

            BackBtn {
                id: backButton
                objectName: "browserBackButton"
                visible: browser.backShown
                anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: false
                onPressed: browser.back()
            }
            TextBtn {
                id: homeButton
                objectName: "homeButton"
                anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: false
                title: Util.getText("home", "Home")
                onPressed: browser.leave()
            }
            Rectangle { width: 1; height: 30; color: Qt.rgba(1, 1, 1, 0.5); anchors.verticalCenter: parent.verticalCenter }
            Repeater {
                id: sections
                function shownIndex() {
                    for (var i = 0; i < count; ++i)
                        if (model[i].kind === browser.contentType) return i
                    return 0
                }
                model: [
                    { kind: ContentsType.Channel, key: "live", text: "Live" },
                    { kind: ContentsType.Movie, key: "movies", text: "Movies" },
                    { kind: ContentsType.Series, key: "series", text: "Series" }
                ]
                delegate: Row {
                    id: section
                    required property var modelData
                    spacing: 10
                    anchors.verticalCenter: parent?.verticalCenter
                    TextBtn {
                        objectName: "sectionButton" + section.modelData.text
                        anchors.verticalCenter: parent.verticalCenter
                        activeFocusOnTab: false
                        title: Util.getText(section.modelData.key, section.modelData.text)
                        selected: browser.contentType === section.modelData.kind
                        onPressed: {
                            browser.contentType = section.modelData.kind
                            body.forceActiveFocus()
                        }
                    }
                    Rectangle { width: 1; height: 30; color: Qt.rgba(1, 1, 1, 0.5); anchors.verticalCenter: parent.verticalCenter }
                }
            }
            Item { width: 30; height: 1 }
            SearchView {
                id: search
                objectName: "browserSearch"
                anchors.verticalCenter: parent.verticalCenter
                width: 400
                height: 40
                contentType: browser.contentType
                isFirst: true
                onSubmitted: body.forceActiveFocus()
            }
        }
    }
    Image {
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 10
        width: 70
        height: 50
        source: AppColors.images + "logo.png"
        fillMode: Image.PreserveAspectFit
    }

    FocusScope {
        id: body
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        focus: true

        // Each section's view shows while its model lives: a hidden movie section would still
        // list and count the whole catalogue at every state the catalogue publishes. Made over
        // several frames rather than in the one of the key press, with the browser's model of
        // the section.
        Loader {
            id: contentsSection
            anchors.fill: parent
            asynchronous: true
            active: browser.contentType !== ContentsType.Channel && browser.contents !== null
            focus: active
            function load() {
                // Completion and the first change of `active` may both ask: the section is made once.
                const wanted = active ? Qt.resolvedUrl("contents/ContentScreen.qml") : ""
                if (String(source) === String(wanted))
                    return
                if (active) setSource(wanted, { screenModel: browser.contents })
                else setSource("")
            }
            onActiveChanged: load()
            Component.onCompleted: load()
        }
        // The section's keys that leave it: Escape is the browser's Back, Up past its top the top bar.
        Connections {
            target: contentsSection.item
            ignoreUnknownSignals: true
            function onLeaveRequested() { browser.back() }
            function onUpRequested() { topBar.enter() }
        }
        Loader {
            id: liveSection
            anchors.fill: parent
            asynchronous: true
            active: browser.contentType === ContentsType.Channel && browser.live !== null
            focus: active
            function load() {
                const wanted = active ? Qt.resolvedUrl("channels/ChannelsScreen.qml") : ""
                if (String(source) === String(wanted))
                    return
                if (active) setSource(wanted, { screenModel: browser.live })
                else setSource("")
            }
            onActiveChanged: load()
            Component.onCompleted: load()
        }
        Connections {
            target: liveSection.item
            ignoreUnknownSignals: true
            function onLeaveRequested() { browser.back() }
        }
    }
}
