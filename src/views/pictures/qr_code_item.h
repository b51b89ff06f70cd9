#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// Shows the QR code of `text`, scaled to whole pixels per module so every module stays sharp.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Modules per side, margin included; 0 while there is nothing to show.
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)
public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    int modules() const { return image_.width(); }
    // The picture as drawn, for tests and for saving.
    Q_INVOKABLE QImage image() const { return image_; }

    void paint(QPainter* painter) override;

signals:
    void textChanged();

private:
    QString text_;
    QImage image_;
};

} // namespace lumora
