pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// One movie or series: backdrop, poster, title, date, cast, rating on five stars, date added and
// description; Watch Now (or Watch Season), Trailer and the favourite star. Enter runs the main
// action, Escape leaves; Tab and the arrows move between the buttons.
FocusScope {
    id: root
    objectName: "contentDetailScreen"
    property int contentType: ContentsType.Movie
    property contentRef content
    readonly property alias screenModel: detail
    readonly property bool large: Util.largeWindow

    ContentDetailScreenModel {
        id: detail
        contentType: root.contentType
        content: root.content
        onCloseRequested: MyApp.navigator.back()
        onToastRequested: (message) => Dialogs.toast(message, 50)
        onNextRequested: (content) => {
            if (root.contentType === ContentsType.Series)
                MyApp.navigator.openSeriesSeasons(content)
            else
                MyApp.navigator.playMovie(content)
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            detail.goBack()
            event.accepted = true
        } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                   && !trailerButton.activeFocus && !likeButton.activeFocus) {
            detail.goToNext()
            event.accepted = true
        }
    }

    Rectangle { anchors.fill: parent; color: "black" }
    // Over the whole window, cropped to its shape: a series' backdrop is often its portrait
    // poster, which stretched to the window would be distorted.
    NetworkPicture {
        objectName: "backdrop"
        anchors.fill: parent
        visible: detail.backdrop !== ""
        source: detail.backdrop
        fallback: ""
        fillMode: Image.PreserveAspectCrop
    }
    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.7) }

    BackBtn {
        objectName: "detailBackButton"
        x: 20
        y: 20
        activeFocusOnTab: false
        onPressed: detail.goBack()
    }

    Rectangle {
        id: panel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.large ? 650 : 450
        // A light veil: the backdrop stays as bright under the panel as above it.
        color: Qt.rgba(1, 1, 1, 0.06)

        Column {
            id: info
            x: root.large ? 470 : 380
            y: 20
            width: parent.width - x - 40
            spacing: 10

            Row {
                spacing: 16
                height: 70
                DetailButton {
                    id: watchButton
                    objectName: "watchButton"
                    focus: true
                    width: 180
                    icon: "play.png"
                    title: root.contentType === ContentsType.Series
                           ? Util.getText("watch_season", "Watch Season")
                           : Util.getText("watch_now", "Watch Now")
                    KeyNavigation.right: trailerButton.visible ? trailerButton : likeButton
                    KeyNavigation.tab: trailerButton.visible ? trailerButton : likeButton
                    onPressed: detail.goToNext()
                }
                DetailButton {
                    id: trailerButton
                    objectName: "trailerButton"
                    visible: detail.trailer !== ""
                    width: 150
                    icon: "trailer_icon.png"
                    title: Util.getText("trailer", "Trailer")
                    KeyNavigation.left: watchButton
                    KeyNavigation.right: likeButton
                    KeyNavigation.tab: likeButton
                    onPressed: detail.openYoutubeTrailer()
                }
                DetailButton {
                    id: likeButton
                    objectName: "likeButton"
                    width: 70
                    icon: detail.liked ? "star.png" : "star_outline.png"
                    title: ""
                    KeyNavigation.left: trailerButton.visible ? trailerButton : watchButton
                    KeyNavigation.tab: watchButton
                    onPressed: detail.onLike()
                }
            }
            PlainText {
                objectName: "detailTitle"
                width: parent.width
                text: root.content.title
                color: "white"
                elide: Text.ElideRight
                font: AppFonts.sized(AppFonts.headlineLarge, root.large ? 34 : 28)
            }
            PlainText {
                objectName: "releaseDate"
                text: detail.releaseDate
                color: "white"
                font: AppFonts.bodyLarge
            }
            PlainText {
                objectName: "castLine"
                width: parent.width
                text: "Cast: " + detail.cast
                color: "white"
                elide: Text.ElideRight
                font: AppFonts.bodyLarge
            }
            Row {
                objectName: "ratingRow"
                spacing: 4
                Repeater {
                    model: detail.stars
                    delegate: Image {
                        required property int modelData
                        width: 22
                        height: 22
                        source: AppColors.images + (modelData === 2 ? "star.png"
                                                    : modelData === 1 ? "star_half.png"
                                                                      : "star_outline.png")
                        opacity: modelData === 0 ? 0.5 : 1
                        fillMode: Image.PreserveAspectFit
                    }
                }
                PlainText {
                    objectName: "ratingValue"
                    leftPadding: 8
                    text: detail.ratingText
                    color: "white"
                    font: AppFonts.bodyLarge
                }
            }
            PlainText {
                objectName: "addedLine"
                visible: text !== ""
                text: detail.addedLine
                color: "white"
                font: AppFonts.bodyLarge
            }
            PlainText {
                objectName: "descriptionText"
                width: parent.width
                text: detail.description
                color: "white"
                wrapMode: Text.WordWrap
                maximumLineCount: root.large ? 10 : 6
                elide: Text.ElideRight
                font: AppFonts.bodyLarge
            }
        }
    }

    Rectangle {
        objectName: "posterCard"
        x: 40
        anchors.bottom: parent.bottom
        anchors.bottomMargin: panel.height - height + 20 > 0 ? 40 : 40
        width: root.large ? 270 : 220
        height: root.large ? 400 : 350
        radius: 10
        color: AppColors.posterFill
        border.width: 2
        border.color: Qt.rgba(1, 1, 1, 0.35)
        clip: true
        NetworkPicture {
            anchors.fill: parent
            anchors.margins: 2
            source: detail.poster
            fallback: AppColors.images + "default_bg.png"
        }
    }

    LoadingWidget {
        objectName: "detailLoading"
        anchors.centerIn: parent
        visible: detail.loading
    }

    Component.onCompleted: watchButton.forceActiveFocus()
}
