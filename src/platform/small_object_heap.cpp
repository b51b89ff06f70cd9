#include "platform/small_object_heap.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#if defined(LUMORA_HAVE_MIMALLOC)
#include <mimalloc.h>
#include <sys/mman.h>
#endif

namespace lumora {

namespace {

#if defined(LUMORA_HAVE_MIMALLOC)
// Address space only: pages are backed as they are first touched and handed back when mimalloc
// decommits them. Only the catalogue heaps allocate here and they cannot fall back to other
// memory, so the area is far larger than any catalogue a list bound lets in.
constexpr std::size_t kAreaSize = std::size_t(16) << 30;
// mimalloc finds a block's segment by masking its address, so the area starts on a boundary of
// its (32 MB) segments.
constexpr std::size_t kAreaAlignment = std::size_t(64) << 20;

// How long a page freed outside catalogue work waits before its memory goes back to the system.
// Each thread gives back only when it next allocates or frees, so a thread that goes quiet (the
// player's, the window's between two screens) would keep what it freed while the app sits open.
constexpr long kRestDecommitDelayMs = 0;

struct CatalogueArea {
    mi_arena_id_t id{};
    char* start = nullptr;
    bool ready = false;
    long workDecommitDelayMs = 25; // mimalloc's own default, read at set-up
    std::mutex mutex;
    int workers = 0; // threads inside a scope
};
CatalogueArea area;

// Each thread's heap in the area, made the first time the thread builds something. mimalloc
// hands its blocks to the thread's own heap when the thread ends, so they stay valid.
thread_local mi_heap_t* threadCatalogueHeap = nullptr;
thread_local int threadScopes = 0;
// Counts the times this thread's heaps were handed back whole (releaseThreadFreeMemory), after
// which the heap a scope would go back to is gone.
thread_local unsigned threadHeapGeneration = 0;
std::thread::id mainThread;

// While catalogue work runs, the area takes huge pages and freed pages wait a little before they
// are given back (a build frees and reuses the same memory all the time, and a page given back at
// once is faulted in again at once). At rest the area takes no new huge pages (the kernel would
// otherwise gather a thread's few KB into 2 MB ones in the background) and freed memory goes back
// at once.
void setWorking(bool working) {
    std::lock_guard lock(area.mutex);
    area.workers += working ? 1 : -1;
    if (area.workers != (working ? 1 : 0))
        return;
    ::madvise(area.start, kAreaSize, working ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    mi_option_set(mi_option_decommit_delay,
                  working ? area.workDecommitDelayMs : kRestDecommitDelayMs);
}

// One area advised for transparent huge pages, given to mimalloc as memory it may commit and
// decommit, for the heaps of catalogue work alone. Building a catalogue first-touches a few
// hundred MB; faulted in 2 MB pages where the kernel has them, a 500k-entry playlist takes ~14k
// page faults instead of ~100k, and on a virtual machine the faults are most of a load's time.
// Open to every thread, the area made each of the process's threads (the player's alone has
// dozens) hold its first few KB in a 2 MB page of their own, and kept the window's freed memory in
// pieces that size.
// mimalloc's own large-page option would do the advice too, but then it treats the memory as
// pinned and never gives any back, so a catalogue's peak would stay resident for good.
void addCatalogueArea() {
    void* mapped = ::mmap(nullptr, kAreaSize + kAreaAlignment, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return; // catalogues are built on the ordinary heap
    const auto start = (std::uintptr_t(mapped) + kAreaAlignment - 1) & ~(kAreaAlignment - 1);
    auto* begin = reinterpret_cast<char*>(start);
    if (!mi_manage_os_memory_ex(begin, kAreaSize, /*is_committed=*/false, /*is_large=*/false,
                                /*is_zero=*/true, /*numa_node=*/-1, /*exclusive=*/true, &area.id)) {
        ::munmap(mapped, kAreaSize + kAreaAlignment);
        return;
    }
    area.start = begin;
    area.workDecommitDelayMs = mi_option_get(mi_option_decommit_delay);
    area.ready = true;
    // Without transparent huge pages the advice fails and the area still serves, in 4 KB pages.
    ::madvise(area.start, kAreaSize, MADV_NOHUGEPAGE);
    mi_option_set(mi_option_decommit_delay, kRestDecommitDelayMs);
}
#endif

} // namespace

void configureSmallObjectHeap() {
#if defined(LUMORA_HAVE_MIMALLOC)
    static const bool done = [] {
        mainThread = std::this_thread::get_id();
        // A thread that ends leaves its free pages to whichever thread takes its memory over,
        // which may never come: the player's threads end with each stream, and what they freed
        // stayed resident for as long as the app ran.
        mi_option_enable(mi_option_abandoned_page_decommit);
        addCatalogueArea();
        return true;
    }();
    Q_UNUSED(done);
#endif
}

CatalogueHeapScope::CatalogueHeapScope() {
#if defined(LUMORA_HAVE_MIMALLOC)
    if (!area.ready)
        return;
    if (!threadCatalogueHeap)
        threadCatalogueHeap = mi_heap_new_in_arena(area.id);
    if (!threadCatalogueHeap)
        return;
    if (threadScopes++ == 0)
        setWorking(true);
    generation_ = threadHeapGeneration;
    previous_ = mi_heap_set_default(threadCatalogueHeap);
#endif
}

CatalogueHeapScope::~CatalogueHeapScope() {
#if defined(LUMORA_HAVE_MIMALLOC)
    if (!previous_)
        return;
    mi_heap_set_default(generation_ == threadHeapGeneration ? static_cast<mi_heap_t*>(previous_)
                                                            : mi_heap_get_backing());
    if (--threadScopes == 0)
        setWorking(false);
#endif
}

void releaseThreadFreeMemory() {
#if defined(LUMORA_HAVE_MIMALLOC)
    if (!threadCatalogueHeap || std::this_thread::get_id() == mainThread) {
        mi_collect(/*force=*/true);
        return;
    }
    // A thread's heap gives freed pages back only some time after they were freed, and only when
    // the thread next allocates: a worker that goes quiet after its build would keep everything
    // its build freed (a third of an Xtream catalogue's records again, more the more workers took
    // part). mimalloc hands back the whole of a heap that leaves its thread, pending pages
    // included; the blocks still in use stay valid and the thread gets fresh heaps as it goes on.
    const bool inScope = threadScopes > 0;
    mi_thread_done();
    threadCatalogueHeap = nullptr;
    ++threadHeapGeneration;
    if (inScope) {
        threadCatalogueHeap = mi_heap_new_in_arena(area.id);
        if (threadCatalogueHeap)
            mi_heap_set_default(threadCatalogueHeap);
    }
#endif
}

QString smallObjectHeapName() {
#if defined(LUMORA_HAVE_MIMALLOC)
    // Linked is not the same as in use: the override only works when mimalloc comes before the C
    // library, so ask whether a plain allocated block is mimalloc's.
    std::unique_ptr<void, decltype(&std::free)> probe(std::calloc(1, 64), &std::free);
    if (mi_is_in_heap_region(probe.get())) {
        const int v = mi_version();
        return QStringLiteral("mimalloc %1.%2.%3%4")
            .arg(v / 100)
            .arg(v / 10 % 10)
            .arg(v % 10)
            .arg(area.ready ? QStringLiteral(", catalogues on a huge-page area") : QString());
    }
#endif
    return QStringLiteral("glibc malloc");
}

bool catalogueHeapActive() {
#if defined(LUMORA_HAVE_MIMALLOC)
    return area.ready && threadCatalogueHeap && mi_heap_get_default() == threadCatalogueHeap;
#else
    return false;
#endif
}

bool inCatalogueArea(const void* block) {
#if defined(LUMORA_HAVE_MIMALLOC)
    const auto* at = static_cast<const char*>(block);
    return area.ready && at >= area.start && at < area.start + kAreaSize;
#else
    Q_UNUSED(block);
    return false;
#endif
}

} // namespace lumora
