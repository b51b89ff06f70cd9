#pragma once

// Lumora as start-up builds it (services on a fresh store, MyApp, the real Main.qml), pointed at
// a stand-in server: for benches that time what the user sees.
#include "app/service_setup.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "views/my_app.h"
#include "views/pictures/picture_network.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

namespace lumora::bench {

class BenchMainWindow {
public:
    explicit BenchMainWindow(const QString& baseUrl) {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        setStoreDirectory(store_.path());
        auto& registry = ServiceRegistry::instance();
        registerServices(registry);
        registry.get<StorageRepository>().openCoreStorageNow();
        AppGlobals::instance().baseUrl = baseUrl;
        app_ = std::make_unique<MyApp>();
        engine_ = std::make_unique<QQmlApplicationEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        installPictureNetwork(*engine_, QDir(store_.path()).filePath(QStringLiteral("pictures")));
        engine_->load(QUrl(QStringLiteral("qrc:/Lumora/views/Main.qml")));
        if (!engine_->rootObjects().isEmpty())
            window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
        app_->preparePlayerAfterFirstFrame(window_); // as start-up does
    }

    MyApp& app() { return *app_; }
    QQuickWindow* window() const { return window_; } // null when Main.qml did not load

private:
    QTemporaryDir store_;
    std::unique_ptr<MyApp> app_;
    // Goes before the app it shows.
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

} // namespace lumora::bench
