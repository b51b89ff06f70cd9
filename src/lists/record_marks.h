#pragma once

#include <QtGlobal>
#include <cstring>

namespace lumora::record_marks {

// The marks a record carries, packed in one word so a list keeps a snapshot of them in one
// vector: bit 0 liked, bit 1 watched, the upper half the progress as a float's bits.
constexpr quint64 likedBit = 1;
constexpr quint64 watchedBit = 2;
constexpr quint64 progressBits = 0xffffffff00000000ull;

inline quint64 pack(bool liked, bool watched, double progress = 0.0) {
    const float narrow = float(progress);
    quint32 bits = 0;
    std::memcpy(&bits, &narrow, sizeof bits);
    return (liked ? likedBit : 0) | (watched ? watchedBit : 0) | (quint64(bits) << 32);
}

// Whole tenths of a watched fraction, as the progress bar draws it.
inline int progressTenths(double progress) {
    if (!(progress > 0))
        return 0;
    return qBound(0, int(progress * 10.0 + 1e-9), 10);
}

} // namespace lumora::record_marks
