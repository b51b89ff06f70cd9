#pragma once

#include <QObject>
#include <QQuickItem>
#include <QStringList>

namespace lumora::test {

// What a user sees on the X display, for journeys that run the real drawing path: the top-level
// windows the display shows and what the window drew inside an item.
class DisplayProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Names of the viewable top-level windows of the display (mapped, larger than a pixel), but
    // the test runner's own.
    Q_INVOKABLE QStringList topLevelWindows() const;
    // Distinct colours the window last drew inside the item (sampled every third pixel); black
    // gives 1, the stand-in's test pattern dozens.
    Q_INVOKABLE int colourCount(QQuickItem* item) const;
    // Saves what the window shows now into the build directory; the file's path.
    Q_INVOKABLE QString saveShot(QQuickItem* anyItem, const QString& name) const;
};

} // namespace lumora::test
