#pragma once

#include "repositories/playlist_repository.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "state/localization_bloc.h"
#include "state/playlist_bloc.h"
#include "state/theme_bloc.h"
#include "state/user_bloc.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>
#include <memory>

namespace lumora {

// The root application object: owns one instance of each state holder for the whole run, each
// built on its first lookup, hands them to the screens, and is the context the portal and
// playlist flows report to (navigation, problems).
class MyApp : public QObject, public AppContext {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QObject* localizationBloc READ localizationBloc CONSTANT)
    Q_PROPERTY(QObject* themeBloc READ themeBloc CONSTANT)
    Q_PROPERTY(QObject* playListBloc READ playListBlocObject CONSTANT)
    Q_PROPERTY(QObject* episodsBloc READ episodsBloc CONSTANT)
    Q_PROPERTY(QObject* userBloc READ userBlocObject CONSTANT)
    Q_PROPERTY(QObject* contentBloc READ contentBloc CONSTANT)
    Q_PROPERTY(QObject* util READ util CONSTANT)
    Q_PROPERTY(QString macAddress READ macAddress NOTIFY identityChanged)
    Q_PROPERTY(QString deviceKey READ deviceKey NOTIFY identityChanged)
public:
    explicit MyApp(QObject* parent = nullptr);
    ~MyApp() override;

    QString title() const { return QStringLiteral("Lumora"); }
    LocalizationBloc* localizationBloc();
    ThemeBloc* themeBloc();
    EpisodsBloc* episodsBloc();
    ContentBloc* contentBloc();
    QObject* playListBlocObject();
    QObject* userBlocObject();
    UtilRepository* util();

    // AppContext
    PlayListBloc& playListBloc() override;
    UserBloc& userBloc() override;
    void loadContents(const QString& m3uUrl) override;
    void showHomeScreen() override;
    void reportProblem(const StartupProblem& problem) override;

    QString macAddress() const;
    QString deviceKey() const;

    // The splash screen on display receives the start-up problems; without one they become
    // toasts.
    void setSplashListener(QObject* splash);

    // Shows a new splash screen as the only screen; authentication and selection run again.
    Q_INVOKABLE void reload();
    // Writes everything to disk, then ends the process with code 0.
    Q_INVOKABLE void exitApp();
    Q_INVOKABLE void flushStore();

    bool isLocalizationBlocCreated() const { return localization_ != nullptr; }
    bool isContentBlocCreated() const { return content_ != nullptr; }

signals:
    void homeRequested();
    void reloadRequested();
    void startupProblem(const QVariantMap& problem);
    void identityChanged();

private:
    std::unique_ptr<LocalizationBloc> localization_;
    std::unique_ptr<ThemeBloc> theme_;
    std::unique_ptr<PlayListBloc> playList_;
    std::unique_ptr<EpisodsBloc> episods_;
    std::unique_ptr<UserBloc> user_;
    std::unique_ptr<ContentBloc> content_;
    QPointer<QObject> splash_;
};

// A start-up problem as the splash screen reads it.
QVariantMap problemForView(const StartupProblem& problem);

} // namespace lumora
