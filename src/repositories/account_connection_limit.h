#pragma once

#include "player/stream_recovery.h"

namespace lumora {

class PlaylistRepository;

// The player's question after a refused stream, answered by the active Xtream Codes account:
// its login answer counts the connections in use ("active_cons") and allowed
// ("max_connections"). Panels refuse a stream over the limit with a plain 403, so only the
// account can say that this was the reason. An M3U playlist has no account to ask: never the
// limit.
ConnectionLimitCheck accountConnectionLimitCheck(PlaylistRepository& playlists);

} // namespace lumora
