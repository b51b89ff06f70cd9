// The portal address's QR code, read back with a real decoder: what the user's phone scans must
// be exactly the address shown beside it.

#include "views/pictures/qr_code.h"
#include "views/pictures/qr_code_item.h"

#include <gtest/gtest.h>
#include <zbar.h>

using namespace lumora;

namespace {

// Every QR code the decoder finds in the picture, as UTF-8 text.
QStringList decode(const QImage& picture) {
    // A few pixels per module, as a camera would see it, without smoothing the edges.
    const QImage gray =
        picture.scaled(picture.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(unsigned(gray.width()), unsigned(gray.height()), "Y800", pixels.constData(),
                      unsigned(pixels.size()));
    scanner.scan(image);
    QStringList found;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        found.append(QString::fromStdString(symbol->get_data()));
    image.set_data(nullptr, 0);
    return found;
}

} // namespace

TEST(QrCode, DecodesBackToTheText) {
    const QString cases[] = {
        "http://127.0.0.1:7310/web",
        // Query separators and escapes stay as they are.
        "https://portal.example:8443/web/login?mac=00%3A1A%3A2B&next=/list#top",
        // Long enough for a larger version with alignment patterns.
        "http://portal.example/web/" + QString(200, 'x'),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        const QImage picture = qrCodeImage(text);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), picture.height());
        EXPECT_EQ(decode(picture), QStringList{text});
    }
}

TEST(QrCode, QuietZoneAndEmptyText) {
    const QImage picture = qrCodeImage("http://127.0.0.1:7310/web");
    // Four white modules on every side; the finder pattern's dark corner right inside them.
    for (int i = 0; i < picture.width(); ++i) {
        for (int edge = 0; edge < 4; ++edge) {
            ASSERT_EQ(qGray(picture.pixel(i, edge)), 255);
            ASSERT_EQ(qGray(picture.pixel(edge, i)), 255);
            ASSERT_EQ(qGray(picture.pixel(i, picture.height() - 1 - edge)), 255);
            ASSERT_EQ(qGray(picture.pixel(picture.width() - 1 - edge, i)), 255);
        }
    }
    EXPECT_EQ(qGray(picture.pixel(4, 4)), 0);
    // Version 2 (25 modules) holds this address at level M; with the margin, 33 pixels.
    EXPECT_EQ(picture.width(), 33);

    EXPECT_TRUE(qrCodeImage("").isNull());
    // Past the largest version's capacity there is no code rather than a cut one.
    EXPECT_TRUE(qrCodeImage(QString(5000, 'x')).isNull());
}

TEST(QrCode, ItemFollowsItsText) {
    QrCodeItem item;
    EXPECT_EQ(item.modules(), 0);
    item.setText("http://127.0.0.1:7310/web");
    EXPECT_EQ(item.modules(), 33);
    EXPECT_EQ(decode(item.image()), QStringList{"http://127.0.0.1:7310/web"});
    item.setText("");
    EXPECT_EQ(item.modules(), 0);
}
