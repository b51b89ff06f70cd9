#pragma once

#include <QList>
#include <QObject>

namespace lumora {

class MprisSource;

// The sources on screen, newest last. The newest is the one the desktop's media controls show
// and steer: a full-screen page's bar over the view it came from, a player screen over the live
// preview below it. When it goes, the one before it is current again.
class NowPlaying : public QObject {
    Q_OBJECT
public:
    static NowPlaying& instance();

    MprisSource* current() const { return sources_.isEmpty() ? nullptr : sources_.last(); }
    void add(MprisSource* source);
    void remove(MprisSource* source);

signals:
    void currentChanged();

private:
    QList<MprisSource*> sources_;
};

} // namespace lumora
