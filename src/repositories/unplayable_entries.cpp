#include "repositories/unplayable_entries.h"

#include <QStringList>
#include <utility>

namespace lumora {

QString unplayableEntriesSentence(const M3uSkips& skipped) {
    const int total = skipped.total();
    if (total == 0)
        return {};
    const std::pair<int, const char*> reasons[] = {
        {skipped.command, "commands, not streams"},
        {skipped.notNetwork, "not network addresses"},
        {skipped.refused, "addresses the player does not open"},
        {skipped.noAddress, "without an address"},
        {skipped.noSeason, "episodes without a season in their names"},
    };
    QStringList parts;
    for (const auto& [count, reason] : reasons) {
        if (count > 0)
            parts.append(QStringLiteral("%1 %2").arg(count).arg(QLatin1String(reason)));
    }
    QString why;
    if (parts.size() == 1) {
        for (const auto& [count, reason] : reasons) {
            if (count > 0)
                why = QLatin1String(reason);
        }
    } else {
        why = parts.join(QStringLiteral("; "));
    }
    return total == 1
               ? QStringLiteral("1 entry of this playlist cannot be played here (%1)").arg(why)
               : QStringLiteral("%1 entries of this playlist cannot be played here (%2)")
                     .arg(total)
                     .arg(why);
}

QString skippedEntriesSummary(const M3uSkips& skipped) {
    return QStringLiteral("no address %1, not a network address %2, command or plugin %3, "
                          "series name without a season %4, refused by the player %5")
        .arg(skipped.noAddress)
        .arg(skipped.notNetwork)
        .arg(skipped.command)
        .arg(skipped.noSeason)
        .arg(skipped.refused);
}

} // namespace lumora
