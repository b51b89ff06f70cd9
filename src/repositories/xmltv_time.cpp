/*
 * Turns an XMLTV time text into epoch seconds by plain arithmetic, with no use of the machine's
 * own time zone. The leading digits are cut into date and time fields, the rest is read as a zone,
 * and Qt's date and time classes judge whether the fields are possible. A failure at any step
 * gives an empty result.
 */
#include "repositories/xmltv_time.h"

#include <QDate>
#include <QTime>

namespace lumora {

namespace {

// `value` means something only on true: a non-digit midway leaves it partly built.
bool digitsAt(QStringView text, qsizetype at, qsizetype count, int& value) {
    if (at + count > text.size())
        return false;
    value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// The zone's offset from UTC in seconds.
std::optional<int> zoneOffset(QStringView zone) {
    if (zone.isEmpty())
        return 0;
    const char16_t sign = zone[0].unicode();
    if (sign == u'+' || sign == u'-') {
        int hhmm = 0;
        if (zone.size() != 5 || !digitsAt(zone, 1, 4, hhmm))
            return std::nullopt;
        // "+0530" is read as 530, giving 5 hours and 30 minutes, so 19800 seconds.
        const int hours = hhmm / 100;
        const int minutes = hhmm % 100;
        if (hours > 14 || minutes > 59)
            return std::nullopt;
        const int seconds = hours * 3600 + minutes * 60;
        return sign == u'-' ? -seconds : seconds;
    }
    if (zone.compare(u"UTC", Qt::CaseInsensitive) == 0 ||
        zone.compare(u"GMT", Qt::CaseInsensitive) == 0 ||
        zone.compare(u"Z", Qt::CaseInsensitive) == 0)
        return 0;
    // The DTD's own example ("200007281733 BST").
    if (zone.compare(u"BST", Qt::CaseInsensitive) == 0)
        return 3600;
    return std::nullopt;
}

} // namespace

std::optional<qint64> xmltvTime(QStringView text) {
    text = text.trimmed();
    qsizetype digits = 0;
    // isDigit() also accepts other scripts' digits, which digitsAt refuses; the ASCII test lets
    // its results go unchecked below.
    while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    // Year, then month, day, hour, minute and second, two digits each.
    if (digits < 4 || digits > 14 || digits % 2 != 0)
        return std::nullopt;
    // Fields not given keep these values, so "200007" means 1 July 2000, 00:00:00.
    int parts[6] = {0, 1, 1, 0, 0, 0};
    digitsAt(text, 0, 4, parts[0]);
    for (qsizetype at = 4, i = 1; at < digits; at += 2, ++i)
        digitsAt(text, at, 2, parts[i]);
    const std::optional<int> offset = zoneOffset(text.sliced(digits).trimmed());
    if (!offset)
        return std::nullopt;
    const QDate date(parts[0], parts[1], parts[2]);
    // 60 seconds is no time: XMLTV times do not carry leap seconds.
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    // A zone ahead of UTC is subtracted: "19700102 +0100" gives 86400 - 3600 = 82800.
    return days * 86400 + time.msecsSinceStartOfDay() / 1000 - *offset;
}

} // namespace lumora
