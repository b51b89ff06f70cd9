// Test-only LD_PRELOAD shim for ThreadSanitizer runs (built and loaded by scripts/sanitize).
//
// Qt starts child processes with clone(CLONE_VM | CLONE_VFORK): the child runs on the parent's
// memory and thread state until it execs. ThreadSanitizer does not follow such a child, which
// then scribbles over the state TSan keeps for the calling thread; afterwards correctly locked
// code is reported as racing. Here those clones become fork(), which TSan does follow. Threads
// (CLONE_THREAD) and clones without CLONE_VM go to the real clone untouched.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif

typedef int (*CloneFn)(int (*)(void*), void*, int, void*, ...);

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);

    if (!(flags & CLONE_VM) || (flags & CLONE_THREAD)) {
        static CloneFn realClone;
        if (!realClone)
            realClone = (CloneFn)dlsym(RTLD_NEXT, "clone");
        return realClone(fn, stack, flags, arg, parentTid, tls, childTid);
    }

    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn(arg));
    if (pid < 0)
        return -1;
    // The caller asked the kernel for a pid file descriptor through the parent-tid slot.
    if ((flags & CLONE_PIDFD) && parentTid) {
        const long pidfd = syscall(SYS_pidfd_open, pid, 0);
        *(int*)parentTid = (int)pidfd;
    } else if ((flags & CLONE_PARENT_SETTID) && parentTid) {
        *parentTid = pid;
    }
    return pid;
}
