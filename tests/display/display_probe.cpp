/*
 * Lets display tests check what is shown: the visible top-level windows, the number of colours in
 * an item, and a saved picture of its window. The window list comes from the X server over a
 * connection opened for each call, while both picture methods grab the item's window through Qt.
 * An item that is null or in no window gives zero or an empty path.
 */
#include "display/display_probe.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickView>
#include <QQuickWindow>
#include <QSet>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lumora::test {

QStringList DisplayProbe::topLevelWindows() const {
    QStringList names;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {QStringLiteral("(no X display)")};
    // The test runner's own window (the one its TestCase lives in) is not the app's.
    QSet<Window> harness;
    // Only QQuickView windows are left out; a plain QQuickWindow stays in the list.
    for (QWindow* w : QGuiApplication::allWindows())
        if (qobject_cast<QQuickView*>(w))
            harness.insert(Window(w->winId()));
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (harness.contains(children[i]) || !XGetWindowAttributes(display, children[i], &a))
                continue;
            if (a.map_state != IsViewable || a.width <= 1 || a.height <= 1)
                continue;
            char* name = nullptr;
            XFetchName(display, children[i], &name);
            // An unnamed window still gets an entry, so it cannot go unnoticed.
            names.append(name ? QString::fromLocal8Bit(name) : QStringLiteral("(unnamed)"));
            if (name)
                XFree(name);
        }
        // Xlib allocates the child list and the names; the caller frees them with XFree.
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return names;
}

int DisplayProbe::colourCount(QQuickItem* item) const {
    if (!item || !item->window())
        return 0;
    const QImage shot = item->window()->grabWindow();
    const qreal dpr = shot.devicePixelRatio();
    // Item geometry is in logical pixels, the grab in device pixels: at ratio 2, an item at x 10
    // and 100 wide covers columns 20 to 219. An item wholly outside the picture counts 0.
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect area = QRect(int(scene.x() * dpr), int(scene.y() * dpr), int(scene.width() * dpr),
                             int(scene.height() * dpr))
                           .intersected(shot.rect());
    QSet<QRgb> colours;
    // Samples about one pixel in nine, so finer details can be missed. The mask drops alpha.
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    return int(colours.size());
}

QString DisplayProbe::saveShot(QQuickItem* anyItem, const QString& name) const {
    if (!anyItem || !anyItem->window())
        return {};
    const QString path =
        QDir(QStringLiteral(LUMORA_BINARY_DIR)).filePath(QStringLiteral("shots/") + name + ".png");
    // Saving does not create missing directories.
    QDir().mkpath(QFileInfo(path).path());
    anyItem->window()->grabWindow().save(path);
    return path;
}

} // namespace lumora::test
