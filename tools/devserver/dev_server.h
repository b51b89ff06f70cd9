#pragma once

#include "options.h"

namespace lumora::devserver {

// Builds the context, binds, announces the address on stdout and serves until stopped by
// SIGINT or SIGTERM. Returns the process exit code.
int runServer(const Options& options);

} // namespace lumora::devserver
