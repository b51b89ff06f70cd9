#pragma once

#include "models/channel_guide_info.h"
#include "models/channel_model.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <optional>

namespace lumora {

// What the "#EXTM3U" line says for the whole playlist: where its guides are, and the defaults of
// its entries' guide shift and catch-up.
struct M3uHeader {
    QStringList guideUrls; // x-tvg-url and url-tvg, split at ",", http(s) only, in order
    std::optional<qint64> shiftSeconds;
    CatchUpRule catchUp;           // days 0 when the header gives none
    std::optional<int> legacyDays; // timeshift / tvg-rec
};

namespace m3u {

// The value of one attribute of an "#EXTM3U" or "#EXTINF" line: name="value", or name=value up
// to the next blank. On an EXTINF line only the attributes before the display name count.
std::optional<QByteArrayView> attributeValue(QByteArrayView line, QByteArrayView name);

// The header of a playlist: its "#EXTM3U" line, which comes before the first entry.
M3uHeader readHeader(QByteArrayView utf8);

// The guide and catch-up details of one entry (its EXTINF line after "#EXTINF:-N"), with the
// header's defaults; null when there is nothing beyond the title to match a guide by.
ChannelGuideInfoPtr guideInfo(QByteArrayView extinfLine, QStringView title,
                              const M3uHeader& header);

// Gives every channel of a parsed playlist its guide details, and an archive where its
// catch-up rule gives one. A channel's id is its entry number in `utf8`.
void attachGuideInfo(QByteArrayView utf8, const M3uHeader& header, ChannelList& channels);

} // namespace m3u
} // namespace lumora
