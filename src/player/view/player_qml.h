#pragma once

#include "player/player.h"

#include <QtQml/qqml.h>

namespace lumora {

// The core's player object, creatable from QML as MediaPlayer { }.
struct PlayerForeign {
    Q_GADGET
    QML_FOREIGN(lumora::Player)
    QML_NAMED_ELEMENT(MediaPlayer)
};

} // namespace lumora
