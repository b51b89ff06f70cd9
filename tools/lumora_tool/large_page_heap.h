#pragma once

namespace lumora::tool {

// A big catalogue is hundreds of MB in millions of small pieces. Heaps that glibc grows in 64 MB
// steps advised for transparent huge pages take about 20 times fewer page faults. glibc reads
// these settings only at start, so the command starts itself once more with them, unless the
// caller set GLIBC_TUNABLES already.
void useLargePageHeap();

} // namespace lumora::tool
