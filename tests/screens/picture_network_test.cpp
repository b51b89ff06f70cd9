// The network side of server pictures: the disk cache outlives the network manager that filled
// it (a second session fetches nothing), every picture request carries Lumora's User-Agent, and
// a hostile picture costs no more than its bound.

#include "repositories/http_client.h"
#include "repositories/m3u_parser.h"
#include "repositories/picture_headers.h"
#include "support/hostile_server.h"
#include "support/media_server_suite.h"
#include "unit/portal_test_support.h"
#include "views/pictures/picture_network.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

using namespace lumora;

namespace {

// Gets one address through a network manager of its own, which dies with the local owner on
// return. Two calls on one factory therefore share only what the factory and its cache folder
// keep. The reply is declared after the owner, so it is deleted before the manager that is its
// parent.
QByteArray fetch(PictureNetworkFactory& factory, const QUrl& url) {
    QObject owner;
    QNetworkAccessManager* network = factory.create(&owner);
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply that has already finished would not signal again, and waiting for it would use up
    // the ten seconds.
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    // A network error gives the same empty result as a timeout, so a caller need only check for
    // empty data.
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

class PictureNetworkTest : public test::MediaServerSuite {};

TEST_F(PictureNetworkTest, ASecondManagerReadsThePictureFromDisk) {
    QTemporaryDir cache;
    PictureNetworkFactory factory(cache.path());
    const QString path = QStringLiteral("/images/poster5.jpg");
    const QByteArray first = fetch(factory, server_->url(path));
    ASSERT_FALSE(first.isEmpty());
    const QByteArray second = fetch(factory, server_->url(path));
    EXPECT_EQ(second, first);
    // Equal bytes could also come from a second download; the server's count of one shows that the
    // disk answered.
    EXPECT_EQ(server_->requestCount(path), 1);
}

TEST(PictureNetwork, RequestsCarryLumorasUserAgent) {
    test::CannedHttpServer server;
    server.reply(200, "image/png", "not really a picture");
    QTemporaryDir cache;
    PictureNetworkFactory factory(cache.path());
    // The result is ignored, since only the headers the server recorded matter here.
    fetch(factory, QUrl(server.baseUrl() + "/logo.png"));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests.first().headers.contains("User-Agent: " + HttpClient::userAgent()))
        << server.requests.first().headers.toStdString();
}

TEST(PictureNetwork, AnEntrysPictureCarriesTheHeadersItsPlaylistNames) {
    test::CannedHttpServer server;
    server.reply(200, "image/png", "not really a picture");
    const QByteArray base = server.baseUrl().toUtf8();
    const QByteArray playlist = "#EXTINF:-1 tvg-logo=\"" + base +
                                "/guarded.png\",Guarded\nhttp://h/live/1.ts|User-Agent=Guard%2F1&"
                                "Referer=http://site/&Cookie=a%3D1\n"
                                "#EXTINF:-1 tvg-logo=\"" +
                                base + "/plain.png\",Plain\nhttp://h/live/2.ts\n";
    picture_headers::replace(picture_headers::tableOf(parseM3uUtf8(playlist, {}).catalogue));
    QTemporaryDir cache;
    PictureNetworkFactory factory(cache.path());
    fetch(factory, QUrl(server.baseUrl() + "/guarded.png"));
    fetch(factory, QUrl(server.baseUrl() + "/plain.png"));
    picture_headers::replace({});
    ASSERT_EQ(server.requests.size(), 2);
    const QByteArray guarded = server.requests[0].headers;
    EXPECT_TRUE(guarded.contains("User-Agent: Guard/1")) << guarded.toStdString();
    EXPECT_TRUE(guarded.contains("Referer: http://site/")) << guarded.toStdString();
    EXPECT_TRUE(guarded.contains("Cookie: a=1")) << guarded.toStdString();
    const QByteArray plain = server.requests[1].headers;
    EXPECT_TRUE(plain.contains("User-Agent: " + HttpClient::userAgent())) << plain.toStdString();
    EXPECT_FALSE(plain.contains("Referer")) << plain.toStdString();
}

} // namespace

// Pictures from a hostile server: whatever it sends, a picture costs at most its bound and its
// deadline, then fails (and the screen shows the fallback).
namespace {

struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    qint64 received = 0;
    bool finished = false;
};

Outcome fetchOutcome(PictureNetworkFactory& factory, const QUrl& url) {
    QObject owner;
    QNetworkAccessManager* network = factory.create(&owner);
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(url)));
    Outcome outcome;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress,
                     [&outcome](qint64 received, qint64) { outcome.received = received; });
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    outcome.finished = reply->isFinished() || finished.wait(15000);
    outcome.error = reply->error();
    return outcome;
}

} // namespace

TEST(PictureNetwork, HostilePicturesAreCutOffAtTheirBound) {
    test::HostileServer server;
    ASSERT_TRUE(server.listening());
    QTemporaryDir cache;
    // A short deadline for the dripped picture; the bound is the one the app uses.
    PictureNetworkFactory factory(cache.path(), std::chrono::milliseconds(1500));
    struct Case {
        const char* path;
        qint64 mostReceived;
    };
    const Case cases[] = {
        // Sent at full speed without end: cut once past the bound.
        {"/endless.jpg", PictureNetworkFactory::kMaxPictureBytes + 1024 * 1024},
        // Announced past the bound: cut on the announcement.
        {"/huge.jpg", PictureNetworkFactory::kMaxPictureBytes},
        // A byte every 100 ms is never silent for the transfer time-out: the deadline cuts it.
        {"/drip?ms=100", 1000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        const Outcome outcome = fetchOutcome(factory, QUrl(server.baseUrl() + k.path));
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.error, QNetworkReply::OperationCanceledError);
        EXPECT_LE(outcome.received, k.mostReceived);
    }
}

TEST(PictureNetwork, OnlyHttpAddressesReachTheNetwork) {
    test::HostileServer server;
    QTemporaryDir cache;
    PictureNetworkFactory factory(cache.path());
    for (const QString& address :
         {QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
          QStringLiteral("ftp://127.0.0.1/poster.jpg"), QStringLiteral("file:///etc/passwd")}) {
        SCOPED_TRACE(address.toStdString());
        const Outcome outcome = fetchOutcome(factory, QUrl(address));
        ASSERT_TRUE(outcome.finished);
        EXPECT_NE(outcome.error, QNetworkReply::NoError);
        EXPECT_EQ(outcome.received, 0);
    }
}
