#include "qr_code.h"

#include <memory>
#include <qrencode.h>

namespace lumora {

namespace {

constexpr int quietZone = 4;

} // namespace

QImage qrCodeImage(const QString& text) {
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    // Byte mode keeps the address exactly as written; level M survives a smudged screen.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(utf8.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    const int side = code->width + 2 * quietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        uchar* line = image.scanLine(y + quietZone);
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each byte says whether the module is dark.
            if (code->data[y * code->width + x] & 1)
                line[x + quietZone] = 0;
        }
    }
    return image;
}

} // namespace lumora
