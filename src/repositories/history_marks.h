#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace lumora {

class StorageRepository;

// The favourite, history and resume lists of the active playlist, read once per catalogue load
// and indexed, so marking 500k records costs one hash lookup each. Safe to read from any thread
// once built.
struct HistoryMarks {
    QSet<QString> favoriteMovies;
    QSet<QString> watchedMovies;
    QSet<QString> favoriteSeries;
    QSet<QString> watchedSeries;
    QSet<QString> favoriteEpisods;
    QSet<QString> watchedEpisods;
    QSet<QString> favoriteChannels;
    QSet<QString> watchedChannels;
    // Resume key -> fraction of the first entry with that key (entries are newest first).
    QHash<QString, double> movieResume;
    QHash<QString, double> episodResume;

    static HistoryMarks read(const StorageRepository& storage);
    // An id list as stored ("12,7,"): the empty element never matches an id.
    static QSet<QString> idSet(const QString& stored);
    static QHash<QString, double> resumeIndex(const QString& stored);

    static double resumeOf(const QHash<QString, double>& index, const QString& key) {
        return index.value(key, 0.0);
    }
};

} // namespace lumora
