#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lumora {

// The comma-joined lists of favourites, history and resume positions kept in the playlist box.
// Their stored texts are read by older data and by the catalogue, so every rule keeps the exact
// form: splitting empty text gives one empty element, and that element is kept.
namespace history_lists {

// Empty text reads as no elements; otherwise the text split at every ",".
QStringList read(const QString& stored);
// Puts the id at the front unless it is already listed. Missing key + "12" gives "12,".
QString markWatched(const QString& stored, const QString& id);
// Removes the first occurrence, or appends. Missing key + "7" gives ",7"; again gives "".
QString toggleFavorite(const QString& stored, const QString& id);
// Lists the id (appended) or removes every occurrence; a value already in place changes nothing.
QString setFavorite(const QString& stored, const QString& id, bool liked);
// "key-0.35" at the front, replacing the first entry of that key.
QString saveResume(const QString& stored, const QString& key, double fraction);
// The fraction of the first entry whose text before its first "-" is the key.
std::optional<double> readResume(const QString& stored, const QString& key);
// Drops every element the predicate selects.
QString removeWhere(const QString& stored, const std::function<bool(const QString&)>& selects);
// Text before the first "-" of a resume entry.
QString resumeKeyOf(const QString& entry);

} // namespace history_lists
} // namespace lumora
