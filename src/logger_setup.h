#pragma once

namespace lumora {
// Root level OFF, except the store's warnings and the screens shown, and one root listener that
// prints each record as a line on standard output.
void setupLogging();
} // namespace lumora
