/*
 * Registers the .ttf files directly inside the resource font folder, then changes only the family
 * of the application's default font, keeping its size.
 */
#include "views/application_font.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace lumora {

void useApplicationFont() {
    QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")});
    while (it.hasNext())
        QFontDatabase::addApplicationFont(it.next());
    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("Roboto")});
    QGuiApplication::setFont(font);
}

} // namespace lumora
