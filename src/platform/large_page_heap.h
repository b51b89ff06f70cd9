#pragma once

namespace lumora {

// A big catalogue is hundreds of MB in millions of small pieces. Heaps that glibc grows in 64 MB
// steps advised for transparent huge pages take about 20 times fewer page faults, which on a
// virtual machine halves the load of a 500k-entry playlist. glibc reads these settings only at
// start, so the program starts itself once more with them (same process, same arguments),
// unless GLIBC_TUNABLES is set already. Returns when no restart took place.
//
// SIGTERM, SIGINT and SIGHUP are blocked across the restart so that none is lost; the restarted
// program unblocks them once it can handle them (unblockTerminationSignals).
void restartWithLargePageHeap(char** argv);
void unblockTerminationSignals();

} // namespace lumora
