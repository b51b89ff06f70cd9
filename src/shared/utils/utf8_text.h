#pragma once

#include <QByteArrayView>
#include <QString>

namespace lumora {

// A value's UTF-8 as text. Unlike QString::fromUtf8, a U+FEFF at the start is kept: inside a
// value it is a character like any other (only a whole document may start with a byte-order
// mark). Malformed sequences become U+FFFD.
inline QString textFromUtf8(QByteArrayView utf8) {
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(utf8.sliced(3));
    return QString::fromUtf8(utf8);
}

} // namespace lumora
