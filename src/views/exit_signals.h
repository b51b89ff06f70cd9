#pragma once

namespace lumora {

// SIGTERM, SIGINT and SIGHUP end the event loop normally, so the store is flushed on the way out.
void quitOnTerminationSignals();

} // namespace lumora
