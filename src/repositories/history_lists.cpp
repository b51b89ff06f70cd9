/*
 * Edits comma-joined lists as plain text: a rule splits the stored string, changes the elements
 * and returns the joined result, which the caller must save. The editing rules use split(), which
 * turns empty text into one empty element, while read() and readResume() see no elements there.
 * Resume entries share the format, with resumeKeyOf() deciding which entry belongs to a key.
 */
#include "repositories/history_lists.h"

namespace lumora::history_lists {
namespace {

// Splitting keeps empty elements, as the stored forms expect.
QStringList split(const QString& stored) {
    return stored.split(QLatin1Char(','));
}
QString join(const QStringList& items) {
    return items.join(QLatin1Char(','));
}

} // namespace

QStringList read(const QString& stored) {
    if (stored.isEmpty())
        return {};
    return split(stored);
}

QString markWatched(const QString& stored, const QString& id) {
    QStringList items = split(stored);
    if (!items.contains(id))
        items.prepend(id);
    return join(items);
}

QString toggleFavorite(const QString& stored, const QString& id) {
    QStringList items = split(stored);
    const int at = items.indexOf(id);
    if (at >= 0)
        items.removeAt(at);
    else
        items.append(id);
    return join(items);
}

QString setFavorite(const QString& stored, const QString& id, bool liked) {
    QStringList items = split(stored);
    // Membership already as wanted returns the text untouched, so "7,7" keeps its duplicate when 7
    // is liked.
    if (items.contains(id) == liked)
        return stored;
    if (liked)
        items.append(id);
    else
        items.removeAll(id);
    return join(items);
}

QString resumeKeyOf(const QString& entry) {
    const int dash = entry.indexOf(QLatin1Char('-'));
    return dash < 0 ? entry : entry.left(dash);
}

QString saveResume(const QString& stored, const QString& key, double fraction) {
    QStringList items = split(stored);
    for (int i = 0; i < items.size(); ++i) {
        if (resumeKeyOf(items[i]) == key) {
            items.removeAt(i);
            break;
        }
    }
    // Two decimals with a dot in every locale: key 12 at 0.349 becomes "12-0.35".
    items.prepend(key + QLatin1Char('-') + QString::number(fraction, 'f', 2));
    return join(items);
}

std::optional<double> readResume(const QString& stored, const QString& key) {
    for (const QString& entry : read(stored)) {
        if (resumeKeyOf(entry) != key)
            continue;
        bool ok = false;
        const double value = entry.mid(entry.lastIndexOf(QLatin1Char('-')) + 1).toDouble(&ok);
        // An unreadable number in the first matching entry ends the search; later entries of the
        // key are not tried.
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    return std::nullopt;
}

QString removeWhere(const QString& stored, const std::function<bool(const QString&)>& selects) {
    QStringList kept;
    // The predicate also gets the empty element of a text such as "12,".
    for (const QString& item : split(stored)) {
        if (!selects(item))
            kept.append(item);
    }
    return join(kept);
}

} // namespace lumora::history_lists
