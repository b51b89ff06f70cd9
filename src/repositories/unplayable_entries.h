#pragma once

#include "repositories/m3u_parser.h"

#include <QString>

namespace lumora {

// What the user is told of the entries a playlist load did not list: "47 entries of this
// playlist cannot be played here (commands, not streams)"; with several reasons each has its
// count. Empty when every entry was listed.
QString unplayableEntriesSentence(const M3uSkips& skipped);

// The same counts for the log, one line: "noAddress=1 notNetwork=2 ...".
QString skippedEntriesSummary(const M3uSkips& skipped);

} // namespace lumora
