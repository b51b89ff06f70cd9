#pragma once

#include "catalogue.h"

#include <QJsonObject>

namespace lumora::devserver {

// The guide of one channel as get_simple_data_table answers it: "epg_listings" from local
// midnight six days ago to the end of tomorrow, titles and descriptions in Base64, past
// programmes playable from the archive on archive channels. The same channel and day always
// give the same programmes.
QJsonObject programmeGuide(const Channel& channel, qint64 nowSecs);

} // namespace lumora::devserver
