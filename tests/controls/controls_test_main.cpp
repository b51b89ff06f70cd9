#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_config.h"
#include "shared/config/app_globals.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

// Gives the QML tests a real store in a throw-away directory and the shipped default PIN.
class Setup : public QObject {
    Q_OBJECT
public:
    Setup() {
        storage_.openCoreStorageNow();
        const auto env = loadEnvFile(QStringLiteral(LUMORA_BINARY_DIR "/src/assets/.env"));
        if (env.config)
            AppGlobals::instance().defaultLockCode =
                env.config->value(QStringLiteral("DEFAULT_LOCK_CODE"));
    }
    Q_INVOKABLE void saveCoreData(const QString& key, const QString& value) {
        storage_.saveCoreData(key, value);
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Util"), &util_);
        engine->rootContext()->setContextProperty(QStringLiteral("TestStore"), this);
    }

private:
    QTemporaryDir dir_;
    StorageRepository storage_{dir_.path()};
    UtilRepository util_{storage_};
};

QUICK_TEST_MAIN_WITH_SETUP(controls, Setup)

#include "controls_test_main.moc"
