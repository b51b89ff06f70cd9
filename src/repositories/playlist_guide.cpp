/*
 * Keeps one playlist's programme guide in memory and on disk and answers per-channel queries from
 * it. use() opens the stored guide on the worker pool, publishes it at once, and then calls
 * refresh() if it is missing, too old or built from other sources. refresh() downloads each source
 * to a file, has the pool build a new stored guide from those files and swaps it in. programsOf()
 * reads whichever guide is current. The coroutines share a generation counter and an alive flag,
 * which they check after an await so that an overtaken call changes nothing.
 */
#include "repositories/playlist_guide.h"

#include "platform/box_file_name.h"
#include "repositories/catalogue_cache.h"
#include "repositories/guide_build.h"
#include "repositories/guide_download.h"
#include "repositories/http_client.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/utils/thread_hand_off.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace lumora {

namespace {

// Plain functions for the pool: coroutines keep no capturing lambda across an await.
std::shared_ptr<const StoredGuide> openStored(QString path) {
    return StoredGuide::open(path);
}
// The downloaded files are needed only until the guide is built, so they go here on success and on
// failure alike. The caller has to remove them itself when it never gets as far as this function.
GuideBuildResult build(GuideBuildInput input) {
    GuideBuildResult result = buildStoredGuide(input);
    for (const QString& file : std::as_const(input.files))
        QFile::remove(file);
    return result;
}

QString base64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

constexpr auto kFirstGuideWait = std::chrono::minutes(10);

// A short wait on the event loop. A named timer in a function of its own: g++ 12 destroys a
// temporary awaitable in a loop's co_await twice.
QCoro::Task<> pause() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(50);
    co_await timer;
}

} // namespace

PlaylistGuide::PlaylistGuide(StorageRepository& storage, UtilRepository& util,
                             const CatalogueCache& cache)
    : storage_(storage), util_(util), cache_(cache), logger_(QStringLiteral("PlaylistGuide")) {}

// The flag is cleared before the aborts because abort() can emit finished() at once and so resume
// a waiting coroutine, which must already see that the object is going away.
PlaylistGuide::~PlaylistGuide() {
    *alive_ = false;
    // A download in flight ends now, while everything it may touch still exists.
    for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>())
        reply->abort();
}

QString PlaylistGuide::pathOf(const QString& playlistId) const {
    return storage_.directory() + QLatin1Char('/') + boxFileName(playlistId) +
           QStringLiteral(".guide");
}

QCoro::Task<> PlaylistGuide::use(QString playlistId, QStringList sources, ChannelList channels) {
    // The copy in the coroutine frame keeps the flag readable after the object is gone; reading
    // alive_ itself would then touch freed memory.
    const std::shared_ptr<bool> alive = alive_;
    // A later use() raises the counter, which makes this call stale. From then on it returns
    // without touching guide_, channels_ or busy_.
    const quint64 generation = ++generation_;
    busy_ = true;
    guide_.reset();
    channels_.clear();
    channels_.reserve(channels.size());
    for (const ChannelPtr& channel : channels) {
        // A channel can be matched by its guide id or by a name. The title is added first and a
        // display name from the playlist, if there is one, second.
        Channel c;
        c.key.names.append(channel->title);
        if (const ChannelGuideInfoPtr& info = channel->guide) {
            c.key.id = info->guideId;
            if (!info->displayName.isEmpty())
                c.key.names.append(info->displayName);
            c.shiftSeconds = info->shiftSeconds;
            c.archiveDays = info->catchUp.isSet() ? info->catchUp.days : 0;
        }
        channels_.insert(channel->id, std::move(c));
    }
    channels = {};

    const QString path = pathOf(playlistId);
    PoolWork<std::shared_ptr<const StoredGuide>> opening = runOnPool(&openStored, path);
    std::shared_ptr<const StoredGuide> stored = co_await opening;
    if (!*alive || generation != generation_)
        co_return;
    guide_ = stored;
    if (stored)
        emit updated();

    // Age is compared in whole hours. With a period of 2 days the limit is 48: 172,800 seconds
    // count as 48 hours and are due, 172,799 count as 47 and are not. A negative age means the
    // clock was set back since the fetch, and also counts as due.
    const qint64 now = cache_.now().toSecsSinceEpoch();
    const qint64 age = stored ? now - stored->fetchedAt() : 0;
    const bool due = !sources.isEmpty() &&
                     (!stored || stored->sourcesDigest() != StoredGuide::digestOf(sources) ||
                      age < 0 || age / 3600 >= 24 * qint64(cache_.periodDays()));
    // The result is not needed: after a failed refresh guide_ still holds the stored guide, or
    // null if there was none.
    if (due)
        co_await refresh(generation, path, sources);
    // An overtaken call leaves busy_ set, because the flag now belongs to the newer use(), which
    // clears it when it ends.
    if (!*alive || generation != generation_)
        co_return;
    busy_ = false;
    emit updated();
}

QCoro::Task<bool> PlaylistGuide::refresh(quint64 generation, QString path, QStringList sources) {
    const std::shared_ptr<bool> alive = alive_;
    QElapsedTimer timer;
    timer.start();
    GuideBuildInput input;
    input.sources = sources;
    input.path = path;
    input.fetchedAt = cache_.now().toSecsSinceEpoch();
    // The keys are gathered before the first await, while channels_ is certain to belong to this
    // generation.
    for (auto it = channels_.cbegin(); it != channels_.cend(); ++it)
        input.wanted.add(it->key);

    QStringList failures;
    for (const QString& source : std::as_const(sources)) {
        GuideDownload download = co_await downloadGuide(
            network_, QUrl(source), storage_.directory(), timeoutMs_, maxDownloadBytes_);
        if (download.path.isEmpty())
            failures.append(redactedUrl(QUrl(source)) + QStringLiteral(": ") + download.error);
        else
            input.files.append(download.path);
        if (generation != generation_)
            break;
    }
    // With a guide already stored, one failed source is enough to keep it: if two of three
    // downloads succeed, both files are dropped, as a partial guide would replace a fuller one.
    // Without a stored guide those two files are built.
    const bool keepStored = !failures.isEmpty() && guide_;
    if (generation != generation_ || input.files.isEmpty() || keepStored) {
        for (const QString& file : std::as_const(input.files))
            QFile::remove(file);
        if (generation != generation_)
            co_return false;
        logger_.warning(
            QStringLiteral("guide refresh failed: %1").arg(failures.join(QStringLiteral("; "))));
        sayRefreshFailed();
        co_return false;
    }
    // Counted now, because input is moved into the pool work on the next line.
    const qsizetype files = input.files.size();
    PoolWork<GuideBuildResult> building = runOnPool(&build, std::move(input));
    GuideBuildResult built = co_await building;
    if (!*alive || generation != generation_)
        co_return false;

    qint64 kept = 0;
    qint64 malformed = 0;
    for (const XmltvReadResult& read : std::as_const(built.reads)) {
        kept += read.programmesKept;
        malformed += read.malformed;
        if (!read.error.isEmpty())
            failures.append(QStringLiteral("reading stopped early: ") + read.error);
    }
    if (!failures.isEmpty() || malformed > 0)
        logger_.warning(QStringLiteral("guide: %1 programmes left out as malformed; %2")
                            .arg(malformed)
                            .arg(failures.join(QStringLiteral("; "))));
    if (!built.guide) {
        logger_.warning(QStringLiteral("guide could not be stored: %1").arg(built.error));
        sayRefreshFailed();
        co_return false;
    }
    logger_.info(QStringLiteral("guide of %1 files: %2 programmes kept, %3 channels, in %4 ms")
                     .arg(files)
                     .arg(kept)
                     .arg(built.guide->channelCount())
                     .arg(timer.elapsed()));
    guide_ = built.guide;
    emit updated();
    // A guide that came only in part (a source failed) still counts as the first one.
    if (!failures.isEmpty() && built.reads.size() < sources.size())
        sayRefreshFailed();
    co_return true;
}

void PlaylistGuide::sayRefreshFailed() {
    if (saysFailures_)
        util_.showToast(QStringLiteral("The programme guide could not be updated"));
}

QCoro::Task<ProgramGuide> PlaylistGuide::programsOf(QString channelId) {
    // The first guide of a playlist may still be on its way; a stored one answers at once.
    const std::shared_ptr<bool> alive = alive_;
    // The steady clock keeps the limit at ten minutes even if the system time is changed during
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + kFirstGuideWait;
    while (*alive && busy_ && !guide_ && std::chrono::steady_clock::now() < deadline)
        co_await pause();
    if (!*alive || !guide_)
        co_return ProgramGuide{};
    // No await follows from here on, so the iterator into channels_ cannot be invalidated by
    // another use().
    const auto it = channels_.constFind(channelId);
    if (it == channels_.cend())
        co_return ProgramGuide{};
    const std::shared_ptr<const StoredGuide> guide = guide_;
    const int channel = guide->find(it->key);
    if (channel < 0)
        co_return ProgramGuide{};

    const qint64 now = cache_.now().toSecsSinceEpoch();
    // Older programmes than the archive holds (a day without one) are of no use any more.
    const qint64 keepFrom = now - qint64(std::max(1, it->archiveDays)) * 86400;
    // With 3 archive days both limits lie 259,200 seconds back. With 0, keepFrom still lies a day
    // back while archiveFrom equals now, so yesterday's programmes are listed but not marked as
    // archived.
    const qint64 archiveFrom = now - qint64(it->archiveDays) * 86400;
    QJsonArray listings;
    qint64 serial = 0;
    for (const GuideProgramme& p : guide->programmes(channel)) {
        const qint64 start = p.start + it->shiftSeconds;
        const qint64 stop = p.stop + it->shiftSeconds;
        // Skipped programmes are counted too, so an id depends on the position in the stored guide
        // and not on the time of the query: if the first two are dropped, the list starts with
        // "3".
        ++serial;
        if (stop <= keepFrom)
            continue;
        QString description = p.description;
        if (!p.subTitle.isEmpty())
            description =
                description.isEmpty() ? p.subTitle : p.subTitle + QLatin1Char('\n') + description;
        // The start decides, so a programme still on air can be archived, while one that began
        // before the archive limit and ended after it is listed without the mark.
        const bool archived = it->archiveDays > 0 && start <= now && start >= archiveFrom;
        listings.append(QJsonObject{
            {QStringLiteral("id"), QString::number(serial)},
            // A titleless entry would read as the record's "Unknown" and decode to noise.
            {QStringLiteral("title"),
             base64(p.title.isEmpty() ? QStringLiteral("Unknown") : p.title)},
            {QStringLiteral("start_timestamp"), QString::number(start)},
            {QStringLiteral("stop_timestamp"), QString::number(stop)},
            {QStringLiteral("description"), base64(description)},
            {QStringLiteral("has_archive"), archived ? 1 : 0},
        });
    }
    // The listings take the shape of an Xtream answer, with base64 texts and timestamps as
    // strings, so that the shared conversion can read them.
    co_return programGuideFrom(QJsonObject{{QStringLiteral("epg_listings"), listings}}, now);
}

} // namespace lumora
