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
    auto* util = &ServiceRegistry::instance().get<UtilRepository>();
    QQmlEngine::setObjectOwnership(util, QQmlEngine::CppOwnership);
    return util;
}

namespace {

// The foreign registrations describe the enumerations to the tools; Qt 6.4 does not give QML
// the values of a foreign type's enumerations, so the types are registered once more here,
// straight from their meta-objects, before any QML is compiled.
const bool enumerationsRegistered = [] {
    const char* why = "an enumeration";
    qmlRegisterUncreatableMetaObject(contents_type::staticMetaObject, "Lumora", 1, 0,
                                     "ContentsType", why);
    qmlRegisterUncreatableMetaObject(content_status::staticMetaObject, "Lumora", 1, 0,
                                     "ContentStatus", why);
    qmlRegisterUncreatableMetaObject(episods_status::staticMetaObject, "Lumora", 1, 0,
                                     "EpisodsStatus", why);
    qmlRegisterUncreatableMetaObject(playlist_status::staticMetaObject, "Lumora", 1, 0,
                                     "PlayListStatus", why);
    return true;
}();

} // namespace

} // namespace lumora
