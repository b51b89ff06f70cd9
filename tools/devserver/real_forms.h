#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace lumora::devserver {

// "/m3u/real-forms.m3u": a playlist written the many ways real playlists are (media-centre
// durations, option lines, address suffixes, group directives, commands, DRM marks), pointing at
// the demo streams and at guarded ones.
QByteArray realFormsPlaylist(const QString& base);

// A stream under /m3u/guarded/ID.ts answers 403 unless every header the playlist names for it
// arrives with exactly that value; it then plays the live loop of `channel`.
struct GuardedStream {
    long long id;
    long long channel;
    std::vector<std::pair<std::string, std::string>> required;
};
const std::vector<GuardedStream>& guardedStreams();
const GuardedStream* guardedStream(long long id);

} // namespace lumora::devserver
