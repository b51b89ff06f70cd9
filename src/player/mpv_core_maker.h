#pragma once

struct mpv_handle;

namespace lumora {

// Making libmpv cores: created, configured for strangers' streams and initialized. Making one
// takes 4-8 ms, so the app keeps one made ahead on a worker thread for the next player that
// shows video, instead of making it inside the frame that opens that player's screen.

// A new initialized core; null when libmpv is missing or refuses. `headless` cores have no video
// or audio output.
mpv_handle* makeMpvCore(bool headless);

// Keeping a core made ahead, for the app's players (headless or not, as they are made): from
// enableSpareMpvCore() (the app's start) until discardSpareMpvCore() (its end), a spare is made
// on the pool whenever the last one is taken.
void enableSpareMpvCore(bool headless);
void discardSpareMpvCore();
// The spare if one of that kind is ready (the caller owns it), or null; a new one is then made.
mpv_handle* takeSpareMpvCore(bool headless);
// The spare that is ready, still kept here; null when none is.
mpv_handle* readySpareMpvCore();

} // namespace lumora
