/*
 * Keeps the sources in order of arrival and signals when the last one, the current, changes.
 */
#include "views/mpris/now_playing.h"

namespace lumora {

NowPlaying& NowPlaying::instance() {
    static NowPlaying nowPlaying;
    return nowPlaying;
}

void NowPlaying::add(MprisSource* source) {
    if (sources_.contains(source))
        return;
    sources_.append(source);
    emit currentChanged();
}

void NowPlaying::remove(MprisSource* source) {
    // Asked before the removal, as afterwards current() already names another source.
    const bool wasCurrent = current() == source;
    sources_.removeAll(source);
    if (wasCurrent)
        emit currentChanged();
}

} // namespace lumora
