#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

namespace lumora {

// Stream addresses come from strangers' playlists, and the media engine opens far more than
// network streams (local files, generated video, edit lists). Only the network protocols IPTV
// uses are played: http, https, rtmp (and its tls/tunnelled forms), rtsp, rtsps, udp, rtp, srt,
// and MMS over http or tcp. The scheme is compared without regard to case and must be followed
// by "//".
const QStringList& allowedStreamSchemes();
bool isAllowedStreamAddress(QStringView url);
bool isAllowedStreamAddress(QByteArrayView utf8);

// The protocols the media engine may open for such an address, nested openings included (an
// HLS list's segments, a TLS layer under https): the schemes above and what carries them.
QByteArray mediaProtocolWhitelist();

} // namespace lumora
