// The network side of server pictures: the disk cache outlives the network manager that filled
// it (a second session fetches nothing), and every picture request carries Lumora's User-Agent.

#include "repositories/http_client.h"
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

} // namespace
