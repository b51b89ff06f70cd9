#pragma once

#include <QString>
#include <mpv/client.h>
#include <mpv/render.h>

namespace lumora {

// libmpv is opened when the first player starts, not when the program starts: it pulls in more
// than two hundred shared libraries, and neither the splash screen nor lumora-tool's catalogue
// commands should wait for them. The headers still give every pointer its exact type.
#define LUMORA_MPV_FUNCTIONS(X)                                                                    \
    X(client_api_version)                                                                          \
    X(command)                                                                                     \
    X(command_async)                                                                               \
    X(command_node_async)                                                                          \
    X(create)                                                                                      \
    X(create_client)                                                                               \
    X(destroy)                                                                                     \
    X(error_string)                                                                                \
    X(free)                                                                                        \
    X(get_property_string)                                                                         \
    X(initialize)                                                                                  \
    X(observe_property)                                                                            \
    X(render_context_create)                                                                       \
    X(render_context_free)                                                                         \
    X(render_context_render)                                                                       \
    X(render_context_set_update_callback)                                                          \
    X(request_log_messages)                                                                        \
    X(set_option_string)                                                                           \
    X(set_property_async)                                                                          \
    X(set_wakeup_callback)                                                                         \
    X(terminate_destroy)                                                                           \
    X(wait_event)

// One member per libmpv function, named without its "mpv_" prefix.
struct MpvLibrary {
#define LUMORA_MPV_POINTER(name) decltype(&::mpv_##name) name = nullptr;
    LUMORA_MPV_FUNCTIONS(LUMORA_MPV_POINTER)
#undef LUMORA_MPV_POINTER
};

// Opens libmpv once, from any thread; nullptr when it cannot be opened or lacks a function, and
// mpvLoadError() then says why.
const MpvLibrary* loadMpv();
QString mpvLoadError();

// The opened library. Only for code that holds an mpv handle, which implies loadMpv() succeeded.
const MpvLibrary& mpv();

} // namespace lumora
