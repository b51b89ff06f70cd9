/*
 * Hands the QML engine objects held on the C++ side and marks them as C++-owned before returning
 * them.
 */
#include "views/qml_types.h"

#include "shared/config/service_registry.h"

#include <QQmlEngine>
#include <stdexcept>

namespace lumora {

MyApp* MyAppForeign::create(QQmlEngine*, QJSEngine*) {
    MyApp* app = MyApp::instance();
    if (!app)
        throw std::logic_error("QML asked for MyApp before start-up made it");
    // Start-up owns it; the engine must never delete it.
    QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
    return app;
}

UtilRepository* UtilForeign::create(QQmlEngine*, QJSEngine*) {
    // Taken from the service registry, so QML and C++ callers of the registry share one instance.
    auto* util = &ServiceRegistry::instance().get<UtilRepository>();
    QQmlEngine::setObjectOwnership(util, QQmlEngine::CppOwnership);
    return util;
}

} // namespace lumora
