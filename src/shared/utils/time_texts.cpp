/*
 * Turns second counts and date-times into display texts. dateFromStamp parses its text and hands
 * the time to formatDatePattern, which translates Unicode pattern letters into Qt's; clockPattern
 * yields patterns in that same notation. The functions share no state.
 */
#include "shared/utils/time_texts.h"

#include <QDateTime>
#include <QLocale>

namespace lumora {

// 3725 gives 1 hour, 2 minutes and 5 seconds, so "01 : 02 : 05"; 65 stays below the hour and gives
// "01 : 05".
QString elapsedTimeText(qint64 s) {
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const qint64 seconds = s % 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text = two(minutes) + QStringLiteral(" : ") + two(seconds);
    if (hours >= 1)
        text = two(hours) + QStringLiteral(" : ") + text;
    return text;
}

QString clockPattern(const QString& timeFormatSetting) {
    return timeFormatSetting == QLatin1String("24-hour") ? QStringLiteral("HH:mm")
                                                         : QStringLiteral("hh:mm a");
}

QString formatDatePattern(const QDateTime& time, const QString& pattern) {
    // Qt writes the day name as "dddd" and the AM/PM marker as "AP"; translate the Unicode
    // letters outside quotes. English names and markers, whatever the system locale.
    QString qt;
    // Walks whole runs of one letter, because the length matters: "EEEE" becomes one "dddd", a
    // shorter run of E "ddd", and a run of "a" a single "AP".
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == QLatin1Char('E'))
            qt += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
        else if (c == QLatin1Char('a'))
            qt += QStringLiteral("AP");
        else
            qt += QString(run, c);
        i += run;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, qt);
}

std::optional<QString> dateFromStamp(const QString& seconds, const QString& pattern) {
    bool ok = false;
    const qint64 value = seconds.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return formatDatePattern(QDateTime::fromSecsSinceEpoch(value), pattern);
}

} // namespace lumora
