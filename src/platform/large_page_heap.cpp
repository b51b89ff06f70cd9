#include "platform/large_page_heap.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace lumora {

namespace {

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void restartWithLargePageHeap(char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
    // The marker stops a second restart where glibc drops GLIBC_TUNABLES (set-user-ID runs).
    if (std::getenv("GLIBC_TUNABLES") || std::getenv("LUMORA_HEAP_RESTARTED"))
        return;
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864", 1);
    ::setenv("LUMORA_HEAP_RESTARTED", "1", 1);
    const sigset_t signals = terminationSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &signals, &before);
    ::execv("/proc/self/exe", argv);
    // Could not start again: carry on as we are.
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::unsetenv("GLIBC_TUNABLES");
    ::unsetenv("LUMORA_HEAP_RESTARTED");
#else
    (void)argv;
#endif
}

void unblockTerminationSignals() {
    const sigset_t signals = terminationSignals();
    ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

} // namespace lumora
