#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace lumora {

// A value's UTF-8 as text. Unlike QString::fromUtf8, a U+FEFF at the start is kept: inside a
// value it is a character like any other (only a whole document may start with a byte-order
// mark). Malformed sequences become U+FFFD.
inline QString textFromUtf8(QByteArrayView utf8) {
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    return decoder.decode(utf8);
}

} // namespace lumora
