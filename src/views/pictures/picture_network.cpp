#include "views/pictures/picture_network.h"

#include "repositories/http_client.h"
#include "repositories/picture_headers.h"
#include "shared/utils/thread_hand_off.h"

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

// The picture loader reads a reply only once it has finished, so until then the reply keeps
// everything it received: an endless poster would grow the app without end. This cuts it at the
// bound and at the deadline. Its connections are made by name: the reply is made on the
// pictures' network thread and may be let go on another, and a connection to a lambda keeps a
// slot object that Qt frees on whichever thread lets it go last.
class PictureBound final : public QObject {
    Q_OBJECT
public:
    PictureBound(QNetworkReply* reply, std::chrono::milliseconds deadline)
        : QObject(reply), reply_(reply) {
        // Without a read buffer limit Qt's network thread reads on as fast as the link goes and
        // queues every chunk for this thread, faster than the checks below can stop it. The
        // margin lets the buffer pass the bound, so the check sees it.
        reply->setReadBufferSize(PictureNetworkFactory::kMaxPictureBytes + 1024 * 1024);
        connect(reply, SIGNAL(metaDataChanged()), this, SLOT(headersArrived()));
        // Every arrival, not downloadProgress: Qt sends that at most every 100 ms, when tens of
        // MB may have come on a fast link. Nobody reads before the end, so what is available is
        // what was received.
        connect(reply, SIGNAL(readyRead()), this, SLOT(bodyArrived()));
        // The transfer time-out catches silence; this one catches a picture dripped slowly
        // enough never to be silent. It counts from the request going out: requests wait their
        // turn for one of a host's six connections first.
        deadline_.setSingleShot(true);
        deadline_.setInterval(deadline);
        connect(reply, SIGNAL(requestSent()), &deadline_, SLOT(start()));
        connect(&deadline_, SIGNAL(timeout()), this, SLOT(stop()));
    }

private slots:
    void headersArrived() {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            cutPast(length.toLongLong());
    }
    void bodyArrived() { cutPast(reply_->bytesAvailable()); }
    void stop() {
        if (reply_->isRunning())
            reply_->abort();
    }

private:
    void cutPast(qint64 bytes) {
        if (bytes > PictureNetworkFactory::kMaxPictureBytes)
            stop();
    }

    QNetworkReply* reply_;
    QTimer deadline_;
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
        new PictureBound(reply, deadline_);
        return reply;
    }

private:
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
    // Called on the engine's loader threads; the factory is deleted after the engine has
    // stopped them, an order Qt's (uninstrumented) joins keep from ThreadSanitizer.
    thread_hand_off::release(this);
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
    QObject::connect(&engine, &QObject::destroyed, [factory] {
        thread_hand_off::acquire(factory);
        delete factory;
    });
}

} // namespace lumora

#include "picture_network.moc"
