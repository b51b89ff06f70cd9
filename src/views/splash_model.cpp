#include "splash_model.h"

#include "my_app.h"
#include "platform/device_identity.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"

namespace lumora {

SplashModel::SplashModel(QObject* parent) : QObject(parent) {}

SplashModel::~SplashModel() = default;

QObject* SplashModel::app() const {
    return app_;
}

void SplashModel::setApp(QObject* app) {
    auto* myApp = qobject_cast<MyApp*>(app);
    if (myApp == app_)
        return;
    if (app_)
        disconnect(app_, nullptr, this, nullptr);
    app_ = myApp;
    if (app_) {
        app_->setSplashListener(this);
        connect(app_, &MyApp::startupProblem, this, &SplashModel::onProblem);
    }
    emit appChanged();
}

QString SplashModel::macAddress() const {
    return AppGlobals::instance().macAddress;
}
QString SplashModel::deviceKey() const {
    return AppGlobals::instance().deviceKey;
}

void SplashModel::start() {
    if (!app_ || phase_ == Working)
        return;
    phase_ = Working;
    problem_.clear();
    emit changed();
    QCoro::Task<> task = run();
    Q_UNUSED(task);
}

QCoro::Task<> SplashModel::run() {
    auto& registry = ServiceRegistry::instance();
    getDeviceId(registry.get<StorageRepository>());
    // Every failure comes back through MyApp's startupProblem; success ends on the home screen,
    // which replaces this one.
    co_await registry.get<PlaylistRepository>().load(*app_);
}

void SplashModel::onProblem(const QVariantMap& problem) {
    problem_ = problem;
    phase_ = problem.value(QStringLiteral("kind")).toString() == QLatin1String("noPlaylists")
                 ? NoPlaylists
                 : Failed;
    emit changed();
}

} // namespace lumora
