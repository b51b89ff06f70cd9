#pragma once

// A PulseAudio server of the bench's own, playing into a null sink at real time: what a desktop
// offers the player (a sound server that is up), on a machine with no sound device. Its socket
// and cookie live in a temporary directory, so the user's session and home are left alone.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace lumora::bench {

class PrivateSoundServer {
public:
    ~PrivateSoundServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(3000)) {
                server_.kill();
                server_.waitForFinished(3000);
            }
        }
    }

    // Starts it and points this process's sound clients at it (PULSE_SERVER, PULSE_COOKIE); call
    // before the first player is made. Empty on success, else why not.
    QString start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return QStringLiteral("pulseaudio is not installed (scripts/setup installs it)");
        if (!dir_.isValid())
            return QStringLiteral("no temporary directory");
        const QString socket = QDir(dir_.path()).filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        env.remove(QStringLiteral("DISPLAY")); // no X11 bell or session modules
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.setStandardOutputFile(QProcess::nullDevice());
        // -n: none of the system's default modules (no device detection), only these two.
        server_.start(program, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                "--use-pid-file=no", "--log-level=error",
                                "-Lmodule-native-protocol-unix auth-anonymous=1 socket=" + socket,
                                "-Lmodule-null-sink"});
        if (!server_.waitForStarted(5000))
            return QStringLiteral("pulseaudio did not start");
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket) && server_.state() == QProcess::Running &&
               waited.elapsed() < 10000)
            QThread::msleep(20);
        if (!QFile::exists(socket))
            return QStringLiteral("pulseaudio made no socket");
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
        qputenv("PULSE_COOKIE", QDir(dir_.path()).filePath(QStringLiteral("cookie")).toLocal8Bit());
        return {};
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
};

} // namespace lumora::bench
