#pragma once

#include <QByteArray>

namespace lumora::devserver {

// An MPEG-TS segment whose clock (PCR) and time stamps (PTS, DTS) are moved on by `offset90k`
// ticks of 90 kHz, modulo the 33 bits they have: a live loop served again continues the time
// of its first pass, as a real relay's stream does. Packets it cannot read are left as they are.
QByteArray retimedTs(const QByteArray& ts, qint64 offset90k);

} // namespace lumora::devserver
