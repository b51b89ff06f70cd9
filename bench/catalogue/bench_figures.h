#pragma once

// What every catalogue-bench section shares: the figure lines, medians with their CPU time,
// the process's memory, the UI-stall watch and the bare simdjson walk that is the floor of a
// JSON catalogue load.
#include "platform/small_object_heap.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#if defined(BENCH_HAVE_SIMDJSON)
#include <simdjson.h>
#endif
#if defined(LUMORA_HAVE_MIMALLOC)
#include <mimalloc.h>
#endif

namespace bench {

inline int runs = 3;

inline void figure(const char* name, double value, const char* unit) {
    std::printf("%s: %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}
inline void note(const char* name, const QString& text) {
    std::printf("%s: %s\n", name, qPrintable(text));
    std::fflush(stdout);
}

// CPU time of the whole process (all threads), in milliseconds. On a machine shared with other
// work the wall times below grow with the load; the CPU times show the work itself.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double lastCpuMs = 0; // CPU time of the run whose wall time medianMs returned
inline double firstRunMs =
    0; // wall time of the first run: memory the allocator has never handed out

// Median wall time of `runs` runs, in milliseconds. `reset` runs untimed before each run (to
// free what the previous run built).
inline double medianMs(const std::function<void()>& work, const std::function<void()>& reset = {}) {
    std::vector<std::pair<double, double>> times;
    for (int i = 0; i < runs; ++i) {
        if (reset)
            reset();
        QElapsedTimer t;
        const double cpu = processCpuMs();
        t.start();
        work();
        times.push_back({double(t.nsecsElapsed()) / 1e6, processCpuMs() - cpu});
        if (i == 0)
            firstRunMs = times.back().first;
    }
    std::sort(times.begin(), times.end());
    lastCpuMs = times[times.size() / 2].second;
    return times[times.size() / 2].first;
}

// A timed figure and, on the next line, the CPU time it took.
inline void timed(const char* name, double wallMs) {
    figure(name, wallMs, "ms");
    std::printf("%s_cpu: %.1f ms\n", name, lastCpuMs);
}

// VmRSS or VmHWM of this process in MB.
inline double memoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').first().toDouble() /
                   1024.0;
    }
    return -1;
}
inline void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
inline void releaseFreedMemory() {
#if defined(LUMORA_HAVE_MIMALLOC)
    mi_collect(true);
#endif
    malloc_trim(0);
}

// The longest time the event loop went without running a 1 ms timer: how long a window would
// have stood still while a load ran. On a machine shared with other work much of such a gap is
// the thread waiting for a free core, which the kernel counts per thread (schedstat); the "own"
// figure leaves that out and keeps what the thread did or waited for itself (and any time the
// virtual machine as a whole was not running); the "busy" figure is the most CPU time the thread
// itself used between two ticks.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    ~StallWatch() {
        if (schedstat_ >= 0)
            ::close(schedstat_);
    }
    void start() {
        if (schedstat_ < 0)
            schedstat_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        sinceTick_.start();
        queuedAtTick_ = queuedNs();
        cpuAtTick_ = threadCpuNs();
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
    }
    double longestMs() const { return longest_; }
    double longestOwnMs() const { return longestOwn_; }
    double longestBusyMs() const { return longestBusy_; }

private:
    void tick() {
        const qint64 gap = sinceTick_.nsecsElapsed();
        const qint64 queued = queuedNs();
        longest_ = std::max(longest_, double(gap) / 1e6);
        longestOwn_ = std::max(longestOwn_, double(gap - (queued - queuedAtTick_)) / 1e6);
        const qint64 cpu = threadCpuNs();
        longestBusy_ = std::max(longestBusy_, double(cpu - cpuAtTick_) / 1e6);
        sinceTick_.start();
        queuedAtTick_ = queued;
        cpuAtTick_ = cpu;
    }
    static qint64 threadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    // Time this thread has spent runnable but not running, in ns.
    qint64 queuedNs() const {
        char text[96] = {};
        if (schedstat_ < 0 || ::pread(schedstat_, text, sizeof text - 1, 0) <= 0)
            return 0;
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        return std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? qint64(waiting) : 0;
    }

    QTimer timer_;
    QElapsedTimer sinceTick_;
    int schedstat_ = -1;
    qint64 queuedAtTick_ = 0;
    qint64 cpuAtTick_ = 0;
    double longest_ = 0;
    double longestOwn_ = 0;
    double longestBusy_ = 0;
};

#if defined(BENCH_HAVE_SIMDJSON)
// The floor: parse each list and touch every value of every element, nothing built. On the heap
// the app's catalogue builds use.
inline qint64 bareSimdjsonWalk(const QList<QByteArray>& lists) {
    lumora::CatalogueHeapScope heap;
    qint64 touched = 0;
    simdjson::dom::parser parser;
    for (QByteArray bytes : lists) {
        const qsizetype size = bytes.size();
        bytes.reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
        simdjson::dom::element doc;
        if (parser.parse(bytes.constData(), size_t(size), false).get(doc))
            return -1;
        simdjson::dom::array array;
        if (doc.get_array().get(array))
            return -1;
        for (simdjson::dom::element element : array) {
            simdjson::dom::object object;
            if (element.get_object().get(object))
                return -1;
            for (simdjson::dom::key_value_pair member : object) {
                touched += qint64(member.key.size());
                std::string_view text;
                if (member.value.get_string().get(text) == simdjson::SUCCESS)
                    touched += qint64(text.size());
                else
                    ++touched;
            }
        }
    }
    return touched;
}
#endif

} // namespace bench
