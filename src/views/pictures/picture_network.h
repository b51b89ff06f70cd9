#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <chrono>

class QQmlEngine;

namespace lumora {

// Posters, backdrops and logos come from the IPTV servers. QML fetches them through these
// network managers: Lumora's User-Agent (panels refuse requests without one) and a bounded
// disk cache that is read first, so a second visit of a screen shows its pictures without a
// request. A picture is outside input like any answer: only http(s), at most kMaxPictureBytes
// (announced or received), done within the deadline, or it fails and the fallback shows.
class PictureNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit PictureNetworkFactory(QString cacheDirectory,
                                   std::chrono::milliseconds deadline = kPictureDeadline);
    QNetworkAccessManager* create(QObject* parent) override;

    static constexpr qint64 kMaxCacheBytes = 256LL * 1024 * 1024;
    static constexpr qint64 kMaxPictureBytes = 8LL * 1024 * 1024;
    static constexpr std::chrono::milliseconds kPictureDeadline{20000};

private:
    QString cacheDirectory_;
    std::chrono::milliseconds deadline_;
};

// The most memory one decoded picture may take; a larger one (a 30000×30000 poster) is refused
// by the reader from its header, before any pixel is decoded.
inline constexpr int kMaxDecodedPictureMegabytes = 64;

// The per-user cache directory of the pictures.
QString defaultPictureCacheDirectory();
// Gives the engine the factory (it lives as long as the engine) and bounds decoded pictures.
void installPictureNetwork(QQmlEngine& engine,
                           const QString& cacheDirectory = defaultPictureCacheDirectory());

} // namespace lumora
