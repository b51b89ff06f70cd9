#pragma once

#include "repositories/playlist_repository.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "state/localization_bloc.h"
#include "state/playlist_bloc.h"
#include "state/theme_bloc.h"
#include "state/user_bloc.h"
#include "views/navigation/navigator.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <memory>

namespace lumora {

// The root application object: owns one instance of each state holder for the whole run, each
// built on its first lookup, and the navigator; it is the context the portal and playlist flows
// report to (playlists, expiry, navigation, problems). QML sees it as the singleton MyApp.
class MyApp : public QObject, public AppContext {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(lumora::LocalizationBloc* localizationBloc READ localizationBloc CONSTANT)
    Q_PROPERTY(lumora::ThemeBloc* themeBloc READ themeBloc CONSTANT)
    Q_PROPERTY(lumora::PlayListBloc* playListBloc READ playListBlocPointer CONSTANT)
    Q_PROPERTY(lumora::EpisodsBloc* episodsBloc READ episodsBloc CONSTANT)
    Q_PROPERTY(lumora::UserBloc* userBloc READ userBlocPointer CONSTANT)
    Q_PROPERTY(lumora::ContentBloc* contentBloc READ contentBloc CONSTANT)
    Q_PROPERTY(lumora::Navigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(QString macAddress READ macAddress NOTIFY identityChanged)
    Q_PROPERTY(QString deviceKey READ deviceKey NOTIFY identityChanged)
public:
    // The first MyApp made is the one QML and the screen models see.
    explicit MyApp(QObject* parent = nullptr);
    ~MyApp() override;
    static MyApp* instance();
    // Opens libmpv and makes a spare player core on a worker once `window` has shown its first
    // frame: ready before a screen with a player opens, without competing with start-up for the
    // cores and the dynamic loader.
    void preparePlayerAfterFirstFrame(QQuickWindow* window);

    QString title() const { return QStringLiteral("Lumora"); }
    LocalizationBloc* localizationBloc();
    ThemeBloc* themeBloc();
    EpisodsBloc* episodsBloc();
    ContentBloc* contentBloc();
    PlayListBloc& playListBloc();
    UserBloc& userBloc();
    Navigator* navigator() { return &navigator_; }
    UtilRepository* util();

    // AppContext
    PlayListList playlists() const override;
    void updatePlaylists(PlayListList playlists) override;
    void markSelected(const QString& playlistId) override;
    QCoro::Task<bool> selectPlaylist(QString playlistId) override;
    QString selectedPlaylistId() const override;
    QString expireAt() const override;
    void updateExpired(const QString& expireAt) override;
    void loadContents(const QString& m3uUrl) override;
    void clearContents() override;
    void showHomeScreen() override;
    void reportProblem(const StartupProblem& problem) override;
    // Store files that did not open as they were left (reset, kept aside, changes not kept),
    // told once each as a toast; the home screen and the contents browser call it as they show.
    void tellStoreNotices();

    QString macAddress() const;
    QString deviceKey() const;

    // While a splash screen listens, start-up problems go to it; otherwise they become toasts.
    // Counted: during Reload the new splash comes before the old one goes.
    void setSplashListening(bool listening) { splashListeners_ += listening ? 1 : -1; }

    // Shows a new splash screen as the only screen; authentication and selection run again.
    Q_INVOKABLE void reload();
    // Writes everything to disk, then ends the process with code 0.
    Q_INVOKABLE void exitApp();
    Q_INVOKABLE void flushStore();

    bool isLocalizationBlocCreated() const { return localization_ != nullptr; }
    bool isContentBlocCreated() const { return content_ != nullptr; }

signals:
    void startupProblem(const lumora::StartupProblem& problem);
    void identityChanged();

private:
    PlayListBloc* playListBlocPointer() { return &playListBloc(); }
    UserBloc* userBlocPointer() { return &userBloc(); }

    std::unique_ptr<LocalizationBloc> localization_;
    std::unique_ptr<ThemeBloc> theme_;
    std::unique_ptr<PlayListBloc> playList_;
    std::unique_ptr<EpisodsBloc> episods_;
    std::unique_ptr<UserBloc> user_;
    std::unique_ptr<ContentBloc> content_;
    Navigator navigator_;
    int splashListeners_ = 0;
    bool playerPrepared_ = false;
};

} // namespace lumora
