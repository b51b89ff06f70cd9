#pragma once

#include "support/app_graph.h"
#include "views/screen/screen_services.h"

namespace lumora::test {

// The graph's repositories and state holders as the services screen models are made with.
inline ScreenServices servicesOf(AppGraph& graph) {
    return {.globals = &AppGlobals::instance(),
            .util = &graph.util,
            .storage = &graph.storage,
            .player = &graph.player,
            .content = &graph.content,
            .playlists = &graph.playlists,
            .contentBloc = &graph.contentBloc,
            .episodsBloc = &graph.episodsBloc};
}

} // namespace lumora::test
