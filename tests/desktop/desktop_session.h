#pragma once

// The real program on the private X display and session bus its test runs under, and the desktop
// tools that steer it (xdotool for keys and clicks, playerctl and dbus-send for MPRIS). Every wait
// keeps the test's own event loop turning, so services the test offers on the bus answer.

#include "support/devserver_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

namespace lumora::test {

struct ToolRun {
    int exitCode = -1;
    QString out;
};

// Runs a tool to its end (or the time-out) and gives its trimmed standard output.
inline ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 15000) {
    QProcess p;
    p.start(program, args);
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
}

// playerctl against Lumora's MPRIS name.
inline QString playerctl(const QStringList& args) {
    return runTool(QStringLiteral("playerctl"),
                   QStringList{QStringLiteral("-p"), QStringLiteral("Lumora")} + args)
        .out;
}

// A method of org.mpris.MediaPlayer2 (Raise, Quit) through dbus-send; true when it was answered.
inline bool callMprisRoot(const QString& method) {
    return runTool(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=org.mpris.MediaPlayer2.Lumora"),
                    QStringLiteral("/org/mpris/MediaPlayer2"),
                    QStringLiteral("org.mpris.MediaPlayer2.") + method})
               .exitCode == 0;
}

inline bool xdotool(const QStringList& args) {
    return runTool(QStringLiteral("xdotool"), args).exitCode == 0;
}

// What is missing for a desktop session test, or empty.
inline QString missingForDesktopSession() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("no X display (run under xvfb-run)");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no session bus (run under dbus-run-session)");
    for (const char* tool : {"playerctl", "dbus-send", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is missing (see scripts/setup)").arg(QLatin1String(tool));
    }
    if (!DevServerProcess::mediaReady())
        return QStringLiteral("the stand-in media is missing (scripts/make-media)");
    const QUrl portal(QStringLiteral(LUMORA_DEV_BASE_URL));
    if (QStringLiteral(LUMORA_IS_DEV) != QLatin1String("1") || portal.host() != "127.0.0.1")
        return QStringLiteral("this build's portal is not on loopback: ") + portal.toString();
    return {};
}

// The real program on the test's X display, with its store in a directory of the test's.
class DesktopApp {
public:
    explicit DesktopApp(const QString& xdgDataHome) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        app_.setProcessEnvironment(env);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&app_, &QProcess::readyRead,
                         [this] { output_ += QString::fromUtf8(app_.readAll()); });
        app_.start(QStringLiteral(LUMORA_APP), {});
    }
    ~DesktopApp() {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(5000);
        }
    }

    bool started() { return app_.waitForStarted(10000); }
    bool running() const { return app_.state() == QProcess::Running; }
    // True once the screen has come to the top `times` times since the start.
    bool waitForScreen(const QString& name, int times = 1, int timeoutMs = 30000) {
        const QRegularExpression line(
            QStringLiteral(R"(\[INFO\] Screens : \S+ : showing %1\b)").arg(name));
        const auto shown = [&] {
            int n = 0;
            for (auto it = line.globalMatch(output_); it.hasNext(); it.next())
                ++n;
            return n;
        };
        waitUntil([&] { return shown() >= times || !running(); }, timeoutMs);
        return shown() >= times;
    }
    // Exit code once the program has ended by itself, -1 when it did not (or crashed).
    int waitForExit(int timeoutMs = 15000) {
        waitUntil([&] { return !running(); }, timeoutMs);
        if (running())
            return -1;
        return app_.exitStatus() == QProcess::NormalExit ? app_.exitCode() : -1;
    }
    const QString& output() const { return output_; }

private:
    QProcess app_;
    QString output_;
};

// The stand-in portal on the build's portal port, or why it cannot run.
inline std::unique_ptr<DevServerProcess> startBuildPortal(QString& why) {
    auto server = std::make_unique<DevServerProcess>();
    const int port = QUrl(QStringLiteral(LUMORA_DEV_BASE_URL)).port();
    if (!server->start({}, port)) {
        why = QStringLiteral("the stand-in portal cannot run on the build's portal port %1: %2")
                  .arg(port)
                  .arg(server->error());
        return nullptr;
    }
    return server;
}

// From the home screen to a playing live preview: Raise gives the window the keyboard, Enter
// opens the focused Live tile, the first channel of "All" plays.
inline bool openLivePreview(DesktopApp& app) {
    return app.waitForScreen(QStringLiteral("HomeScreen")) &&
           waitUntil([] { return callMprisRoot(QStringLiteral("Raise")); }) &&
           xdotool({QStringLiteral("key"), QStringLiteral("Return")}) &&
           app.waitForScreen(QStringLiteral("ContentsScreen")) &&
           waitUntil([] { return playerctl({QStringLiteral("status")}) == "Playing"; }, 30000);
}

} // namespace lumora::test
