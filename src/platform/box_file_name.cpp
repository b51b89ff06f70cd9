#include "platform/box_file_name.h"

#include <QCryptographicHash>

namespace lumora {

QString boxFileName(const QString& boxName) {
    // Lower-case letters, digits, '-' and '_' stay; every other UTF-8 byte becomes "~XX" with
    // upper-case hex, which is injective and keeps case-folding file systems apart.
    static const char* hex = "0123456789ABCDEF";
    const QByteArray utf8 = boxName.toUtf8();
    QString encoded;
    encoded.reserve(utf8.size());
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            encoded.append(QLatin1Char(static_cast<char>(c)));
        } else {
            encoded.append(QLatin1Char('~'));
            encoded.append(QLatin1Char(hex[c >> 4]));
            encoded.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    // Long names keep a readable head and a digest of the whole name, below every file system's
    // 255-byte limit.
    constexpr int kMaxEncoded = 120;
    if (encoded.size() > kMaxEncoded) {
        const QByteArray digest =
            QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex();
        encoded = encoded.left(40) + QLatin1Char('.') + QString::fromLatin1(digest);
    }
    // The "box_" prefix keeps reserved device names and a leading dot out of the file name.
    return QStringLiteral("box_") + encoded + QStringLiteral(".sqlite");
}

} // namespace lumora
