/*
 * Turns the current source and its player into the values the desktop is shown, without keeping
 * anything between calls. The content type decides the most: whether seeking is offered, which
 * titles are used and whether a length is given.
 */
#include "views/mpris/mpris_player_state.h"

#include "views/mpris/mpris_source.h"

#include <QStringList>
#include <QUrl>

namespace lumora {
namespace {

bool isLive(ContentsType type) {
    return type == ContentsType::channel;
}

bool isArchive(ContentsType type) {
    return type == ContentsType::program;
}

bool isOnDemand(ContentsType type) {
    return type == ContentsType::movie || type == ContentsType::episod;
}

// Gives an empty text for anything but an http or https address with a host, so a local file path
// is never sent out. The result is percent-encoded.
QString pictureAddress(const QString& text) {
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QVariantMap MprisPlayerState::properties() const {
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus},
        {QStringLiteral("Metadata"), metadata},
        {QStringLiteral("Volume"), volume},
        {QStringLiteral("CanGoNext"), canGoNext},
        {QStringLiteral("CanGoPrevious"), canGoPrevious},
        {QStringLiteral("CanPlay"), canPlay},
        {QStringLiteral("CanPause"), canPause},
        {QStringLiteral("CanSeek"), canSeek},
    };
}

// The player's address is part of the key, so the same title opened in a new player counts as a
// new track. A catch-up item adds its programme title, because there each programme is a recording
// of its own.
QString mprisTrackKey(const MprisSource* source) {
    if (!source)
        return {};
    const ContentsType type = source->contentType();
    QString key = QString::number(reinterpret_cast<quintptr>(source->player())) + QLatin1Char('|') +
                  contentsTypeName(type) + QLatin1Char('|');
    if (isLive(type))
        return key + source->channelTitle();
    if (isArchive(type))
        return key + source->channelTitle() + QLatin1Char('|') + source->programmeTitle();
    return key + source->title();
}

MprisPlayerState mprisPlayerState(const MprisSource* source, const QDBusObjectPath& trackId) {
    MprisPlayerState state;
    const Player* player = source ? source->player() : nullptr;
    // The untouched defaults mean "Stopped", no metadata and nothing allowed.
    if (!player || player->isDisposed())
        return state;
    const ContentsType type = source->contentType();

    state.playbackStatus =
        player->isPlaying() ? QStringLiteral("Playing") : QStringLiteral("Paused");
    // Scaled so that Player::maxVolume reads as 1.0; the service's setVolume() multiplies it back.
    state.volume = player->volume() / Player::maxVolume;
    // The bar's previous and next buttons are always there.
    state.canGoNext = state.canGoPrevious = true;
    state.canPlay = state.canPause = true;
    state.canSeek = isOnDemand(type);

    QVariantMap& m = state.metadata;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId));
    if (isLive(type) || isArchive(type)) {
        const QString programme = source->programmeTitle();
        // Without a programme title the channel's name stands in as the title.
        m.insert(QStringLiteral("xesam:title"),
                 programme.isEmpty() ? source->channelTitle() : programme);
        if (!source->channelTitle().isEmpty())
            m.insert(QStringLiteral("xesam:artist"), QStringList{source->channelTitle()});
    } else {
        m.insert(QStringLiteral("xesam:title"), source->title());
    }
    const qint64 length = player->state().duration.count();
    // Left out for live channels, and while the duration is still zero.
    if (!isLive(type) && length > 0)
        m.insert(QStringLiteral("mpris:length"), qlonglong(length));
    const QString art = pictureAddress(source->artUrl());
    if (!art.isEmpty())
        m.insert(QStringLiteral("mpris:artUrl"), art);
    return state;
}

} // namespace lumora
