#pragma once

#include "repositories/subtitle_style.h"

#include <QtQml/qqml.h>

namespace lumora {

// The players' subtitle style as QML sees it: a value with enabled, size, color and background.
struct SubtitleStyleForeign {
    Q_GADGET
    QML_FOREIGN(lumora::SubtitleStyle)
    QML_VALUE_TYPE(subtitleStyle)
};

} // namespace lumora
