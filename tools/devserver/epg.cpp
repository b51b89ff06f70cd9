/*
 * Fills eight local days with made-up but repeatable programmes for one channel. No state is kept:
 * length, show and number are drawn from a hash of the channel id and the start time, so the same
 * channel and start give the same programme again. Within a day every stop time becomes the next
 * start, which leaves neither gaps nor overlaps.
 */
#include "epg.h"

#include <QDateTime>
#include <QJsonArray>

namespace lumora::devserver {

namespace {

const char* const kShows[] = {
    "Morning Briefing", "Weltjournal – Überblick", "Midday Report",  "Match Highlights",
    "Kids Corner",      "Top 40 Countdown",        "Sea Life",       "Late Night Talk",
    "Café Europa",      "Wetter & Verkehr",        "Classic Cinema", "Science Now",
    "Studio Live",      "Garden Stories",          "Road Trip",      "Night Mix",
};
// 60 stands here twice, so two of the six possible draws give an hour.
const int kLengthsMinutes[] = {30, 45, 60, 60, 90, 120};

// The multiplications wrap modulo 2^64 and the shifts carry high bits down, so start times that
// differ little still give unrelated low bits, which the remainders below depend on.
quint64 mix(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

QString base64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

} // namespace

QJsonObject programmeGuide(const Channel& channel, qint64 nowSecs) {
    QJsonArray listings;
    if (!channel.hasGuide) {
        return QJsonObject{{"epg_listings", listings}};
    }
    const QDate today = QDateTime::fromSecsSinceEpoch(nowSecs).date();
    int serial = 0;
    // Each day starts afresh at local midnight, so a day's programmes do not depend on the
    // day the guide is asked for.
    for (int day = -6; day <= 1; ++day) {
        qint64 start = today.addDays(day).startOfDay().toSecsSinceEpoch();
        // Read from the calendar instead of adding 24 hours, so a day of 23 or 25 hours at a clock
        // change is still filled exactly.
        const qint64 dayEnd = today.addDays(day + 1).startOfDay().toSecsSinceEpoch();
        while (start < dayEnd) {
            const quint64 r =
                mix(static_cast<quint64>(channel.id) * 1000003ULL ^ static_cast<quint64>(start));
            const int minutes = kLengthsMinutes[r % std::size(kLengthsMinutes)];
            // The last programme is cut at midnight: a 90-minute draw at 23:30 runs for 30
            // minutes.
            const qint64 stop = std::min(start + minutes * 60, dayEnd);
            const QString show = QString::fromUtf8(kShows[(r >> 8) % std::size(kShows)]);
            const QString title = QStringLiteral("%1 #%2").arg(show).arg((r >> 16) % 300 + 1);
            const QString description =
                QStringLiteral("%1 on %2: a demo programme of the Lumora development server.")
                    .arg(show, channel.name);
            // Ids count on across the days: channel 7 gets 700000, 700001 and so on. The stop time
            // is exclusive for now_playing, so at a boundary only the starting programme is
            // marked.
            QJsonObject item{
                {"id", QString::number(channel.id * 100000 + serial)},
                {"epg_id", QString::number(channel.id)},
                {"title", base64(title)},
                {"lang", "en"},
                {"start", QDateTime::fromSecsSinceEpoch(start).toString("yyyy-MM-dd HH:mm:ss")},
                {"end", QDateTime::fromSecsSinceEpoch(stop).toString("yyyy-MM-dd HH:mm:ss")},
                {"description", base64(description)},
                {"channel_id", channel.epgChannelId},
                {"start_timestamp", QString::number(start)},
                {"stop_timestamp", QString::number(stop)},
                {"now_playing", start <= nowSecs && nowSecs < stop ? 1 : 0},
                {"has_archive", channel.archive && start <= nowSecs ? 1 : 0},
            };
            listings.append(item);
            start = stop;
            ++serial;
        }
    }
    return QJsonObject{{"epg_listings", listings}};
}

} // namespace lumora::devserver
