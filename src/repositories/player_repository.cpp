/*
 * Builds the addresses that records play from and updates the stored favourite, watched and resume
 * lists. The playUrlOf overloads branch on isM3u in the global AppGlobals, which also holds the
 * host and credentials, so it must be filled in before a call. The list writers share one path:
 * choose a key, read the stored text, let history_lists compute the new text, save it. No co_await
 * stands between read and save, so no other coroutine on the same thread can change the list in
 * between.
 */
#include "repositories/player_repository.h"

#include "repositories/catch_up_address.h"
#include "repositories/history_lists.h"
#include "repositories/preferences.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/clock.h"

#include <QDateTime>
#include <QUrl>

namespace lumora {

namespace {

// Keeps a part from breaking the address around it: "a/b" becomes "a%2Fb", which adds no path
// segment, and "&" cannot start a new query field. The encoded bytes are plain ASCII, so
// fromLatin1 loses nothing.
QString encoded(const QString& part) {
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

PlayerRepository::PlayerRepository(UtilRepository& util, StorageRepository& storage,
                                   QObject* parent)
    : QObject(parent), util_(util), storage_(storage) {}

QString PlayerRepository::playUrlOf(const ChannelModel& channel) const {
    if (AppGlobals::instance().isM3u)
        return channel.m3uUrl;
    return getPlayUrl(QStringLiteral("live"), channel.id, channel.extension);
}

QString PlayerRepository::playUrlOf(const ContentModel& movie) const {
    if (AppGlobals::instance().isM3u)
        return movie.m3uUrl;
    return getPlayUrl(QStringLiteral("movie"), movie.id, movie.extension);
}

QString PlayerRepository::playUrlOf(const EpisodModel& episod) const {
    if (AppGlobals::instance().isM3u)
        return episod.m3uUrl;
    return getPlayUrl(QStringLiteral("series"), episod.id, episod.extension);
}

std::optional<QString> PlayerRepository::playUrlOf(const ChannelModel& channel,
                                                   const ProgramModel& program) const {
    if (AppGlobals::instance().isM3u)
        return getM3uProgramPlayUrl(channel, program);
    return getProgramPlayUrl(channel.id, program);
}

QString PlayerRepository::getPlayUrl(const QString& kind, const QString& id,
                                     const QString& extension) const {
    const AppGlobals& g = AppGlobals::instance();
    QString ext = extension;
    // All three formats overwrite the extension passed in, so a channel's own one does not reach
    // the address; movies and episodes keep theirs. The setting is read on each call, so a change
    // applies to the next address built.
    if (kind == QLatin1String("live")) {
        switch (Preferences(storage_).streamFormat()) {
        case StreamFormat::ts:
            ext = QStringLiteral("ts");
            break;
        case StreamFormat::hls:
            ext = QStringLiteral("m3u8");
            break;
        case StreamFormat::playlist:
            ext = g.liveExtension;
            break;
        }
    }
    // The host goes in unencoded because encoding would turn its scheme and slashes into text.
    // Movie 42 with extension mp4 ends in "/42.mp4".
    return g.xtreamHost + QLatin1Char('/') + kind + QLatin1Char('/') + encoded(g.xtreamUser) +
           QLatin1Char('/') + encoded(g.xtreamPassword) + QLatin1Char('/') + encoded(id) +
           QLatin1Char('.') + encoded(ext);
}

std::optional<QString> PlayerRepository::getProgramPlayUrl(const QString& streamId,
                                                           const ProgramModel& program) const {
    bool startOk = false;
    bool stopOk = false;
    const qint64 start = program.start.toLongLong(&startOk);
    const qint64 stop = program.stop.toLongLong(&stopOk);
    // A failed toLongLong returns 0, which is also a valid time, so only the flags tell them
    // apart.
    if (!startOk || !stopOk)
        return std::nullopt;
    const AppGlobals& g = AppGlobals::instance();
    // A QDateTime made from seconds is in local time, so this text follows the time zone of the
    // machine.
    const QString startText =
        QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    // Whole minutes only: 5430 seconds give 90, and the last 30 seconds are dropped.
    const qint64 minutes = (stop - start) / 60;
    return g.xtreamHost + QStringLiteral("/streaming/timeshift.php?username=") +
           encoded(g.xtreamUser) + QStringLiteral("&password=") + encoded(g.xtreamPassword) +
           QStringLiteral("&stream=") + encoded(streamId) + QStringLiteral("&start=") + startText +
           QStringLiteral("&duration=") + QString::number(minutes);
}

std::optional<QString> PlayerRepository::getM3uProgramPlayUrl(const ChannelModel& channel,
                                                              const ProgramModel& program) const {
    bool startOk = false;
    bool stopOk = false;
    const qint64 start = program.start.toLongLong(&startOk);
    const qint64 stop = program.stop.toLongLong(&stopOk);
    // The guide pointer may be null and is read just below, so it is checked together with the
    // times.
    if (!startOk || !stopOk || !channel.guide)
        return std::nullopt;
    return catchUpAddress(channel.m3uUrl, channel.guide->catchUp, start, stop,
                          clock::now().toSecsSinceEpoch());
}

QCoro::Task<bool> PlayerRepository::watched(ContentsType kind, QString entry) {
    const QString key = StorageRepository::watchedKey(kind);
    if (key.isEmpty() || !storage_.hasDataStorage())
        co_return false;
    const QString stored = storage_.getStringData(key);
    const QString updated = history_lists::markWatched(stored, entry);
    // Already listed: its place stays and nothing is written.
    if (updated != stored)
        storage_.saveStringData(key, updated);
    co_return true;
}

QCoro::Task<bool> PlayerRepository::liked(ContentsType kind, QString entry) {
    const QString key = StorageRepository::favoriteKey(kind);
    if (key.isEmpty() || !storage_.hasDataStorage())
        co_return false;
    // Saved without comparing old and new text, unlike in setLiked. The result depends on what is
    // stored, so a caller that needs a known end state should use setLiked.
    storage_.saveStringData(key, history_lists::toggleFavorite(storage_.getStringData(key), entry));
    co_return true;
}

QCoro::Task<bool> PlayerRepository::setLiked(ContentsType kind, QString entry, bool liked) {
    const QString key = StorageRepository::favoriteKey(kind);
    if (key.isEmpty() || !storage_.hasDataStorage())
        co_return false;
    const QString stored = storage_.getStringData(key);
    const QString updated = history_lists::setFavorite(stored, entry, liked);
    if (updated != stored)
        storage_.saveStringData(key, updated);
    co_return true;
}

QCoro::Task<bool> PlayerRepository::saveToContinueWatching(ContentsType kind, QString key,
                                                           double fraction) {
    if (!storage_.hasDataStorage())
        co_return false;
    // Every kind other than episod uses the movie list, so no kind is turned away here.
    const QString listKey = kind == ContentsType::episod ? storage_keys::continueWatchEpisods
                                                         : storage_keys::continueWatchMovies;
    storage_.saveStringData(
        listKey, history_lists::saveResume(storage_.getStringData(listKey), key, fraction));
    co_return true;
}

} // namespace lumora
