/*
 * Passes the reads and calls arriving on the D-Bus player interface to MprisService and keeps no
 * playback state of its own. Most property reads come from the service's last computed state, so
 * they agree with what the service last announced, while actions are left to the service, which
 * checks whether they apply.
 */
#include "views/mpris/mpris_player_adaptor.h"

#include "views/mpris/mpris_service.h"

namespace lumora {

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisService& service)
    : QDBusAbstractAdaptor(object), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_.state().playbackStatus;
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_.state().metadata;
}

double MprisPlayerAdaptor::volume() const {
    return service_.state().volume;
}

void MprisPlayerAdaptor::setVolume(double volume) {
    service_.setVolume(volume);
}

// Asked from the player at each read rather than taken from the stored state, since the position
// moves without any change being announced.
qlonglong MprisPlayerAdaptor::position() const {
    return service_.position();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return service_.state().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return service_.state().canGoPrevious;
}

bool MprisPlayerAdaptor::canPlay() const {
    return service_.state().canPlay;
}

bool MprisPlayerAdaptor::canPause() const {
    return service_.state().canPause;
}

bool MprisPlayerAdaptor::canSeek() const {
    return service_.state().canSeek;
}

void MprisPlayerAdaptor::Next() {
    service_.skip(true);
}

void MprisPlayerAdaptor::Previous() {
    service_.skip(false);
}

void MprisPlayerAdaptor::Pause() {
    service_.pause();
}

void MprisPlayerAdaptor::PlayPause() {
    service_.playPause();
}

void MprisPlayerAdaptor::Stop() {
    service_.stop();
}

void MprisPlayerAdaptor::Play() {
    service_.play();
}

// The offset is relative and in microseconds; a negative one goes back.
void MprisPlayerAdaptor::Seek(qlonglong offset) {
    service_.seekBy(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    service_.setPosition(trackId, position);
}

} // namespace lumora
