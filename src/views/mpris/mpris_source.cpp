/*
 * Holds what one control bar shows and emits changed() only when a setter brings a different
 * value; completion adds the source to NowPlaying and destruction takes it out.
 */
#include "views/mpris/mpris_source.h"

#include "views/mpris/now_playing.h"

namespace lumora {

MprisSource::MprisSource(QObject* parent) : QObject(parent) {}

MprisSource::~MprisSource() {
    // A source destroyed before componentComplete() never joined the list, so there is nothing to
    // take out.
    if (registered_)
        NowPlaying::instance().remove(this);
}

template <class T> void MprisSource::assign(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

void MprisSource::setPlayer(Player* player) {
    if (player_ == player)
        return;
    player_ = player;
    emit changed();
}

void MprisSource::setContentType(ContentsType type) {
    assign(contentType_, type);
}

void MprisSource::setTitle(const QString& title) {
    assign(title_, title);
}

void MprisSource::setChannelTitle(const QString& title) {
    assign(channelTitle_, title);
}

void MprisSource::setProgrammeTitle(const QString& title) {
    assign(programmeTitle_, title);
}

// Keeps only the "title" entry; a map without one clears the programme title.
void MprisSource::setProgramme(const QVariantMap& line) {
    setProgrammeTitle(line.value(QStringLiteral("title")).toString());
}

void MprisSource::setArtUrl(const QString& url) {
    assign(artUrl_, url);
}

void MprisSource::componentComplete() {
    registered_ = true;
    NowPlaying::instance().add(this);
}

} // namespace lumora
