#include "platform/small_object_heap.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#if defined(LUMORA_HAVE_MIMALLOC)
#include <mimalloc.h>
#include <sys/mman.h>
#endif

namespace lumora {

namespace {

#if defined(LUMORA_HAVE_MIMALLOC)
// Address space only: pages are backed as they are first touched and handed back when mimalloc
// decommits them. Once it is used up, mimalloc maps further memory the ordinary way.
constexpr std::size_t kAreaSize = std::size_t(4) << 30;
// mimalloc finds a block's segment by masking its address, so the area starts on a boundary of
// its (32 MB) segments.
constexpr std::size_t kAreaAlignment = std::size_t(64) << 20;

// One area advised for transparent huge pages, given to mimalloc as memory it may commit and
// decommit. Building a catalogue first-touches a few hundred MB; faulted in 2 MB pages where the
// kernel has them, a 500k-entry playlist takes ~14k page faults instead of ~100k, and on a
// virtual machine the faults are most of a load's time.
// mimalloc's own large-page option would do the advice too, but then it treats the memory as
// pinned and never gives any back, so a catalogue's peak would stay resident for good.
void addHugePageArea() {
    void* mapped = ::mmap(nullptr, kAreaSize + kAreaAlignment, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return; // mimalloc maps its own memory as usual
    const auto start = (std::uintptr_t(mapped) + kAreaAlignment - 1) & ~(kAreaAlignment - 1);
    auto* area = reinterpret_cast<void*>(start);
    // Without transparent huge pages this fails and the area still serves, in 4 KB pages.
    ::madvise(area, kAreaSize, MADV_HUGEPAGE);
    mi_manage_os_memory(area, kAreaSize, /*is_committed=*/false, /*is_large=*/false,
                        /*is_zero=*/true, /*numa_node=*/-1);
}
#endif

} // namespace

void configureSmallObjectHeap() {
#if defined(LUMORA_HAVE_MIMALLOC)
    static const bool done = [] {
        addHugePageArea();
        return true;
    }();
    Q_UNUSED(done);
#endif
}

void releaseThreadFreeMemory() {
#if defined(LUMORA_HAVE_MIMALLOC)
    mi_collect(/*force=*/true);
#endif
}

QString smallObjectHeapName() {
#if defined(LUMORA_HAVE_MIMALLOC)
    // Linked is not the same as in use: the override only works when mimalloc comes before the C
    // library, so ask whether a plain allocated block is mimalloc's.
    std::unique_ptr<void, decltype(&std::free)> probe(std::calloc(1, 64), &std::free);
    if (mi_is_in_heap_region(probe.get())) {
        const int v = mi_version();
        return QStringLiteral("mimalloc %1.%2.%3 on a huge-page area")
            .arg(v / 100)
            .arg(v / 10 % 10)
            .arg(v % 10);
    }
#endif
    return QStringLiteral("glibc malloc");
}

} // namespace lumora
