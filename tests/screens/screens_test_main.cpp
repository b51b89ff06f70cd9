// The QML side of start-up: the real Main.qml with MyApp, the registry and a store in a
// throw-away directory, talking to the stand-in server.

#include "app/service_setup.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "support/devserver_process.h"
#include "support/journey/journey_state.h"
#include "views/application_font.h"
#include "views/my_app.h"
#include "views/pictures/picture_network.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#ifdef LUMORA_DISPLAY_JOURNEYS
#include "display/display_probe.h"
#include "player/view/scene_graph_setup.h"
#endif

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

// Lets the QML tests switch the stand-in server off and on, arm faults and empty the device's
// playlist list.
class TestServer : public QObject {
    Q_OBJECT
public:
    explicit TestServer(test::DevServerProcess& server) : server_(server), journey_(server) {}

    // What the journeys of a file start from, kept once the app has started, and put back after
    // each journey (see Journey.qml): {"restored": [what differed], "settled": the app followed,
    // "restart": its start-up has to run again}.
    Q_INVOKABLE void keepState() { journey_.keep(); }
    Q_INVOKABLE QVariantMap restoreState(bool appShown) {
        const test::JourneyState::Restored r = journey_.restore(appShown);
        return {{QStringLiteral("restored"), r.what},
                {QStringLiteral("settled"), r.settled},
                {QStringLiteral("restart"), r.restart}};
    }

    Q_INVOKABLE void stop() { server_.stop(); }
    Q_INVOKABLE bool start() { return server_.restart(); }
    Q_INVOKABLE bool armFault(const QString& fault, const QString& path) {
        return server_.armFault(fault, path);
    }
    // A fault on one list of the Xtream account ("get_vod_streams").
    Q_INVOKABLE bool armListFault(const QString& fault, const QString& action) {
        return server_.armFault(fault, QStringLiteral("/player_api.php"), action);
    }
    Q_INVOKABLE bool clearFaults() { return server_.clearFaults(); }
    // A stream fault for the app's own addresses (e.g. "drop_after_s=4"), and how often it struck.
    Q_INVOKABLE bool armStreamFault(const QString& pathPrefix, const QString& faultQuery,
                                    int count = 0) {
        return server_.armStreamFault(pathPrefix, faultQuery, count);
    }
    Q_INVOKABLE int faultCount(const QString& path, const QString& fault) {
        return server_.faultCount(path, fault);
    }
    // Where a test may leave a picture of the window for a person to look at: a file in
    // $LUMORA_SCREENSHOT_DIR, or "" (nothing is saved) when that is not set.
    Q_INVOKABLE QString screenshotPath(const QString& name) const {
        const QString dir = qEnvironmentVariable("LUMORA_SCREENSHOT_DIR");
        return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name + QStringLiteral(".png");
    }
    Q_INVOKABLE QString baseUrl() const { return server_.baseUrl(); }
    Q_INVOKABLE int requestCount(const QString& path) { return server_.requestCount(path); }
    // The open playlist box and the core box, as the app stores them.
    Q_INVOKABLE QString storedData(const QString& key) const {
        return ServiceRegistry::instance().get<StorageRepository>().getStringData(key);
    }
    Q_INVOKABLE void saveData(const QString& key, const QString& value) {
        ServiceRegistry::instance().get<StorageRepository>().saveStringData(key, value);
    }
    // A setting of the core box, as the settings screen would store it.
    Q_INVOKABLE void saveCoreData(const QString& key, const QString& value) {
        ServiceRegistry::instance().get<StorageRepository>().saveCoreData(key, value);
    }

    // The languages the portal sent, as stored: each a map with "code", "name" and "words".
    Q_INVOKABLE QVariantList storedLanguages() const {
        return ServiceRegistry::instance().get<StorageRepository>().getCoreListData();
    }
    Q_INVOKABLE void saveLanguages(const QVariantList& languages) {
        ServiceRegistry::instance().get<StorageRepository>().saveCoreListData(languages);
    }
    // The word map of one stored language (empty when it is not stored).
    Q_INVOKABLE QVariantMap storedWords(const QString& code) const {
        for (const QVariant& language : storedLanguages()) {
            const QVariantMap map = language.toMap();
            if (map.value(QStringLiteral("code")).toString() == code)
                return map.value(QStringLiteral("words")).toMap();
        }
        return {};
    }

    // Deletes every playlist of this device through the portal's web page API; the number left.
    Q_INVOKABLE int deletePlaylists() {
        const QJsonObject login = credentials();
        const auto listing =
            test::httpPostJson(server_.url("/web/api/login"), QJsonDocument(login).toJson());
        const QJsonArray playlists =
            QJsonDocument::fromJson(listing.body).object().value("playlists").toArray();
        int left = int(playlists.size());
        for (const QJsonValue& p : playlists) {
            QJsonObject request = login;
            request.insert("playlist_id", p.toObject().value("id"));
            if (test::httpPostJson(server_.url("/web/api/playlists/delete"),
                                   QJsonDocument(request).toJson())
                    .status == 200)
                --left;
        }
        return left;
    }
    // Adds the demo M3U playlist back; true when the portal took it.
    Q_INVOKABLE bool addM3uPlaylist() {
        QJsonObject request = credentials();
        request.insert("name", "Demo M3U");
        request.insert("kind", "m3u");
        request.insert("url", server_.baseUrl() + "/m3u/demo.m3u");
        return test::httpPostJson(server_.url("/web/api/playlists"),
                                  QJsonDocument(request).toJson())
                   .status == 200;
    }

    // Adds a playlist with this address through the web page API; true when the portal took it.
    Q_INVOKABLE bool addPlaylist(const QString& name, const QString& url) {
        QJsonObject request = credentials();
        request.insert("name", name);
        request.insert("kind", "m3u");
        request.insert("url", url);
        return test::httpPostJson(server_.url("/web/api/playlists"),
                                  QJsonDocument(request).toJson())
                   .status == 200;
    }
    // Runs the portal's web page in headless Chromium: a wrong key, then this device's MAC and
    // key, then adds an M3U playlist. The page's report as JSON text ("" without a browser).
    Q_INVOKABLE QString driveWebPage(const QString& name, const QString& m3uUrl) {
        if (!QFile::exists(QStringLiteral("/usr/bin/chromium")))
            return {};
        QProcess browser;
        browser.start(QStringLiteral("python3"),
                      {QStringLiteral(LUMORA_PORTAL_PAGE_SCRIPT), server_.baseUrl(),
                       AppGlobals::instance().macAddress, AppGlobals::instance().deviceKey, name,
                       m3uUrl});
        if (!browser.waitForFinished(60000))
            browser.kill();
        return QString::fromUtf8(browser.readAllStandardOutput()).trimmed();
    }

private:
    static QJsonObject credentials() {
        return QJsonObject{{"mac_address", AppGlobals::instance().macAddress},
                           {"device_key", AppGlobals::instance().deviceKey}};
    }
    test::DevServerProcess& server_;
    test::JourneyState journey_;
};

class Setup : public QObject {
    Q_OBJECT
public:
#ifdef LUMORA_DISPLAY_JOURNEYS
    // The journeys on a real display draw as the app does: OpenGL, chosen before the application
    // object exists.
    Setup() {
        lumora::configureSceneGraph();
    }
#endif

public slots:
    // The setup object exists before the application; everything else waits for it.
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        useApplicationFont();
        dir_ = std::make_unique<QTemporaryDir>();
        setStoreDirectory(dir_->path());
        auto& registry = ServiceRegistry::instance();
        registerServices(registry);
        registry.get<StorageRepository>().openCoreStorageNow();
        server_ = std::make_unique<test::DevServerProcess>();
        if (!server_->start())
            qFatal("stand-in server: %s", qPrintable(server_->error()));
        AppGlobals::instance().baseUrl = server_->baseUrl();
        testServer_ = std::make_unique<TestServer>(*server_);
        // The app and Util are the module's own singletons; only the test's helper is added.
        QQmlEngine::setObjectOwnership(testServer_.get(), QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance("LumoraTest", 1, 0, "TestServer", testServer_.get());
#ifdef LUMORA_DISPLAY_JOURNEYS
        QQmlEngine::setObjectOwnership(&probe_, QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance("LumoraTest", 1, 0, "DisplayProbe", &probe_);
#endif
        app_ = std::make_unique<MyApp>();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        installPictureNetwork(*engine, dir_->filePath(QStringLiteral("pictures")));
    }
    void cleanupTestCase() {
        // What the last journey left going (a guide request, a short pause inside a state
        // holder) finishes before the process ends, so no coroutine is left suspended.
        auto& http = ServiceRegistry::instance().get<ContentRepository>().httpClient();
        if (!QTest::qWaitFor([&http] { return http.requestsInFlight() == 0; }, 20000))
            qWarning("requests still out after the last journey");
        QTest::qWait(500);
        ServiceRegistry::instance().get<StorageRepository>().flush();
        server_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::DevServerProcess> server_;
    std::unique_ptr<TestServer> testServer_;
    std::unique_ptr<MyApp> app_;
#ifdef LUMORA_DISPLAY_JOURNEYS
    test::DisplayProbe probe_;
#endif
};

QUICK_TEST_MAIN_WITH_SETUP(screens, Setup)

#include "screens_test_main.moc"
