#pragma once

#include "views/mpris/mpris_player_state.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace lumora {

class MprisPlayerAdaptor;
class MprisSource;
class Player;

// Lumora on the session bus as an MPRIS media player, so the keyboard's media keys and the
// desktop's media controls reach whatever plays in the window or the live preview (the current
// NowPlaying source). Every property change goes out as it happens, from the player's and the
// source's signals; nothing is polled.
class MprisService : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> raise;
        std::function<void()> quit; // the program's own exit, which writes the store out
    };

    // Nothing (null) without a session bus; the program runs on as before.
    static std::unique_ptr<MprisService> start(Actions actions);
    ~MprisService() override;

    QString busName() const { return busName_; }
    const MprisPlayerState& state() const { return state_; }
    qint64 position() const;

    void play();
    void pause();
    void playPause();
    void stop();
    void skip(bool next);
    void seekBy(qint64 offsetMicros);
    void setPosition(const QDBusObjectPath& trackId, qint64 positionMicros);
    void setVolume(double volume);

private:
    explicit MprisService(Actions actions);
    bool registerOnBus();
    void followCurrent();
    void followPlayer(Player* player);
    void refresh();
    void onPosition(qint64 micros);
    Player* player() const;
    QDBusObjectPath trackPath() const;

    QObject exported_;
    MprisPlayerAdaptor* playerAdaptor_ = nullptr;
    QString busName_;
    QPointer<MprisSource> source_;
    QPointer<Player> player_;
    QList<QMetaObject::Connection> sourceConnections_;
    QList<QMetaObject::Connection> playerConnections_;
    MprisPlayerState state_;
    QString trackKey_;
    quint64 trackNumber_ = 0;
    // Where the position was last reported and when, to tell a seek from playback going on.
    qint64 lastPosition_ = -1;
    bool lastPlaying_ = false;
    QElapsedTimer sinceLastPosition_;
};

} // namespace lumora
