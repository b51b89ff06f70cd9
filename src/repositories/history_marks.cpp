/*
 * Builds an in-memory index of the stored lists so that lookups need no string splitting. read()
 * fetches each text from storage and passes it to idSet() for ids or to resumeIndex() for resume
 * positions. The result is a snapshot: later changes to storage show only after another read().
 */
#include "repositories/history_marks.h"

#include "repositories/history_lists.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"

namespace lumora {

QSet<QString> HistoryMarks::idSet(const QString& stored) {
    QSet<QString> ids;
    for (const QString& id : history_lists::read(stored)) {
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

QHash<QString, double> HistoryMarks::resumeIndex(const QString& stored) {
    QHash<QString, double> index;
    // Kept apart from the index because a key with an unreadable first entry must still block
    // later ones: "5-x,5-0.40" leaves 5 out, and resumeOf() then gives 0.
    QSet<QString> seen;
    for (const QString& entry : history_lists::read(stored)) {
        const QString key = history_lists::resumeKeyOf(entry);
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        // Same reading as history_lists::readResume: the first entry of a key decides, even when
        // its fraction is unreadable.
        bool ok = false;
        const double value = entry.mid(entry.lastIndexOf(QLatin1Char('-')) + 1).toDouble(&ok);
        if (ok)
            index.insert(key, value);
    }
    return index;
}

HistoryMarks HistoryMarks::read(const StorageRepository& storage) {
    namespace keys = storage_keys;
    HistoryMarks marks;
    // Without data storage the lists stay empty, so every lookup answers unmarked and every resume
    // position is 0.
    if (!storage.hasDataStorage())
        return marks;
    marks.favoriteMovies = idSet(storage.getStringData(keys::favoriteMovies));
    marks.watchedMovies = idSet(storage.getStringData(keys::watchedMovies));
    marks.favoriteSeries = idSet(storage.getStringData(keys::favoriteSeries));
    marks.watchedSeries = idSet(storage.getStringData(keys::watchedSeries));
    marks.favoriteEpisods = idSet(storage.getStringData(keys::favoriteEpisods));
    marks.watchedEpisods = idSet(storage.getStringData(keys::watchedEpisods));
    marks.favoriteChannels = idSet(storage.getStringData(keys::favoriteChannels));
    marks.watchedChannels = idSet(storage.getStringData(keys::watchedChannels));
    marks.movieResume = resumeIndex(storage.getStringData(keys::continueWatchMovies));
    marks.episodResume = resumeIndex(storage.getStringData(keys::continueWatchEpisods));
    return marks;
}

} // namespace lumora
