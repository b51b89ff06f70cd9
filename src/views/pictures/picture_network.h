#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class QQmlEngine;

namespace lumora {

// Posters, backdrops and logos come from the IPTV servers. QML fetches them through these
// network managers: Lumora's User-Agent (panels refuse requests without one) and a bounded
// disk cache that is read first, so a second visit of a screen shows its pictures without a
// request.
class PictureNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit PictureNetworkFactory(QString cacheDirectory);
    QNetworkAccessManager* create(QObject* parent) override;

    static constexpr qint64 kMaxCacheBytes = 256LL * 1024 * 1024;

private:
    QString cacheDirectory_;
};

// The per-user cache directory of the pictures.
QString defaultPictureCacheDirectory();
// Gives the engine the factory; it lives as long as the process.
void installPictureNetwork(QQmlEngine& engine,
                           const QString& cacheDirectory = defaultPictureCacheDirectory());

} // namespace lumora
