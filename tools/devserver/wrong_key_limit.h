#pragma once

#include <QString>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>

namespace lumora::devserver {

// Guessing a six-digit device key for a MAC address must not be quick: at most `perMac` wrong
// keys per MAC address and `overall` in all within a sliding window. Past either, sign-ins for
// that MAC (for every MAC, past the overall count) are refused, right key or not, until the
// window has moved past the oldest wrong key.
class WrongKeyLimit {
public:
    using Clock = std::chrono::steady_clock;

    WrongKeyLimit(int perMac, int overall, std::chrono::seconds window);

    // Whole seconds until this MAC may try again; 0 when it may now.
    int waitSeconds(const QString& macAddress);
    void recordWrong(const QString& macAddress);

private:
    void forgetOld(Clock::time_point now);

    const int perMac_;
    const int overall_;
    const std::chrono::seconds window_;
    std::mutex mutex_;
    std::map<QString, std::deque<Clock::time_point>> byMac_;
    std::deque<Clock::time_point> all_;
};

} // namespace lumora::devserver
