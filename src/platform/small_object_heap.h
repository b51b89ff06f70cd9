#pragma once

#include <QString>

namespace lumora {

// A catalogue is hundreds of thousands of records in millions of small strings, built on worker
// threads and dropped on others. The programs link mimalloc, which replaces malloc for the whole
// process; this sets it up in code (nothing through the environment, so child processes start
// with their own ordinary heap). Call it first thing in main().
void configureSmallObjectHeap();

// While one of these lives on a thread, what the thread allocates comes from the catalogue area:
// memory advised for transparent huge pages, so the hundreds of MB that building a catalogue or
// reading a list first touches cost a fault per 2 MB instead of one per 4 KB. Everything else
// (the window, the player, the driver, their many threads) allocates from the ordinary heap, where
// a thread that touches a few KB holds a few KB, not a 2 MB page. Blocks made here may be freed
// on any thread. Nests; without the area it changes nothing.
class CatalogueHeapScope {
public:
    CatalogueHeapScope();
    ~CatalogueHeapScope();
    CatalogueHeapScope(const CatalogueHeapScope&) = delete;
    CatalogueHeapScope& operator=(const CatalogueHeapScope&) = delete;

private:
    void* previous_ = nullptr;
    unsigned generation_ = 0;
};

// Gives the system the memory this thread's heaps hold free. A worker that has just built a
// catalogue list and freed its temporaries calls it: the allocator would otherwise keep them
// committed until the thread next allocates, and a pool thread may then sit idle for hours.
void releaseThreadFreeMemory();

// Which heap this process allocates from, for figures and logs: "mimalloc 2.0.9, catalogues on
// a huge-page area" or "glibc malloc".
QString smallObjectHeapName();

// Whether the catalogue area is in place and this thread allocates from it now (for tests).
bool catalogueHeapActive();
// Whether `block` lies in the catalogue area (for tests).
bool inCatalogueArea(const void* block);

} // namespace lumora
