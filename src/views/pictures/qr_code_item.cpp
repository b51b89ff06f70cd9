/*
 * Keeps the QR picture next to its text: setText rebuilds it before textChanged, because modules
 * is read from it, and paint only scales it.
 */
#include "qr_code_item.h"

#include "qr_code.h"

#include <QPainter>

namespace lumora {

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void QrCodeItem::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    image_ = qrCodeImage(text);
    emit textChanged();
    update();
}

void QrCodeItem::paint(QPainter* painter) {
    if (image_.isNull())
        return;
    const int side = int(std::min(width(), height()));
    // Whole pixels per module; what is left over is white margin around the code.
    const int scale = std::max(1, side / image_.width());
    // An item of 200 by 200 with a 33-pixel picture gets scale 6, drawn 198 and an offset of 1.
    const int drawn = scale * image_.width();
    const QRect target((int(width()) - drawn) / 2, (int(height()) - drawn) / 2, drawn, drawn);
    painter->fillRect(boundingRect(), Qt::white);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, image_);
}

} // namespace lumora
