/*
 * Gives QML a singleton through which it can copy text to the clipboard.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class Clipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void copy(const QString& text);
};

} // namespace lumora
