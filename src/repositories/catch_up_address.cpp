/*
 * Turns a channel's stream address and catch-up rule into the address of a past programme.
 * catchUpAddress picks the form by the rule's mode: a filled template, an added query or a
 * rewritten path. Whatever comes out then has to pass isAllowedStreamAddress before it is
 * returned. Times are seconds since the epoch throughout, and become text only where they are put
 * into the address.
 */
#include "repositories/catch_up_address.h"

#include "repositories/stream_address.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace lumora {

namespace {

QString two(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// A date in the template's letters, in UTC.
QString formatted(qint64 seconds, QStringView format) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDate d = t.date();
    const QTime h = t.time();
    struct Word {
        QStringView text;
        QString value;
    };
    // The first match wins, so the long words must stand before the single letters, and case
    // matters: MM is the month but M the minute. For 5400 seconds after the epoch, "H:M" gives
    // "01:30", while "HH:MM" gives "01:01", hour and January.
    const Word words[] = {
        {u"yyyy", QString::number(d.year())},
        {u"MM", two(d.month())},
        {u"dd", two(d.day())},
        {u"HH", two(h.hour())},
        {u"mm", two(h.minute())},
        {u"ss", two(h.second())},
        {u"Y", QString::number(d.year())},
        {u"m", two(d.month())},
        {u"d", two(d.day())},
        {u"H", two(h.hour())},
        {u"M", two(h.minute())},
        {u"S", two(h.second())},
    };
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        bool matched = false;
        for (const Word& w : words) {
            if (format.sliced(i).startsWith(w.text)) {
                out += w.value;
                i += w.text.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            // Separators pass through when they cannot change what the address means.
            const QChar c = format[i];
            if (c.isDigit() || QStringLiteral("-_:.|/ ").contains(c))
                out += c;
            ++i;
        }
    }
    return out;
}

// Rounds down for positive values: 5430 by "60" is 90. A divisor that is empty, not a number, zero
// or negative leaves the value as it is, which is how {offset} without an argument yields plain
// seconds.
qint64 divided(qint64 value, QStringView divisor) {
    bool ok = false;
    const qint64 n = divisor.toLongLong(&ok);
    return ok && n > 0 ? value / n : value;
}

// An address that has a query already is continued with "&", so its own parameters stay:
// "a.ts?k=1" becomes "a.ts?k=1&utc=...".
QString withQuery(const QString& url, const QString& query) {
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

// http://host/channel/index.m3u8 -> http://host/channel/index-START-DURATION.m3u8;
// http://host/channel/mpegts (or any .ts) -> http://host/channel/timeshift_abs-START.ts
std::optional<QString> flussonic(const QString& streamUrl, qint64 start, qint64 duration) {
    QUrl url(streamUrl);
    QString path = url.path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (!url.isValid() || slash < 0)
        return std::nullopt;
    const QString dir = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    if (file.endsWith(QLatin1String(".m3u8"))) {
        const QString stem = file.chopped(5);
        // With start 1000 and duration 3600, index.m3u8 becomes index-1000-3600.m3u8. The numbers
        // are filled into the literal before it is joined, so a percent sign in the channel's path
        // is not taken for a placeholder. The query is not part of path and stays in url.
        path = dir + stem + QStringLiteral("-%1-%2.m3u8").arg(start).arg(duration);
    } else if (file == QLatin1String("mpegts") || file.endsWith(QLatin1String(".ts"))) {
        path = dir + QStringLiteral("timeshift_abs-%1.ts").arg(start);
    } else {
        return std::nullopt;
    }
    url.setPath(path);
    return url.toString();
}

// http://host/live/user/pass/ID.ext or http://host/user/pass/ID.ext ->
// http://host/timeshift/user/pass/MINUTES/YYYY-MM-DD:HH-MM/ID.ext, the time as Xtream servers
// take it (their local time, which is ours for the same reason the Xtream catch-up uses it).
std::optional<QString> xtreamTimeshift(const QString& streamUrl, qint64 start, qint64 duration) {
    QUrl url(streamUrl);
    QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Without the optional "live", exactly user, password and stream remain; a path with more or
    // fewer parts is not of this form and gives no address.
    if (!parts.isEmpty() && parts.first() == QLatin1String("live"))
        parts.removeFirst();
    if (!url.isValid() || parts.size() != 3)
        return std::nullopt;
    QString id = parts[2];
    QString extension = QStringLiteral("ts");
    // A name without a dot gets "ts"; "7.m3u8" is split into "7" and "m3u8". A dot at the very
    // start does not count, as it would leave the id empty.
    if (const qsizetype dot = id.lastIndexOf(QLatin1Char('.')); dot > 0) {
        extension = id.mid(dot + 1);
        id = id.left(dot);
    }
    const QString when =
        QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    // The length is in whole minutes: 5400 seconds give 90, and so do 5430.
    url.setPath(QStringLiteral("/timeshift/%1/%2/%3/%4/%5.%6")
                    .arg(parts[0], parts[1])
                    .arg(duration / 60)
                    .arg(when, id, extension));
    return url.toString();
}

} // namespace

// Copies the text between matches and replaces each match, in a single pass, so inserted values
// are not searched for words again. A word the pattern does not know stays in the text as written.
QString fillCatchUpTemplate(const QString& text, qint64 start, qint64 stop, qint64 now) {
    // The groups tell the branches below apart: 1 and 2 for ${(b)FORMAT}, 3 for ${name}, 4 and 5
    // for {name:argument}, 6 for a single letter.
    static const QRegularExpression word(
        QStringLiteral(R"(\$\{\((b|e)\)([^}]*)\}|\$\{(start|end|now|timestamp|duration)\}|)"
                       R"(\{(utc|utcend|lutc|duration|offset)(?::([^}]*))?\}|\{(Y|m|d|H|M|S)\})"));
    const qint64 duration = stop - start;
    QString out;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).sliced(at, m.capturedStart() - at);
        at = m.capturedEnd();
        if (m.hasCaptured(1)) {
            out += formatted(m.captured(1) == QLatin1String("b") ? start : stop, m.capturedView(2));
        } else if (m.hasCaptured(3)) {
            const QStringView name = m.capturedView(3);
            const qint64 value = name == u"start"      ? start
                                 : name == u"end"      ? stop
                                 : name == u"duration" ? duration
                                                       : now;
            out += QString::number(value);
        } else if (m.hasCaptured(4)) {
            const QStringView name = m.capturedView(4);
            const QStringView argument = m.capturedView(5);
            // Tells "{utc}", which gives the number of seconds, from "{utc:}", whose empty format
            // gives no text.
            const bool hasArgument = m.hasCaptured(5);
            if (name == u"duration") {
                out += QString::number(hasArgument ? divided(duration, argument) : duration);
            } else if (name == u"offset") {
                out += QString::number(divided(now - start, argument));
            } else {
                const qint64 value = name == u"utc" ? start : name == u"utcend" ? stop : now;
                out += hasArgument ? formatted(value, argument) : QString::number(value);
            }
        } else {
            out += formatted(start, m.capturedView(6));
        }
    }
    // Adds what follows the last match; without a match that is the whole template.
    out += QStringView(text).sliced(at);
    return out;
}

std::optional<QString> catchUpAddress(const QString& streamUrl, const CatchUpRule& rule,
                                      qint64 start, qint64 stop, qint64 now) {
    // Also keeps the duration above zero for the forms below.
    if (!rule.isSet() || stop <= start)
        return std::nullopt;
    std::optional<QString> address;
    const QString& mode = rule.mode;
    // The order of the branches matters: "default" and "append" with an empty source miss the
    // first two and fall through to the "shift" form. With start 1000 and now 5000 that adds
    // "utc=1000&lutc=5000". An unknown mode leaves address empty.
    if (mode == QLatin1String("default") && !rule.source.isEmpty()) {
        address = fillCatchUpTemplate(rule.source, start, stop, now);
    } else if (mode == QLatin1String("append") && !rule.source.isEmpty()) {
        address = streamUrl + fillCatchUpTemplate(rule.source, start, stop, now);
    } else if (mode == QLatin1String("shift") || mode == QLatin1String("default") ||
               mode == QLatin1String("append")) {
        address = withQuery(streamUrl, QStringLiteral("utc=%1&lutc=%2").arg(start).arg(now));
    } else if (mode == QLatin1String("flussonic")) {
        address = flussonic(streamUrl, start, stop - start);
    } else if (mode == QLatin1String("xc")) {
        address = xtreamTimeshift(streamUrl, start, stop - start);
    }
    // Checked on the finished text, because a "default" template replaces the stream address
    // altogether.
    if (!address || !isAllowedStreamAddress(QStringView(*address)))
        return std::nullopt;
    return address;
}

} // namespace lumora
