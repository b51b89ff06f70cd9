/*
 * Keeps the times of wrong keys in two places, one queue for all and one per MAC address, under a
 * single mutex. Both public methods first drop expired times, then read or append. Times are
 * appended in clock order, so the front of a queue is its oldest.
 */
#include "wrong_key_limit.h"

#include <algorithm>

namespace lumora::devserver {

namespace {

// The store matches MAC addresses trimmed and in capitals: so are they counted.
QString counted(const QString& macAddress) {
    return macAddress.trimmed().toUpper();
}

// Rounds up, so 12.3 s left is told as 13 and a caller who waits that long is not early.
int secondsUntil(WrongKeyLimit::Clock::time_point then, WrongKeyLimit::Clock::time_point now) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(then - now).count();
    return int(std::max<decltype(left)>(left, 1));
}

} // namespace

WrongKeyLimit::WrongKeyLimit(int perMac, int overall, std::chrono::seconds window)
    : perMac_(perMac), overall_(overall), window_(window) {}

void WrongKeyLimit::forgetOld(Clock::time_point now) {
    const auto oldest = now - window_;
    while (!all_.empty() && all_.front() <= oldest)
        all_.pop_front();
    // Emptied queues are erased, or the map would keep an entry for every address ever tried.
    for (auto it = byMac_.begin(); it != byMac_.end();) {
        auto& times = it->second;
        while (!times.empty() && times.front() <= oldest)
            times.pop_front();
        it = times.empty() ? byMac_.erase(it) : std::next(it);
    }
}

int WrongKeyLimit::waitSeconds(const QString& macAddress) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    forgetOld(now);
    int wait = 0;
    if (int(all_.size()) >= overall_)
        wait = secondsUntil(all_.front() + window_, now);
    const auto mine = byMac_.find(counted(macAddress));
    // With a limit of 5 in 60 s and wrong keys at 0, 10, 20, 30 and 40 s, a try at 45 s must wait
    // 15.
    if (mine != byMac_.end() && int(mine->second.size()) >= perMac_)
        wait = std::max(wait, secondsUntil(mine->second.front() + window_, now));
    return wait;
}

void WrongKeyLimit::recordWrong(const QString& macAddress) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    forgetOld(now);
    all_.push_back(now);
    byMac_[counted(macAddress)].push_back(now);
}

} // namespace lumora::devserver
