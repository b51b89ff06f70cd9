#pragma once

namespace lumora {
// Root level OFF and one root listener that prints each record as a line on standard output.
void setupLogging();
} // namespace lumora
