#pragma once

// The stand-in server as a bench's child process: on a free loopback port, its address read
// from the line it prints once it listens.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace lumora::bench {

class BenchDevServer {
public:
    // `extra` follows --port and --data (--media DIR, --scale N …). A large --scale catalogue
    // takes a while to generate, hence the patient default.
    bool start(const QString& binary, const QStringList& extra, int waitMs = 120000) {
        process_.start(binary, QStringList{"--port", "0", "--data", data_.path()} + extra);
        QElapsedTimer waited;
        waited.start();
        QByteArray out;
        static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
        while (waited.elapsed() < waitMs && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(200);
            out += process_.readAllStandardOutput();
            const auto m = listening.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                base = m.captured(1);
                return true;
            }
        }
        return false;
    }
    ~BenchDevServer() {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
    }

    QString base; // "http://127.0.0.1:PORT" once started

private:
    QProcess process_;
    QTemporaryDir data_;
};

} // namespace lumora::bench
