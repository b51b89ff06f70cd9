#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace lumora {

// "MM : SS", or "HH : MM : SS" from one hour on.
QString elapsedTimeText(qint64 seconds);
// The clock pattern of the "time-format" setting: "HH:mm" for "24-hour" (an AM/PM marker after
// a 24-hour clock would read "14:15 PM"), "hh:mm a" otherwise.
QString clockPattern(const QString& timeFormatSetting);
// Local date-time of whole seconds since the epoch given as decimal text, in a date pattern
// ("yyyy-MM-dd", "hh:mm a", "EEEE", "MMM dd"); empty when the text is not a whole number.
std::optional<QString> dateFromStamp(const QString& seconds, const QString& pattern);
// Formats a local date-time with the patterns above (Unicode date patterns: "EEEE" is the day
// name, "a" the AM/PM marker).
QString formatDatePattern(const QDateTime& time, const QString& pattern);

} // namespace lumora
