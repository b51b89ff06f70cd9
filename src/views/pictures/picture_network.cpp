#include "views/pictures/picture_network.h"

#include "repositories/http_client.h"
#include "repositories/picture_headers.h"

#include <QDateTime>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimer>

namespace lumora {
namespace {

// Servers rarely say how long a poster stays valid; without a date, every later request would
// go to the network again. A picture is kept for a week unless the server said otherwise.
class PictureDiskCache : public QNetworkDiskCache {
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override {
        if (metaData.expirationDate().isValid())
            return QNetworkDiskCache::prepare(metaData);
        QNetworkCacheMetaData dated(metaData);
        dated.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(7));
        return QNetworkDiskCache::prepare(dated);
    }
};

class PictureNetwork : public QNetworkAccessManager {
public:
    PictureNetwork(std::chrono::milliseconds deadline, QObject* parent)
        : QNetworkAccessManager(parent), deadline_(deadline) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original,
                                 QIODevice* data) override {
        QNetworkRequest request(original);
        // Qt's picture loader reads local files itself; what reaches the network manager and
        // is not http(s) (data:, ftp:, a redirect elsewhere) is refused as an unknown address.
        const QString scheme = request.url().scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            request.setUrl(QUrl());
        request.setHeader(QNetworkRequest::UserAgentHeader, HttpClient::userAgent());
        // The headers the picture's playlist entry names (a logo behind the same check as its
        // stream); values with CR or LF never got this far.
        if (const StreamHeadersPtr named = picture_headers::of(original.url().toString())) {
            if (!named->userAgent.isEmpty())
                request.setHeader(QNetworkRequest::UserAgentHeader, named->userAgent);
            if (!named->referrer.isEmpty())
                request.setRawHeader("Referer", named->referrer.toUtf8());
            if (!named->origin.isEmpty())
                request.setRawHeader("Origin", named->origin.toUtf8());
            if (!named->cookie.isEmpty())
                request.setRawHeader("Cookie", named->cookie.toUtf8());
        }
        // A picture once fetched is taken from the disk while it is fresh.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        request.setTransferTimeout(5000);
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        bound(reply);
        return reply;
    }

private:
    // The picture loader reads a reply only once it has finished, so until then the reply
    // keeps everything it received: an endless poster would grow the app without end.
    void bound(QNetworkReply* reply) const {
        // Without a read buffer limit Qt's network thread reads on as fast as the link goes and
        // queues every chunk for this thread, faster than the checks below can stop it. The
        // margin lets the buffer pass the bound, so the check sees it.
        reply->setReadBufferSize(PictureNetworkFactory::kMaxPictureBytes + 1024 * 1024);
        const auto tooLarge = [reply](qint64 bytes) {
            if (bytes > PictureNetworkFactory::kMaxPictureBytes && reply->isRunning())
                reply->abort();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                tooLarge(length.toLongLong());
        });
        // Every arrival, not downloadProgress: Qt sends that at most every 100 ms, when tens of
        // MB may have come on a fast link. Nobody reads before the end, so what is available is
        // what was received.
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, tooLarge] { tooLarge(reply->bytesAvailable()); });
        // The transfer time-out above catches silence; this one catches a picture dripped
        // slowly enough never to be silent. It counts from the request going out: requests
        // wait their turn for one of a host's six connections first.
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        deadline->setInterval(deadline_);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
            if (reply->isRunning())
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::requestSent, deadline, qOverload<>(&QTimer::start));
    }

    std::chrono::milliseconds deadline_;
};

} // namespace

PictureNetworkFactory::PictureNetworkFactory(QString cacheDirectory,
                                             std::chrono::milliseconds deadline)
    : cacheDirectory_(std::move(cacheDirectory)), deadline_(deadline) {}

QNetworkAccessManager* PictureNetworkFactory::create(QObject* parent) {
    auto* network = new PictureNetwork(deadline_, parent);
    auto* cache = new PictureDiskCache(network);
    cache->setCacheDirectory(cacheDirectory_);
    cache->setMaximumCacheSize(kMaxCacheBytes);
    network->setCache(cache);
    return network;
}

QString defaultPictureCacheDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/pictures");
}

void installPictureNetwork(QQmlEngine& engine, const QString& cacheDirectory) {
    // Process-wide: every picture the engine decodes goes through a QImageReader.
    QImageReader::setAllocationLimit(kMaxDecodedPictureMegabytes);
    // One factory per engine; it must outlive the engine's network managers.
    auto* factory = new PictureNetworkFactory(cacheDirectory);
    engine.setNetworkAccessManagerFactory(factory);
    QObject::connect(&engine, &QObject::destroyed, [factory] { delete factory; });
}

} // namespace lumora
