/*
 * Decides whether a playlist's stored catalogue is due for a refresh and records when one was
 * completed. decide reads the date from the open playlist's box and notes that playlist and the
 * time; markRefreshed later writes that same time back, so the period runs from the start of the
 * load, not its end.
 */
#include "repositories/catalogue_cache.h"

#include "repositories/preferences.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"

namespace lumora {

namespace {
// Used for writing and reading alike, so a date is stored without its minutes.
const QString datePattern = QStringLiteral("yyyy-MM-dd HH");
}

CatalogueCache::CatalogueCache(StorageRepository& storage) : storage_(storage) {}

QString CatalogueCache::keyOf(ContentsType kind, bool categories) {
    namespace keys = storage_keys;
    switch (kind) {
    case ContentsType::movie:
        return categories ? keys::savedMovieCategories : keys::savedMovies;
    case ContentsType::series:
        return categories ? keys::savedSeriesCategories : keys::savedSeries;
    case ContentsType::channel:
        return categories ? keys::savedChannelCategories : keys::savedChannels;
    case ContentsType::m3u:
        return keys::savedM3uData;
    default:
        return {};
    }
}

int CatalogueCache::periodDays() const {
    return Preferences(storage_).updatePeriodDays();
}

QString CatalogueCache::dateText(const QDateTime& time) {
    return time.toString(datePattern);
}

RefreshDecision CatalogueCache::decide() const {
    RefreshDecision decision;
    decision.playlistId = storage_.dataStorageName();
    decision.now = now();
    const QString stored = storage_.hasDataStorage()
                               ? storage_.getStringData(storage_keys::savedContentUpdateDate)
                               : QString();
    const QDateTime last = QDateTime::fromString(stored, datePattern);
    if (!last.isValid()) {
        decision.refreshDue = true; // never refreshed, or a date we cannot read
        return decision;
    }
    const qint64 seconds = last.secsTo(decision.now);
    // Whole hours only: with a period of 1 day, 23 h 59 min counts as 23 and is not due, 24 h 0
    // min is. As the stored date is cut to the hour, a refresh at 10:59 counts from 10:00.
    const qint64 wholeHours = seconds / 3600;
    // A date in the future means the clock moved; refreshing is the safe answer.
    decision.refreshDue = seconds < 0 || wholeHours >= 24 * qint64(periodDays());
    return decision;
}

void CatalogueCache::markRefreshed(const RefreshDecision& decision) {
    // Another playlist may have been opened while the load ran; its box must not get this date.
    if (!storage_.hasDataStorage() || storage_.dataStorageName() != decision.playlistId)
        return;
    storage_.saveStringData(storage_keys::savedContentUpdateDate, dateText(decision.now));
}

} // namespace lumora
