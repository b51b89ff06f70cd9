#pragma once

#include <QStringView>
#include <optional>

namespace lumora {

// Seconds since the epoch of an XMLTV time: "YYYYMMDDhhmmss" or any leading part of it of at
// least the year (the missing parts are the start of the period), then optionally a zone: "+hhmm"
// or "-hhmm", or UTC/GMT/Z/BST, after a blank or directly. No zone means UTC. Nothing for a
// text that is not one of these forms or names an impossible date or time.
std::optional<qint64> xmltvTime(QStringView text);

} // namespace lumora
