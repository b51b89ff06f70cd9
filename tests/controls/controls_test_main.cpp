#include "app/service_setup.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_config.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "views/my_app.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

// Gives the QML tests the real services over a store in a throw-away directory, the app object
// and the shipped default PIN.
class Setup : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void saveCoreData(const QString& key, const QString& value) {
        storage().saveCoreData(key, value);
    }

public slots:
    // The setup object exists before the application; everything else waits for it.
    void applicationAvailable() {
        setStoreDirectory(dir_.path());
        registerServices(ServiceRegistry::instance());
        storage().openCoreStorageNow();
        const auto env = loadEnvFile(QStringLiteral(LUMORA_BINARY_DIR "/src/assets/.env"));
        if (env.config)
            AppGlobals::instance().defaultLockCode =
                env.config->value(QStringLiteral("DEFAULT_LOCK_CODE"));
        QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance("LumoraTest", 1, 0, "TestStore", this);
        app_ = std::make_unique<MyApp>();
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { storage().flush(); }

private:
    static StorageRepository& storage() {
        return ServiceRegistry::instance().get<StorageRepository>();
    }

    QTemporaryDir dir_;
    std::unique_ptr<MyApp> app_;
};

QUICK_TEST_MAIN_WITH_SETUP(controls, Setup)

#include "controls_test_main.moc"
