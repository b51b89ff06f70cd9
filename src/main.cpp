/*
 * Starts the application and runs it until it quits. main() goes through a fixed sequence: process
 * settings, the application object, services and configuration, the store, and then the QML window
 * with its helpers. Each stage relies on those before it, and a failure in configuration, the
 * store or the window ends the process with exit code 1 before the event loop starts. After the
 * loop ends, the storage is flushed once more.
 */
#include "app/service_setup.h"
#include "logger_setup.h"
#include "platform/small_object_heap.h"
#include "platform/store_directory.h"
#include "platform/window_placement.h"
#include "player/view/scene_graph_setup.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_config.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "shared/utils/logger.h"
#include "state/app_bloc_observer.h"
#include "views/application_font.h"
#include "views/exit_signals.h"
#include "views/mpris/mpris_service.h"
#include "views/my_app.h"
#include "views/pictures/picture_network.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/QQmlExtensionPlugin>
#include <clocale>
#include <cstdio>

// Pulls the statically linked QML module into the program; without a reference like this the
// linker may drop its registration code.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

// Writes straight to stderr because the log is almost entirely off, and returns the exit code so
// that main() can end with `return fail(...)`.
int fail(const QString& reason) {
    std::fprintf(stderr, "lumora: %s\n", qPrintable(reason));
    return 1;
}

// Passes each display's full size along with its available area, which leaves out panels and
// docks. The primary index stays 0 if no listed screen matches the primary one.
void centreOnCursorDisplay(QWindow* window) {
    std::vector<DisplayArea> displays;
    int primary = 0;
    const auto screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen* s = screens[i];
        if (s == QGuiApplication::primaryScreen())
            primary = i;
        displays.push_back({s->geometry().size(), s->availableGeometry().topLeft(),
                            s->availableGeometry().size()});
    }
    window->setPosition(centredWindowPosition(displays, primary, QCursor::pos(), window->size()));
}

void raiseWindow(QQmlApplicationEngine& engine) {
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QWindow*>(engine.rootObjects().first());
    if (!window)
        return;
    // Clears just the minimized bit, so a window that was also maximized keeps that state.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

// One line per screen that comes to the top of the window's stack ("showing HomeScreen"): with
// the rest of the log off, it is what tells a reader of the output how far start-up got.
class ScreenLog : public QObject {
    Q_OBJECT
public:
    // Parented to the stack, which therefore deletes this object and outlives the pointer kept in
    // `stack_`.
    explicit ScreenLog(QObject* stack) : QObject(stack), stack_(stack) {
        QQmlProperty(stack, QStringLiteral("currentItem")).connectNotifySignal(this, SLOT(shown()));
        shown(); // the first screen is already up
    }

private slots:
    void shown() {
        auto* item = stack_->property("currentItem").value<QObject*>();
        if (!item)
            return;
        // The name comes from the QML file: a base URL ending in "views/HomeScreen.qml" gives
        // "HomeScreen". An item without a QML context falls back to its C++ class name.
        const QQmlContext* context = qmlContext(item);
        const QString name = context ? QFileInfo(context->baseUrl().path()).completeBaseName()
                                     : QString::fromLatin1(item->metaObject()->className());
        // The name must match the one setupLogging() raises to Info; under another name the root
        // level, Off, would silence these lines.
        static const Logger logger(QStringLiteral("Screens"));
        logger.info(QStringLiteral("showing ") + name);
    }

private:
    QObject* stack_;
};

} // namespace

int main(int argc, char** argv) {
    configureSmallObjectHeap();
    configureSceneGraph();
    // On Unix this constructor adopts the user's locale, so the numeric locale has to be set after
    // it, not before.
    QGuiApplication app(argc, argv);
    // libmpv refuses to start under a numeric locale other than "C".
    std::setlocale(LC_NUMERIC, "C");
    // Installed first, so a termination at any point still ends through the normal exit path.
    quitOnTerminationSignals();
    QGuiApplication::setApplicationName(QStringLiteral("Lumora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lumora"));
    // Ties the window to the installed menu entry and icon (Wayland app id, X11 startup id).
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMORA_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/app_icon.png")));

    // Has to precede the loading of any QML that imports Qt Quick Controls, because the style
    // cannot be changed afterwards.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    setupLogging();

    auto& registry = ServiceRegistry::instance();
    registerServices(registry);

    const EnvLoadResult env = loadEnvFile(QStringLiteral(":/assets/.env"));
    if (!env.config)
        return fail(env.error);
    auto& globals = AppGlobals::instance();
    globals.baseUrl = chooseBaseUrl(*env.config);
    globals.defaultLockCode = env.config->value(QStringLiteral("DEFAULT_LOCK_CODE"));

    const QString dir = prepareStoreDirectory();
    if (dir.isEmpty())
        return fail(QStringLiteral("cannot create the data directory"));
    setStoreDirectory(dir);

    // Opening the store reports failure by throwing; catching it here turns that into a message
    // and exit code 1 instead of an abort.
    try {
        registry.get<StorageRepository>().openCoreStorageNow();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }

    // Static, because install() is given its address and the object must remain valid after this
    // line.
    static AppBlocObserver observer;
    BlocObserver::install(&observer);

    useApplicationFont();

    // Declared before the engine so that it is destroyed after it, since locals are destroyed in
    // reverse order.
    MyApp myApp;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    installPictureNetwork(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Lumora/views/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return fail(QStringLiteral("the main window could not be created"));
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first())) {
        centreOnCursorDisplay(window);
        myApp.preparePlayerAfterFirstFrame(window);
    }
    if (auto* stack =
            engine.rootObjects().first()->findChild<QObject*>(QStringLiteral("screenStack")))
        new ScreenLog(stack);

    // Runs while the event loop is shutting down, before exec() returns and so ahead of the
    // storage flush below.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { myApp.flushStore(); });
    // The desktop's media controls, when there is a session bus to offer them on.
    const auto mpris = MprisService::start(
        {.raise = [&engine] { raiseWindow(engine); }, .quit = [&myApp] { myApp.exitApp(); }});
    const int code = app.exec();
    registry.get<StorageRepository>().flush();
    return code;
}

#include "main.moc"
