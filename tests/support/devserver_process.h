#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace lumora::test {

struct HttpReply {
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QString error; // transport failure, empty when an answer arrived
    qint64 msToHeaders = -1;
    qint64 msTotal = -1;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Header value by name, case-insensitive; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// Blocking HTTP for tests, on a local event loop. stopAfterBytes > 0 ends the transfer once
// that much body has arrived (for endless live streams).
HttpReply httpRequest(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                      const QList<QPair<QByteArray, QByteArray>>& headers = {},
                      int timeoutMs = 20000, qint64 stopAfterBytes = -1);
HttpReply httpGet(const QUrl& url, int timeoutMs = 20000, qint64 stopAfterBytes = -1);
HttpReply httpPostJson(const QUrl& url, const QByteArray& json, int timeoutMs = 20000);

// The real lumora-devserver as a child process on a free loopback port, with a fresh temporary
// --data directory and --media pointing at the media that scripts/make-media generated into the
// build tree. Stopped (SIGTERM, then SIGKILL) when the object goes away.
class DevServerProcess {
public:
    DevServerProcess();
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // False with error() set when the binary is missing or the server does not answer. Port 0
    // picks a free one; a fixed port is for the real app, which only knows its configured portal.
    bool start(const QStringList& extraArgs = {}, int port = 0);
    // Stops and starts again with the same port, data directory and arguments.
    bool restart();
    void stop();
    bool running() const;

    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QUrl url(const QString& pathAndQuery) const;
    int port() const { return port_; }
    QString dataDir() const;
    QString error() const { return error_; }

    // Where the media is, and whether make-media has finished there.
    static QString mediaDir();
    static bool mediaReady();
    static QString binary();

    // Fault rules over the admin endpoint (see lumora-devserver --help).
    bool armFault(const QString& fault, const QString& pathPrefix = "/", const QString& action = {},
                  int count = 0);
    bool clearFaults();
    // How many requests the server received for a path (GET /admin/requests); -1 on failure.
    int requestCount(const QString& path);
    // A stream fault rule: faultQuery holds its keys ("drop_after_s=5", "refuse_for_s=3", …).
    bool armStreamFault(const QString& pathPrefix, const QString& faultQuery, int count = 0);
    // How often a stream fault struck a path (its name as the query key); -1 on failure.
    int faultCount(const QString& path, const QString& fault);
    // Keeps the account's connection limit, with `elsewhere` streams held by other devices
    // (POST /admin/connections); negative: no account's limit is kept any more.
    bool limitConnections(const QString& username, int elsewhere);

private:
    bool launch(int port);

    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTemporaryDir> data_;
    QStringList extraArgs_;
    int port_ = 0;
    QString error_;
};

} // namespace lumora::test
