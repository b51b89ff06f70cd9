#include "views/my_app.h"

#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/service_registry.h"
#include "state/localization_bloc.h"
#include "state/theme_bloc.h"

#include <QCoreApplication>

namespace lumora {

MyApp::MyApp(QObject* parent) : QObject(parent) {}
MyApp::~MyApp() = default;

LocalizationBloc* MyApp::localizationBloc() {
    if (!localization_) {
        localization_ = std::make_unique<LocalizationBloc>(
            ServiceRegistry::instance().get<StorageRepository>());
        QQmlEngine::setObjectOwnership(localization_.get(), QQmlEngine::CppOwnership);
    }
    return localization_.get();
}

ThemeBloc* MyApp::themeBloc() {
    if (!theme_) {
        theme_ = std::make_unique<ThemeBloc>(ServiceRegistry::instance().get<StorageRepository>());
        QQmlEngine::setObjectOwnership(theme_.get(), QQmlEngine::CppOwnership);
    }
    return theme_.get();
}

UtilRepository* MyApp::util() {
    auto* util = &ServiceRegistry::instance().get<UtilRepository>();
    QQmlEngine::setObjectOwnership(util, QQmlEngine::CppOwnership);
    return util;
}

void MyApp::flushStore() { ServiceRegistry::instance().get<StorageRepository>().flush(); }

void MyApp::exitApp() {
    flushStore();
    QCoreApplication::exit(0);
}

} // namespace lumora
