#pragma once

#include <QString>
#include <memory>

namespace lumora {

// How an M3U channel replays its past programmes, from its catchup attributes (or the
// playlist's defaults). An empty mode: no catch-up.
struct CatchUpRule {
    QString mode;   // "default", "append", "shift", "flussonic" or "xc"
    QString source; // the address template of "default" and "append"
    int days = 0;
    bool isSet() const { return !mode.isEmpty() && days > 0; }
};

// What an M3U entry says about its programme guide and archive.
struct ChannelGuideInfo {
    QString guideId;         // tvg-id
    QString displayName;     // the name after the comma, when it differs from the title
    qint64 shiftSeconds = 0; // tvg-shift, of the entry or the playlist
    CatchUpRule catchUp;
};
using ChannelGuideInfoPtr = std::shared_ptr<const ChannelGuideInfo>;

} // namespace lumora
