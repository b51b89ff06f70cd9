/*
 * Reads guide and catch-up attributes out of a playlist's text and settles which of them apply to
 * each channel. One walker splits a line into names and values, and small converters turn the
 * values into seconds, days and mode names, giving nothing for text they cannot use so that the
 * next source is tried. The header has to be read first, since it supplies the defaults that an
 * entry's own words are merged over. Values stay views into the playlist's bytes until converted,
 * so those bytes must outlive them.
 */
#include "repositories/m3u_guide_attributes.h"

#include "repositories/m3u_parser.h"
#include "shared/utils/utf8_text.h"

#include <QUrl>
#include <cmath>

namespace lumora::m3u {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The attributes of a line, one after another; on an EXTINF line the first comma outside quotes
// starts the display name and ends them.
template <class Visit> void forEachAttribute(QByteArrayView line, bool untilComma, Visit visit) {
    // `visit` returns false to stop the walk. Each pass either returns or moves `i` forward, which
    // is what ends the loop on malformed lines.
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && isBlank(line[i]))
            ++i;
        // Tested between attributes only, so the comma in tvg-name="A, B" is passed over together
        // with its quoted value.
        if (i >= n || (untilComma && line[i] == ','))
            return;
        const qsizetype keyStart = i;
        while (i < n && line[i] != '=' && !isBlank(line[i]) && line[i] != ',' && line[i] != '"')
            ++i;
        const QByteArrayView key = line.sliced(keyStart, i - keyStart);
        if (i < n && line[i] == '"') {
            // A stray quoted text: skip it whole, it is no attribute.
            const qsizetype close = line.indexOf('"', i + 1);
            if (close < 0)
                return;
            i = close + 1;
            continue;
        }
        if (i >= n || line[i] != '=') {
            // An empty key here means `i` stands on a header line's comma, which nothing above
            // consumes; without this step the loop would never end.
            if (key.isEmpty())
                ++i;
            continue;
        }
        ++i; // '='
        QByteArrayView value;
        if (i < n && line[i] == '"') {
            const qsizetype close = line.indexOf('"', i + 1);
            // With no closing quote the value's end is unknown, so the walk stops and this
            // attribute is not reported.
            if (close < 0)
                return;
            value = line.sliced(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype valueStart = i;
            // On a header line the comma stays in an unquoted value, so a list of guide addresses
            // arrives whole.
            while (i < n && !isBlank(line[i]) && !(untilComma && line[i] == ','))
                ++i;
            value = line.sliced(valueStart, i - valueStart);
        }
        if (!key.isEmpty() && !visit(key, value))
            return;
    }
}

std::optional<QByteArrayView> valueOf(QByteArrayView line, bool untilComma, QByteArrayView name) {
    // The first attribute of that name wins, whatever its letter case; each call walks the line
    // again from its start.
    std::optional<QByteArrayView> found;
    forEachAttribute(line, untilComma, [&](QByteArrayView key, QByteArrayView value) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            return true;
        // Keeps an attribute that is present but empty apart from a missing one, which is nullopt.
        found = value.isNull() ? QByteArrayView("", 0) : value;
        return false;
    });
    return found;
}

std::optional<qint64> shiftOf(std::optional<QByteArrayView> text) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Hours, possibly with a fraction ("-1.5") or a sign ("+2").
    QByteArray digits = text->trimmed().toByteArray();
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    const double hours = digits.replace(',', '.').toDouble(&ok);
    // NaN passes the range comparison, so it needs the finite test; exactly 48 hours either way is
    // still accepted.
    if (!ok || !std::isfinite(hours) || std::abs(hours) > 48)
        return std::nullopt;
    // "-1.5" and "-1,5" both give -5400 seconds.
    return qint64(std::llround(hours * 3600));
}

std::optional<int> daysOf(std::optional<QByteArrayView> text) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int days = text->trimmed().toInt(&ok);
    // Zero or less counts as not given, which leaves 0 free to mean "no days" in the merging; 400
    // becomes 365.
    if (!ok || days <= 0)
        return std::nullopt;
    return std::min(days, 365);
}

QString modeOf(std::optional<QByteArrayView> text) {
    if (!text)
        return {};
    const QByteArray mode = text->trimmed().toByteArray().toLower();
    if (mode == "default" || mode == "append" || mode == "shift" || mode == "xc")
        return QString::fromLatin1(mode);
    if (mode == "flussonic" || mode == "fs" || mode == "flussonic-hls" || mode == "flussonic-ts")
        return QStringLiteral("flussonic");
    // "timeshift" is an older name of shift.
    if (mode == "timeshift")
        return QStringLiteral("shift");
    return {};
}

// One line's catch-up words. A playlist that names an archive length but no way to reach it
// means the stream's own "utc"/"lutc" query, which is the common server form.
struct CatchUpWords {
    QString mode;
    QString source;
    std::optional<int> days;
    std::optional<int> legacyDays;
};
CatchUpWords catchUpWords(QByteArrayView line, bool untilComma) {
    CatchUpWords words;
    words.mode = modeOf(valueOf(line, untilComma, "catchup"));
    // Also reached when "catchup" is present with a word modeOf does not know.
    if (words.mode.isEmpty())
        words.mode = modeOf(valueOf(line, untilComma, "catchup-type"));
    if (const auto source = valueOf(line, untilComma, "catchup-source"))
        words.source = textFromUtf8(source->trimmed());
    words.days = daysOf(valueOf(line, untilComma, "catchup-days"));
    words.legacyDays = daysOf(valueOf(line, untilComma, "timeshift"));
    if (!words.legacyDays)
        words.legacyDays = daysOf(valueOf(line, untilComma, "tvg-rec"));
    return words;
}

constexpr int kDaysWhenUnsaid = 7;

} // namespace

std::optional<QByteArrayView> attributeValue(QByteArrayView line, QByteArrayView name) {
    // Any line without the header's tag is read as an entry, ending at its first unquoted comma.
    return valueOf(line, !line.startsWith("#EXTM3U"), name);
}

M3uHeader readHeader(QByteArrayView utf8) {
    M3uHeader header;
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    // The header line is the first "#EXTM3U" line before the first entry.
    const qsizetype firstEntry = utf8.indexOf("#EXTINF");
    const QByteArrayView head = firstEntry < 0 ? utf8 : utf8.first(firstEntry);
    const qsizetype at = head.indexOf("#EXTM3U");
    if (at < 0)
        return header;
    qsizetype end = head.indexOf('\n', at);
    if (end < 0)
        end = head.size();
    const QByteArrayView line = head.sliced(at + 7, end - at - 7);
    // Both names are read, so their addresses add up; one listed under both is kept once.
    for (const char* name : {"x-tvg-url", "url-tvg"}) {
        const std::optional<QByteArrayView> value = valueOf(line, false, name);
        if (!value)
            continue;
        for (const QString& part : textFromUtf8(*value).split(QLatin1Char(','))) {
            const QString address = part.trimmed();
            const QUrl url(address, QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if (url.isValid() && !url.host().isEmpty() &&
                (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                !header.guideUrls.contains(address))
                header.guideUrls.append(address);
        }
    }
    header.shiftSeconds = shiftOf(valueOf(line, false, "tvg-shift"));
    const CatchUpWords words = catchUpWords(line, false);
    header.catchUp.mode = words.mode;
    header.catchUp.source = words.source;
    header.catchUp.days = words.days.value_or(0);
    header.legacyDays = words.legacyDays;
    return header;
}

ChannelGuideInfoPtr guideInfo(QByteArrayView extinfLine, QStringView title,
                              const M3uHeader& header) {
    auto info = std::make_shared<ChannelGuideInfo>();
    if (const auto id = valueOf(extinfLine, true, "tvg-id"))
        info->guideId = textFromUtf8(id->trimmed());
    const QString shown = textFromUtf8(displayName(extinfLine));
    if (shown != title)
        info->displayName = shown;
    // An entry's own "0" overrides the header's shift, while an unreadable value falls back to it.
    info->shiftSeconds =
        shiftOf(valueOf(extinfLine, true, "tvg-shift")).value_or(header.shiftSeconds.value_or(0));

    const CatchUpWords words = catchUpWords(extinfLine, true);
    CatchUpRule& rule = info->catchUp;
    rule.mode = words.mode.isEmpty() ? header.catchUp.mode : words.mode;
    rule.source = words.source.isEmpty() ? header.catchUp.source : words.source;
    const std::optional<int> legacy = words.legacyDays ? words.legacyDays : header.legacyDays;
    // Order of preference: the entry's catchup-days, the header's, then the entry's legacy length,
    // then the header's. With catchup-days 3 in the header and timeshift 5 on the entry, the
    // result is 3.
    int days = words.days.value_or(header.catchUp.days);
    if (days == 0 && legacy)
        days = *legacy;
    // An entry with just timeshift="5" and no header defaults gets mode "shift" and 5 days; with a
    // catchup-source as well, the mode is "default".
    if (rule.mode.isEmpty() && days > 0)
        rule.mode = rule.source.isEmpty() ? QStringLiteral("shift") : QStringLiteral("default");
    if (!rule.mode.isEmpty() && days == 0)
        days = kDaysWhenUnsaid;
    rule.days = rule.mode.isEmpty() ? 0 : days;

    if (info->guideId.isEmpty() && info->displayName.isEmpty() && info->shiftSeconds == 0 &&
        !rule.isSet())
        return nullptr;
    return info;
}

void attachGuideInfo(QByteArrayView utf8, const M3uHeader& header, ChannelList& channels) {
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    const QList<Piece> pieces = splitEntries(utf8);
    for (const ChannelPtr& channel : channels) {
        bool ok = false;
        // The id indexes the pieces from 0, so `utf8` must be the text the channels were parsed
        // from; a channel whose id is no such index is left unchanged.
        const qsizetype n = channel->id.toLongLong(&ok);
        if (!ok || n < 0 || n >= pieces.size())
            continue;
        const QByteArrayView piece = utf8.sliced(pieces[n].begin, pieces[n].end - pieces[n].begin);
        qsizetype end = piece.indexOf('\n');
        QByteArrayView line = end < 0 ? piece : piece.first(end);
        if (line.endsWith('\r'))
            line.chop(1);
        channel->guide = guideInfo(line, channel->title, header);
        // The flag is only ever raised here, so an archive already set on the channel stays even
        // without a catch-up rule.
        if (channel->guide && channel->guide->catchUp.isSet())
            channel->hasArchive = true;
    }
}

} // namespace lumora::m3u
