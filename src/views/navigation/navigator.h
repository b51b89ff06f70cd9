#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The one place that opens and closes screens. Screens ask for a route with the values the next
// screen needs; the window's stack shows it. While a screen is opening, every further request
// to open one is dropped, so a second Enter or click during the transition opens nothing.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the app owns the navigator")
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    enum Route {
        Splash,
        Home,
        Contents,      // contentsType: the section to show; fromSearch, pinGivenChannelId
        ContentDetail, // contentType, content: the movie or series
        SeriesSeasons, // content: the series
        Player,        // contentType, content or episod: what plays first
        CatchUp,       // channel
        Search,
        Settings,
        Playlists,
        PlaylistForm, // playlistId, playlistTitle, playlistUrl, xtream: the one to change, none
                      // to add
        TvGuide,      // categoryId, searchText, channelId: the live screen's list and selection
    };
    Q_ENUM(Route)

    explicit Navigator(QObject* parent = nullptr);

    bool opening() const { return opening_; }
    int depth() const { return depth_; }

    // Pushes the route's screen over the current one; false when it was dropped (a screen is
    // opening).
    Q_INVOKABLE bool open(lumora::Navigator::Route route, const QVariantMap& properties = {});
    // Shows the route's screen as the only one (home after selection, splash on Reload).
    Q_INVOKABLE void showOnly(lumora::Navigator::Route route, const QVariantMap& properties = {});
    // Closes the screen on top; the one under it shows again.
    Q_INVOKABLE void back();

    // The window's stack reports here.
    Q_INVOKABLE void screenShown(int depth);

    // The screen file of a route, inside the QML module.
    static QUrl screenUrl(Route route);
    // The screen files of every route.
    Q_INVOKABLE static QList<QUrl> screenUrls();

signals:
    void openingChanged();
    void depthChanged();
    // For the window's stack.
    void pushRequested(const QUrl& screen, const QVariantMap& properties);
    void replaceAllRequested(const QUrl& screen, const QVariantMap& properties);
    void popRequested();

private:
    void setOpening(bool opening);

    bool opening_ = false;
    int depth_ = 0;
};

} // namespace lumora
