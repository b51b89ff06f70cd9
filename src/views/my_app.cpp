#include "views/my_app.h"

#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "state/localization_bloc.h"
#include "state/playlist_bloc.h"
#include "state/theme_bloc.h"
#include "state/user_bloc.h"

#include <QCoreApplication>

namespace lumora {
namespace {

template <class T> T* owned(std::unique_ptr<T>& slot, auto&& build) {
    if (!slot) {
        slot = build();
        QQmlEngine::setObjectOwnership(slot.get(), QQmlEngine::CppOwnership);
    }
    return slot.get();
}

ServiceRegistry& registry() {
    return ServiceRegistry::instance();
}

QString kindName(StartupProblem::Kind kind) {
    switch (kind) {
    case StartupProblem::Kind::NoPortalAddress:
        return QStringLiteral("noPortalAddress");
    case StartupProblem::Kind::Unreachable:
        return QStringLiteral("unreachable");
    case StartupProblem::Kind::TimedOut:
        return QStringLiteral("timedOut");
    case StartupProblem::Kind::HttpError:
        return QStringLiteral("httpError");
    case StartupProblem::Kind::UnreadableAnswer:
        return QStringLiteral("unreadableAnswer");
    case StartupProblem::Kind::NoPlaylists:
        return QStringLiteral("noPlaylists");
    case StartupProblem::Kind::UnreadablePlaylists:
        return QStringLiteral("unreadablePlaylists");
    case StartupProblem::Kind::SelectionFailed:
        return QStringLiteral("selectionFailed");
    }
    return {};
}

} // namespace

QVariantMap problemForView(const StartupProblem& problem) {
    return {{QStringLiteral("kind"), kindName(problem.kind)},
            {QStringLiteral("message"), problem.message},
            {QStringLiteral("portalAddress"), problem.portalAddress},
            {QStringLiteral("portalWebAddress"), problem.portalWebAddress}};
}

MyApp::MyApp(QObject* parent) : QObject(parent) {}
MyApp::~MyApp() = default;

LocalizationBloc* MyApp::localizationBloc() {
    return owned(localization_, [] {
        return std::make_unique<LocalizationBloc>(registry().get<StorageRepository>());
    });
}

ThemeBloc* MyApp::themeBloc() {
    return owned(theme_,
                 [] { return std::make_unique<ThemeBloc>(registry().get<StorageRepository>()); });
}

PlayListBloc& MyApp::playListBloc() {
    return *owned(playList_, [this] {
        return std::make_unique<PlayListBloc>(registry().get<PlaylistRepository>(), this);
    });
}

EpisodsBloc* MyApp::episodsBloc() {
    return owned(episods_, [] {
        return std::make_unique<EpisodsBloc>(registry().get<UtilRepository>(),
                                             registry().get<PlayerRepository>(),
                                             registry().get<StorageRepository>());
    });
}

UserBloc& MyApp::userBloc() {
    return *owned(user_, [] { return std::make_unique<UserBloc>(); });
}

ContentBloc* MyApp::contentBloc() {
    return owned(content_, [] {
        return std::make_unique<ContentBloc>(registry().get<PlayerRepository>(),
                                             registry().get<StorageRepository>(),
                                             registry().get<ContentRepository>());
    });
}

QObject* MyApp::playListBlocObject() {
    return &playListBloc();
}
QObject* MyApp::userBlocObject() {
    return &userBloc();
}

UtilRepository* MyApp::util() {
    auto* util = &registry().get<UtilRepository>();
    QQmlEngine::setObjectOwnership(util, QQmlEngine::CppOwnership);
    return util;
}

void MyApp::loadContents(const QString& m3uUrl) {
    contentBloc()->loadContents(m3uUrl);
}

void MyApp::showHomeScreen() {
    emit identityChanged();
    emit homeRequested();
}

void MyApp::reportProblem(const StartupProblem& problem) {
    emit identityChanged();
    if (splash_) {
        emit startupProblem(problemForView(problem));
        return;
    }
    util()->showToast(problem.message, -1, 500);
}

QString MyApp::macAddress() const {
    return AppGlobals::instance().macAddress;
}
QString MyApp::deviceKey() const {
    return AppGlobals::instance().deviceKey;
}

void MyApp::setSplashListener(QObject* splash) {
    splash_ = splash;
}

void MyApp::reload() {
    emit reloadRequested();
}

void MyApp::flushStore() {
    registry().get<StorageRepository>().flush();
}

void MyApp::exitApp() {
    flushStore();
    QCoreApplication::exit(0);
}

} // namespace lumora
