/*
 * Restarts the running program through execv with the same arguments and GLIBC_TUNABLES set, and
 * does nothing where glibc on Linux is not in use. The early return for an existing value also
 * keeps the restarted process from restarting again.
 */
#include "large_page_heap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <unistd.h>
#include <vector>

namespace lumora::tool {

void useLargePageHeap() {
#if defined(__linux__) && defined(__GLIBC__)
    if (qEnvironmentVariableIsSet("GLIBC_TUNABLES"))
        return;
    qputenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864");
    // argv holds bare pointers into these byte arrays, so args must be complete before they are
    // taken and must not change until execv.
    std::vector<QByteArray> args;
    for (const QString& a : QCoreApplication::arguments())
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    qunsetenv("GLIBC_TUNABLES"); // could not start again: carry on as we are
#endif
}

} // namespace lumora::tool
