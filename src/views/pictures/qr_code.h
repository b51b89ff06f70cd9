#pragma once

#include <QImage>
#include <QString>

namespace lumora {

// A QR code of the text as a black-on-white picture: one pixel per module and a four-module
// white margin (the quiet zone readers need). Null for empty text or text too long to encode.
QImage qrCodeImage(const QString& text);

} // namespace lumora
