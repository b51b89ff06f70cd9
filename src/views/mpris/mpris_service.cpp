/*
 * Publishes the current player on the session bus and carries out what desktop controls ask of it.
 * NowPlaying names the source, followCurrent() and followPlayer() attach to it and its player, and
 * their signals lead to refresh(), which recomputes the state and announces only the differences.
 * Requests come back through the player adaptor and act on the player, or on the source for
 * stopping and skipping. Position is left out of the announcements; onPosition() reports jumps
 * instead.
 */
#include "views/mpris/mpris_service.h"

#include "player/player.h"
#include "player/view/session_bus.h"
#include "views/mpris/mpris_player_adaptor.h"
#include "views/mpris/mpris_root_adaptor.h"
#include "views/mpris/mpris_source.h"
#include "views/mpris/now_playing.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <algorithm>
#include <cstdlib>

namespace lumora {
namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString busNameBase = QStringLiteral("org.mpris.MediaPlayer2.Lumora");
// A jump of the position by more than this against the time that passed is a seek.
constexpr qint64 seekThresholdMicros = 1'000'000;

} // namespace

// Gives null when there is no session bus or no name could be taken, so the caller must be ready
// to go without the service.
std::unique_ptr<MprisService> MprisService::start(Actions actions) {
    if (!sessionBus())
        return nullptr;
    std::unique_ptr<MprisService> service(new MprisService(std::move(actions)));
    if (!service->registerOnBus())
        return nullptr;
    return service;
}

MprisService::MprisService(Actions actions) {
    // Both adaptors are owned by exported_, their parent. They must exist before registerOnBus(),
    // which exports the adaptors attached to that object.
    new MprisRootAdaptor(&exported_, std::move(actions.raise), std::move(actions.quit));
    playerAdaptor_ = new MprisPlayerAdaptor(&exported_, *this);
    connect(&NowPlaying::instance(), &NowPlaying::currentChanged, this,
            &MprisService::followCurrent);
    // The signal tells only of later changes, so a source already current is picked up here.
    followCurrent();
}

MprisService::~MprisService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Empty when registration failed, and then there is no name to give back.
    if (!busName_.isEmpty())
        bus.unregisterService(busName_);
    bus.unregisterObject(objectPath);
}

bool MprisService::registerOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes on the bus before the name is taken, so a client that sees the name appear
    // finds the object answering.
    if (!bus.registerObject(objectPath, &exported_, QDBusConnection::ExportAdaptors))
        return false;
    // A second Lumora takes an instance name, as the MPRIS convention has it.
    for (const QString& name :
         {busNameBase, busNameBase + QStringLiteral(".instance") +
                           QString::number(QCoreApplication::applicationPid())}) {
        // Without queueing the reply settles the matter at once, and a name already taken leads on
        // to the next candidate.
        const auto reply =
            bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            busName_ = name;
            return true;
        }
    }
    bus.unregisterObject(objectPath);
    return false;
}

void MprisService::followCurrent() {
    for (const auto& c : std::as_const(sourceConnections_))
        disconnect(c);
    sourceConnections_.clear();
    source_ = NowPlaying::instance().current();
    if (source_)
        sourceConnections_ << connect(source_, &MprisSource::changed, this, &MprisService::refresh);
    refresh();
}

void MprisService::followPlayer(Player* player) {
    for (const auto& c : std::as_const(playerConnections_))
        disconnect(c);
    playerConnections_.clear();
    player_ = player;
    // -1 means there is no earlier position to compare with, so the first report from a new player
    // is never taken for a seek.
    lastPosition_ = -1;
    if (!player)
        return;
    playerConnections_ << connect(player, &Player::playingChanged, this, &MprisService::refresh);
    playerConnections_ << connect(player, &Player::durationChanged, this, &MprisService::refresh);
    playerConnections_ << connect(player, &Player::volumeChanged, this, &MprisService::refresh);
    playerConnections_ << connect(player, &Player::disposedChanged, this, &MprisService::refresh);
    playerConnections_ << connect(player, &Player::positionChanged, this,
                                  &MprisService::onPosition);
}

// Null unless a source is current and its player is alive and not disposed; the playback requests
// rely on this check.
Player* MprisService::player() const {
    return source_ && player_ && !player_->isDisposed() ? player_.data() : nullptr;
}

QDBusObjectPath MprisService::trackPath() const {
    return QDBusObjectPath(QStringLiteral("/app/lumora/track/%1").arg(trackNumber_));
}

// The order matters: the player is followed first, then the track number is settled, because the
// new state carries the track path made from it.
void MprisService::refresh() {
    Player* sourcePlayer = source_ ? source_->player() : nullptr;
    if (sourcePlayer != player_)
        followPlayer(sourcePlayer);
    const QString key = mprisTrackKey(source_);
    if (key != trackKey_) {
        trackKey_ = key;
        // A new number gives a new path, which lets setPosition() refuse requests meant for an
        // earlier track.
        ++trackNumber_;
        lastPosition_ = -1;
    }
    MprisPlayerState next = mprisPlayerState(source_, trackPath());
    const QVariantMap before = state_.properties();
    const QVariantMap after = next.properties();
    state_ = std::move(next);
    QVariantMap changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Compared property by property: pausing sends PlaybackStatus alone, while one changed
        // title sends the whole Metadata map.
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << playerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void MprisService::onPosition(qint64 micros) {
    const bool playing = player_ && player_->isPlaying();
    if (lastPosition_ >= 0) {
        // If the last report was 10,000,000 while playing and 500 ms have passed, 10,500,000 is
        // expected. A report of 40,000,000 is off by 29,500,000, over the threshold, and counts as
        // a seek. If it was paused at the last report, no progress is expected.
        const qint64 expected =
            lastPosition_ + (lastPlaying_ ? sinceLastPosition_.elapsed() * 1000 : 0);
        if (std::llabs(micros - expected) > seekThresholdMicros && state_.canSeek)
            emit playerAdaptor_->Seeked(micros);
    }
    lastPosition_ = micros;
    lastPlaying_ = playing;
    sinceLastPosition_.start();
}

qint64 MprisService::position() const {
    const Player* p = player();
    return p ? p->state().position.count() : 0;
}

void MprisService::play() {
    if (Player* p = player())
        p->play();
}

void MprisService::pause() {
    if (Player* p = player())
        p->pause();
}

void MprisService::playPause() {
    if (Player* p = player())
        p->playOrPause();
}

// Left to the source, so whoever opened the page can close it.
void MprisService::stop() {
    if (source_)
        emit source_->stopRequested();
}

void MprisService::skip(bool next) {
    if (source_ && (next ? state_.canGoNext : state_.canGoPrevious))
        emit source_->skipRequested(next);
}

void MprisService::seekBy(qint64 offsetMicros) {
    Player* p = player();
    if (!p || !state_.canSeek)
        return;
    const qint64 duration = p->state().duration.count();
    // At 50 s of 60 s, an offset of +20 s aims at 70 s, past the end, and moves to the next item;
    // -70 s is held at 0. With an unknown duration there is no upper limit.
    const qint64 target = std::max<qint64>(0, position() + offsetMicros);
    if (duration > 0 && target > duration) {
        skip(true);
        return;
    }
    p->seek(std::chrono::microseconds(target));
}

// Unlike seekBy(), a target outside the track is ignored rather than clamped or turned into a
// skip. The track id must match the current one, so a late request cannot move a newer item.
void MprisService::setPosition(const QDBusObjectPath& trackId, qint64 positionMicros) {
    Player* p = player();
    if (!p || !state_.canSeek || trackId != trackPath() || positionMicros < 0)
        return;
    const qint64 duration = p->state().duration.count();
    if (duration > 0 && positionMicros > duration)
        return;
    p->seek(std::chrono::microseconds(positionMicros));
}

void MprisService::setVolume(double volume) {
    // A negative volume is treated as 0, and 1.0 stands for Player::maxVolume.
    if (Player* p = player())
        p->setVolume(std::max(0.0, volume) * Player::maxVolume);
}

} // namespace lumora
