#pragma once

#include <QColor>
#include <QObject>

namespace lumora {

// How the players draw subtitles, read from the preferences when a player starts. The members'
// values here are the ones in force while nothing is stored.
class SubtitleStyle {
    Q_GADGET
    Q_PROPERTY(bool enabled MEMBER enabled FINAL)
    Q_PROPERTY(double size MEMBER size FINAL)
    Q_PROPERTY(QColor color MEMBER color FINAL)
    Q_PROPERTY(QColor background MEMBER background FINAL)
public:
    bool enabled = true;
    double size = 20.0;
    QColor color = QColor(Qt::white);
    // Black at 97 of 255 (38%), as the subtitle settings page shows it.
    QColor background = QColor::fromRgba(qRgba(0, 0, 0, 97));

    bool operator==(const SubtitleStyle&) const = default;
};

} // namespace lumora
