#pragma once

#include "models/channel_model.h"
#include "repositories/program_guide.h"
#include "repositories/stored_guide.h"
#include "shared/utils/logger.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace lumora {

class CatalogueCache;
class StorageRepository;
class UtilRepository;

// The programme guide of the selected M3U playlist: its XMLTV guides, read once into a stored
// guide beside the playlist's box and refreshed with the catalogue's period, or at once when the
// playlist names other guides. Answers as the Xtream guide answers, so every screen that shows a
// guide shows this one the same way.
class PlaylistGuide : public QObject {
    Q_OBJECT
public:
    PlaylistGuide(StorageRepository& storage, UtilRepository& util, const CatalogueCache& cache);
    ~PlaylistGuide() override;

    // Makes these the channels answered for: opens the playlist's stored guide and, when it is
    // due, fetches the guides again. Completes when the guide is ready (or could not be had).
    QCoro::Task<> use(QString playlistId, QStringList sources, ChannelList channels);
    // The guide of one channel, with the same on-air rule as the Xtream one; waits while the
    // first guide of the playlist is still being read.
    QCoro::Task<ProgramGuide> programsOf(QString channelId);

    // The stored guide's file for a playlist.
    QString pathOf(const QString& playlistId) const;
    bool isBusy() const { return busy_; }
    std::shared_ptr<const StoredGuide> stored() const { return guide_; }
    // Tests and tools lower these.
    void setMaxDownloadBytes(qint64 bytes) { maxDownloadBytes_ = bytes; }
    void setInactivityTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Whether a failed refresh is told to the user (a fallback guide fails quietly).
    void setSaysFailures(bool says) { saysFailures_ = says; }

signals:
    // The guide that programsOf() answers from changed, or a read of it ended.
    void updated();

private:
    struct Channel {
        GuideKey key;
        qint64 shiftSeconds = 0;
        int archiveDays = 0;
    };
    QCoro::Task<bool> refresh(quint64 generation, QString path, QStringList sources);
    void sayRefreshFailed();

    StorageRepository& storage_;
    UtilRepository& util_;
    const CatalogueCache& cache_;
    QNetworkAccessManager network_;
    Logger logger_;
    // False once the guide is going away: a coroutine resumed by a finished download or worker
    // then touches nothing of it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    quint64 generation_ = 0;
    bool busy_ = false;
    std::shared_ptr<const StoredGuide> guide_;
    QHash<QString, Channel> channels_;
    qint64 maxDownloadBytes_ = qint64(2) << 30;
    int timeoutMs_ = 5000;
    bool saysFailures_ = true;
};

} // namespace lumora
