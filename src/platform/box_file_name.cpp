#include "platform/box_file_name.h"

#include <QCryptographicHash>

namespace lumora {

namespace {

const char* const hex = "0123456789ABCDEF";

void appendByte(QString& encoded, unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
        encoded.append(QLatin1Char(static_cast<char>(c)));
    } else {
        encoded.append(QLatin1Char('~'));
        encoded.append(QLatin1Char(hex[c >> 4]));
        encoded.append(QLatin1Char(hex[c & 0xF]));
    }
}

} // namespace

QString boxFileName(const QString& boxName) {
    // Lower-case letters, digits, '-' and '_' stay; every other UTF-8 byte becomes "~XX" with
    // upper-case hex, which is injective and keeps case-folding file systems apart. UTF-8 has
    // no form for an unpaired surrogate (a portal's JSON can carry one), so it becomes "~u"
    // and its four hex digits: "~u" never starts a byte escape, and two names never share a file.
    QString encoded;
    encoded.reserve(boxName.size() * 3);
    bool unpaired = false;
    for (qsizetype i = 0; i < boxName.size(); ++i) {
        const QChar c = boxName.at(i);
        qsizetype units = 1;
        if (c.isHighSurrogate() && i + 1 < boxName.size() && boxName.at(i + 1).isLowSurrogate()) {
            units = 2;
        } else if (c.isSurrogate()) {
            unpaired = true;
            const char16_t u = c.unicode();
            encoded.append(QLatin1String("~u"));
            for (int shift = 12; shift >= 0; shift -= 4)
                encoded.append(QLatin1Char(hex[(u >> shift) & 0xF]));
            continue;
        }
        const QByteArray utf8 = boxName.mid(i, units).toUtf8();
        for (char b : utf8)
            appendByte(encoded, static_cast<unsigned char>(b));
        i += units - 1;
    }
    // Long names keep a readable head and a digest of the whole name, below every file system's
    // 255-byte limit.
    constexpr int kMaxEncoded = 120;
    if (encoded.size() > kMaxEncoded) {
        // The digest of the UTF-8 name, as before; of the escaped form when UTF-8 cannot hold it.
        const QByteArray whole = unpaired ? encoded.toLatin1() : boxName.toUtf8();
        const QByteArray digest =
            QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex();
        encoded = encoded.left(40) + QLatin1Char('.') + QString::fromLatin1(digest);
    }
    // The "box_" prefix keeps reserved device names and a leading dot out of the file name.
    return QStringLiteral("box_") + encoded + QStringLiteral(".sqlite");
}

} // namespace lumora
