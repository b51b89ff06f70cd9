/*
 * Puts the counts of skipped playlist entries into words, once as a sentence for the user and once
 * as a fixed line for the log. The sentence names only the reasons that occurred, while the log
 * line gives every count, zeros included.
 */
#include "repositories/unplayable_entries.h"

#include <QStringList>
#include <utility>

namespace lumora {

QString unplayableEntriesSentence(const M3uSkips& skipped) {
    const int total = skipped.total();
    if (total == 0)
        return {};
    struct Reason {
        int count;
        const char* one;
        const char* many;
    };
    // The order here is the order of the reasons in the sentence.
    const Reason reasons[] = {
        {skipped.command, "command, not a stream", "commands, not streams"},
        {skipped.notNetwork, "not a network address", "not network addresses"},
        {skipped.refused, "address the player does not open", "addresses the player does not open"},
        {skipped.noAddress, "without an address", "without an address"},
        {skipped.noSeason, "episode without a season in its name",
         "episodes without a season in their names"},
    };
    QStringList parts;
    // Holds the latest phrase without its count, and is used only when it was the single one.
    QString only;
    for (const Reason& r : reasons) {
        if (r.count == 0)
            continue;
        const QLatin1String phrase(r.count == 1 ? r.one : r.many);
        parts.append(QStringLiteral("%1 %2").arg(r.count).arg(phrase));
        only = phrase;
    }
    // One reason needs no count of its own: the sentence starts with it.
    const QString why = parts.size() == 1 ? only : parts.join(QStringLiteral("; "));
    return total == 1
               ? QStringLiteral("1 entry of this playlist cannot be played here (%1)").arg(why)
               : QStringLiteral("%1 entries of this playlist cannot be played here (%2)")
                     .arg(total)
                     .arg(why);
}

QString skippedEntriesSummary(const M3uSkips& skipped) {
    // The numbered places are filled in the order of the arg() calls, so the two must be changed
    // together.
    return QStringLiteral("no address %1, not a network address %2, command or plugin %3, "
                          "series name without a season %4, refused by the player %5")
        .arg(skipped.noAddress)
        .arg(skipped.notNetwork)
        .arg(skipped.command)
        .arg(skipped.noSeason)
        .arg(skipped.refused);
}

} // namespace lumora
