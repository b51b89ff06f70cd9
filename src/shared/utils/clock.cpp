/*
 * Tells the time through a replaceable function, falling back to the system clock while none is
 * set.
 */
#include "shared/utils/clock.h"

namespace lumora::clock {

namespace {
TimeSource& source() {
    static TimeSource instance;
    return instance;
}
} // namespace

QDateTime now() {
    const TimeSource& s = source();
    return s ? s() : QDateTime::currentDateTime();
}

void setTimeSource(TimeSource source_) {
    source() = std::move(source_);
}

} // namespace lumora::clock
