#pragma once

#include "lists/record_refs.h"
#include "shared/utils/enums.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The one place that opens and closes screens. Each route has its own call with the values its
// screen needs, typed; the navigator turns them into the screen's properties and the window's
// stack shows it. While a screen is opening, every further request to open one is dropped, so a
// second Enter or click during the transition opens nothing.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the app owns the navigator")
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    // Every screen the stack can show; each is opened by the call beside it.
    enum Route {
        Splash,        // showSplash
        Home,          // showHome
        Contents,      // openContents
        ContentDetail, // openContentDetail
        SeriesSeasons, // openSeriesSeasons
        Player,        // playMovie, playEpisod
        CatchUp,       // openCatchUp
        Search,        // openSearch
        Settings,      // openSettings
        Playlists,     // openPlaylists
        PlaylistForm,  // openPlaylistForm
        TvGuide,       // openTvGuide
    };
    Q_ENUM(Route)

    explicit Navigator(QObject* parent = nullptr);

    bool opening() const { return opening_; }
    int depth() const { return depth_; }

    // Each open… and play… call pushes its screen over the current one, and is false when it
    // was dropped (a screen is opening).

    // The browser on one section. From search, it comes back to search when closed, and a
    // channel whose PIN search took opens without asking again.
    Q_INVOKABLE bool openContents(lumora::contents_type::ContentsType type, bool fromSearch = false,
                                  const QString& pinGivenChannelId = QString());
    // A movie's or a series' details.
    Q_INVOKABLE bool openContentDetail(lumora::contents_type::ContentsType type,
                                       const lumora::ContentRef& content);
    Q_INVOKABLE bool openSeriesSeasons(const lumora::ContentRef& series);
    // The player, first on this movie or this episode.
    Q_INVOKABLE bool playMovie(const lumora::ContentRef& movie);
    Q_INVOKABLE bool playEpisod(const lumora::EpisodRef& episod);
    Q_INVOKABLE bool openCatchUp(const lumora::ChannelRef& channel);
    Q_INVOKABLE bool openSearch();
    Q_INVOKABLE bool openSettings();
    Q_INVOKABLE bool openPlaylists();
    // The playlist form: without an id it adds one, with one it changes that playlist.
    Q_INVOKABLE bool openPlaylistForm(const QString& playlistId = QString(),
                                      const QString& title = QString(),
                                      const QString& url = QString());
    // The guide over the live screen's list (category and search text) and its selection.
    Q_INVOKABLE bool openTvGuide(const QString& categoryId, const QString& searchText = QString(),
                                 const QString& channelId = QString());

    // Show their screen as the only one: the splash at start and on Reload, home once the
    // playlist is loaded.
    Q_INVOKABLE void showSplash();
    Q_INVOKABLE void showHome();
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
    // For the window's stack: the screen and the values of its properties.
    void pushRequested(const QUrl& screen, const QVariantMap& properties);
    void replaceAllRequested(const QUrl& screen, const QVariantMap& properties);
    void popRequested();

private:
    bool open(Route route, const QVariantMap& properties = {});
    void showOnly(Route route);
    void setOpening(bool opening);

    bool opening_ = false;
    int depth_ = 0;
};

} // namespace lumora
