/*
 * Shifts the clock and time stamps of an MPEG-TS buffer in place on a copy, without touching any
 * other field. The offset is first brought into the 33-bit range, then each whole packet is
 * visited in turn. Within a packet the PCR is found through the adaptation field, and the PTS and
 * DTS through the PES header that a payload may start with. All of them move by the same offset,
 * so the distance between clock and stamps stays as it was.
 */
#include "ts_retime.h"

namespace lumora::devserver {

namespace {

constexpr int kPacket = 188;
constexpr quint64 kWrap = quint64(1) << 33;

// A PTS or DTS: 33 bits in five bytes, with marker bits and the 4-bit prefix kept.
void moveStamp(unsigned char* p, qint64 offset) {
    // The 33 bits are spread as 3, 8, 7, 8 and 7, with a marker bit after the first, third and
    // fifth group; the shifts drop those markers.
    quint64 v = (quint64(p[0] >> 1) & 0x07) << 30 | quint64(p[1]) << 22 | quint64(p[2] >> 1) << 15 |
                quint64(p[3]) << 7 | quint64(p[4] >> 1);
    // Both terms are below 2^33, so the sum can't overflow 64 bits. A stamp of 8589934591 moved by
    // 90000 wraps to 89999.
    v = (v + quint64(offset)) % kWrap;
    // The mask 0xF1 keeps the prefix and the marker, and bits 32 to 30 land in bits 3 to 1.
    p[0] = static_cast<unsigned char>((p[0] & 0xF1) | ((v >> 29) & 0x0E));
    p[1] = static_cast<unsigned char>(v >> 22);
    p[2] = static_cast<unsigned char>(((v >> 14) & 0xFE) | 1);
    p[3] = static_cast<unsigned char>(v >> 7);
    p[4] = static_cast<unsigned char>(((v << 1) & 0xFE) | 1);
}

// The 33-bit base of a PCR (the 9-bit extension stays).
void movePcr(unsigned char* p, qint64 offset) {
    quint64 v = quint64(p[0]) << 25 | quint64(p[1]) << 17 | quint64(p[2]) << 9 |
                quint64(p[3]) << 1 | quint64(p[4] >> 7);
    v = (v + quint64(offset)) % kWrap;
    p[0] = static_cast<unsigned char>(v >> 25);
    p[1] = static_cast<unsigned char>(v >> 17);
    p[2] = static_cast<unsigned char>(v >> 9);
    p[3] = static_cast<unsigned char>(v >> 1);
    // The lowest base bit shares this byte with reserved bits and the top of the extension, so
    // only bit 7 is replaced.
    p[4] = static_cast<unsigned char>((p[4] & 0x7F) | ((v & 1) << 7));
}

// Expects 188 readable bytes at `p` and an offset already within 0 to 2^33 - 1. Every position is
// checked before it is used, and a failed check ends the work on this packet only.
void retimePacket(unsigned char* p, qint64 offset) {
    if (p[0] != 0x47)
        return;
    const bool unitStart = p[1] & 0x40;
    const int control = (p[3] >> 4) & 0x03;
    int at = 4;
    // The adaptation field is handled before the payload checks because a PCR may come in a packet
    // that has no payload or doesn't start a PES unit.
    if (control & 0x02) {
        const int length = p[4];
        if (length > kPacket - 5)
            return;
        // Seven bytes are the least that hold the flags byte and the six bytes of a PCR; a shorter
        // field with the flag set is left alone.
        if (length >= 7 && (p[5] & 0x10))
            movePcr(p + 6, offset);
        at = 5 + length;
    }
    // The 19 bytes are 9 of fixed PES header plus two stamps of 5 each, so both calls below stay
    // inside the packet. With no adaptation field `at` is 4 and the furthest byte needed is 22.
    if (!(control & 0x01) || !unitStart || at + 19 > kPacket)
        return;
    // A PES header with its optional part: 00 00 01, stream id, length, '10' flags.
    const unsigned char* pes = p + at;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[6] & 0xC0) != 0x80)
        return;
    // The value 2 means a PTS alone and 3 a PTS followed by a DTS, so the first test matches both
    // and the second only the pair.
    const int stamps = pes[7] >> 6;
    if (stamps & 0x02)
        moveStamp(p + at + 9, offset);
    if (stamps == 0x03)
        moveStamp(p + at + 14, offset);
}

} // namespace

QByteArray retimedTs(const QByteArray& ts, qint64 offset90k) {
    QByteArray out = ts;
    // The remainder of a negative number is negative in C++, so the wrap is added and the
    // remainder taken again: -1 becomes 8589934591, which moves a stamp back by one tick.
    const qint64 offset = ((offset90k % qint64(kWrap)) + qint64(kWrap)) % qint64(kWrap);
    if (offset == 0)
        return out;
    // The non-const data() detaches the copy from `ts`, so the caller's bytes stay unchanged.
    auto* data = reinterpret_cast<unsigned char*>(out.data());
    // Packets are taken at fixed steps from the first byte, with no search for a sync byte. An
    // incomplete packet at the end is copied but not changed.
    for (qsizetype i = 0; i + kPacket <= out.size(); i += kPacket)
        retimePacket(data + i, offset);
    return out;
}

} // namespace lumora::devserver
