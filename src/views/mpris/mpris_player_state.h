#pragma once

#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

namespace lumora {

class MprisSource;

// The org.mpris.MediaPlayer2.Player properties that change with what plays (all but Position,
// which clients read when they need it), computed from the current source.
struct MprisPlayerState {
    QString playbackStatus = QStringLiteral("Stopped");
    QVariantMap metadata;
    double volume = 1.0;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;

    // Property name to value, as PropertiesChanged sends them.
    QVariantMap properties() const;
};

// No source gives the stopped state with empty metadata. Server texts go out as they are (the
// desktop shows them as plain text); a picture address only when it is http or https.
MprisPlayerState mprisPlayerState(const MprisSource* source, const QDBusObjectPath& trackId);

// What makes an item a new track for the desktop (a new channel, another movie or episode); the
// programme changing on a channel is the same track with new metadata.
QString mprisTrackKey(const MprisSource* source);

} // namespace lumora
