/*
 * Puts text on the system clipboard; empty text leaves it untouched.
 */
#include "views/common/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumora {

void Clipboard::copy(const QString& text) {
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace lumora
