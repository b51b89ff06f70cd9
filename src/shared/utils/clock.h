#pragma once

#include <QDateTime>
#include <functional>

namespace lumora::clock {

// The wall clock the guide rules read. Tests put their own time in place.
using TimeSource = std::function<QDateTime()>;

QDateTime now();
// An empty source restores the system clock.
void setTimeSource(TimeSource source);

// Sets a time source for one scope.
class ScopedTimeSource {
public:
    explicit ScopedTimeSource(TimeSource source) { setTimeSource(std::move(source)); }
    ~ScopedTimeSource() { setTimeSource({}); }
    ScopedTimeSource(const ScopedTimeSource&) = delete;
    ScopedTimeSource& operator=(const ScopedTimeSource&) = delete;
};

} // namespace lumora::clock
