#pragma once

#include <QString>

namespace lumora {

// A catalogue is hundreds of thousands of records in millions of small strings, built on worker
// threads and dropped on others. The programs link mimalloc, which replaces malloc for the whole
// process; this sets it up in code (nothing through the environment, so child processes start
// with their own ordinary heap). Call it first thing in main().
void configureSmallObjectHeap();

// Gives the system the memory this thread's heap holds free. A worker that has just built a
// catalogue list and freed its temporaries calls it: the allocator would otherwise keep them
// committed until the thread next allocates, and a pool thread may then sit idle for hours.
void releaseThreadFreeMemory();

// Which heap this process allocates from, for figures and logs: "mimalloc 2.0.9 on a huge-page
// area" or "glibc malloc".
QString smallObjectHeapName();

} // namespace lumora
