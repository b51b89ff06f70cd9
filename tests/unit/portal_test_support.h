#pragma once

// Helpers shared by the portal, selection and source detection tests.

#include "repositories/data_encode_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/strings.h"
#include "state/playlist_bloc.h"
#include "state/user_bloc.h"
#include "support/app_graph.h"
#include "support/qstring_printer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <ostream>
#include <qcoro/qcorotask.h>

namespace lumora::test {

// Runs the event loop until the task is done.
template <class T> T awaitTask(QCoro::Task<T> task) {
    std::optional<T> result;
    QEventLoop loop;
    auto done = task.then([&](T value) {
        result = std::move(value);
        loop.quit();
    });
    if (!result)
        loop.exec();
    return *result;
}

// Runs the event loop until the condition holds or the time is up; says whether it held.
template <class F> bool waitUntil(F condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void pumpEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The screens' side of the flows: real state holders, and a record of what the flows asked
// for (catalogue loads, the home screen, problems).
class TestContext : public AppContext {
public:
    explicit TestContext(PlaylistRepository& repository) : playlists_(repository, this) {
        clock.start();
    }

    PlayListBloc& playListBloc() { return playlists_; }
    UserBloc& userBloc() { return user_; }

    PlayListList playlists() const override {
        return playlists_.state().playlists.value_or(PlayListList());
    }
    void updatePlaylists(PlayListList list) override { playlists_.updatePlayList(std::move(list)); }
    void markSelected(const QString& playlistId) override {
        playlists_.selectPlayList(*this, playlistId, true);
    }
    QCoro::Task<bool> selectPlaylist(QString playlistId) override {
        co_return co_await playlists_.selectAndWait(*this, playlistId);
    }
    QString selectedPlaylistId() const override { return playlists_.selectedPlaylistId(); }
    QString expireAt() const override { return user_.expireAt(); }
    void updateExpired(const QString& expireAt) override { user_.updateExpired(expireAt); }
    void loadContents(const QString& m3uUrl) override { loads.append(m3uUrl); }
    void clearContents() override { ++clears; }
    void showHomeScreen() override { homeShownAtMs.append(clock.elapsed()); }
    void reportProblem(const StartupProblem& problem) override { problems.append(problem); }

    QStringList loads;
    int clears = 0;
    QList<qint64> homeShownAtMs;
    QList<StartupProblem> problems;
    QElapsedTimer clock;

private:
    PlayListBloc playlists_;
    UserBloc user_;
};

// A store, a repository and a context, as the app has them after start-up.
struct PortalFixture {
    PortalFixture() {
        AppGlobals::instance() = AppGlobals{};
        LanguageStrings::replace({});
    }
    // Lets the state holders' short pauses (50 ms) run out before their owners go away.
    ~PortalFixture() { pumpEvents(120); }
    AppGraph graph;
    StorageRepository& storage = graph.storage;
    UtilRepository& util = graph.util;
    DataEncodeRepository& encoder = graph.encoder;
    PlaylistRepository& repository = graph.playlists;
    TestContext context{repository};
};

// One recorded request.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QByteArray headers;
    QByteArray body;
};

// A loopback HTTP server that answers every request with one fixed reply and records what it
// was sent: for the answers the stand-in portal never gives and for reading the bytes on the
// wire.
class CannedHttpServer : public QObject {
public:
    CannedHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    QString baseUrl() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
    }
    void reply(int status, QByteArray contentType, QByteArray body) {
        status_ = status;
        contentType_ = std::move(contentType);
        body_ = std::move(body);
    }
    QList<RecordedRequest> requests;

private:
    void serve(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            RecordedRequest r;
            r.headers = buffer->left(end);
            const QList<QByteArray> requestLine =
                r.headers.split('\n').first().trimmed().split(' ');
            r.method = requestLine.value(0);
            r.target = requestLine.value(1);
            qsizetype length = 0;
            for (const QByteArray& line : r.headers.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer->size() < end + 4 + length)
                return;
            r.body = buffer->mid(end + 4, length);
            requests.append(r);
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(status_) + " X\r\n";
            answer += "Content-Type: " + contentType_ + "\r\n";
            answer += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n";
            answer += "Connection: close\r\n\r\n" + body_;
            socket->write(answer);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer server_;
    int status_ = 200;
    QByteArray contentType_ = "application/json";
    QByteArray body_ = "{}";
};

} // namespace lumora::test
