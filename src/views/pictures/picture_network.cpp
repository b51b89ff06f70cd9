#include "views/pictures/picture_network.h"

#include "repositories/http_client.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>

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
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original,
                                 QIODevice* data) override {
        QNetworkRequest request(original);
        request.setHeader(QNetworkRequest::UserAgentHeader, HttpClient::userAgent());
        // A picture once fetched is taken from the disk while it is fresh.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::PreferCache);
        request.setTransferTimeout(5000);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

} // namespace

PictureNetworkFactory::PictureNetworkFactory(QString cacheDirectory)
    : cacheDirectory_(std::move(cacheDirectory)) {}

QNetworkAccessManager* PictureNetworkFactory::create(QObject* parent) {
    auto* network = new PictureNetwork(parent);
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
    // One factory per engine; it must outlive the engine's network managers.
    auto* factory = new PictureNetworkFactory(cacheDirectory);
    engine.setNetworkAccessManagerFactory(factory);
    QObject::connect(&engine, &QObject::destroyed, [factory] { delete factory; });
}

} // namespace lumora
