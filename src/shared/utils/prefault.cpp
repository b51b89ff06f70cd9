#include "shared/utils/prefault.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace lumora {

void prefaultForWriting(char* data, qsizetype size) {
#ifdef MADV_POPULATE_WRITE
    constexpr qsizetype kWorthIt = qsizetype(1) << 20;
    if (!data || size < kWorthIt)
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(data) + std::uintptr_t(size)) & ~(page - 1);
    if (end <= begin)
        return;
    // Large pages where the buffer covers them whole: 512 times fewer pages to map in. Errors
    // (an older kernel, no transparent huge pages) only mean smaller pages, faulted one by one.
    constexpr std::uintptr_t huge = std::uintptr_t(1) << 21;
    const auto hugeBegin = (begin + huge - 1) & ~(huge - 1);
    const auto hugeEnd = end & ~(huge - 1);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    // In steps: the call holds the process's memory-map lock, and one call over 100 MB would
    // stall every other thread that maps memory, the UI thread included, for its whole length.
    constexpr std::uintptr_t step = std::uintptr_t(4) << 20;
    for (auto at = begin; at < end; at += step)
        madvise(reinterpret_cast<void*>(at), std::min(step, end - at), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace lumora
