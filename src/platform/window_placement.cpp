/*
 * Picks a display, by the cursor first and the primary index second, and centres the window on its
 * visible area.
 */
#include "platform/window_placement.h"

#include <QRect>

namespace lumora {

QPoint centredWindowPosition(const std::vector<DisplayArea>& displays, int primaryIndex,
                             QPoint cursor, QSize window) {
    if (displays.empty())
        return {0, 0};
    const DisplayArea* target = nullptr;
    for (const DisplayArea& d : displays) {
        if (QRect(d.visiblePosition, d.fullSize).contains(cursor)) {
            target = &d;
            break;
        }
    }
    if (!target) {
        const bool valid = primaryIndex >= 0 && primaryIndex < static_cast<int>(displays.size());
        target = &displays[valid ? primaryIndex : 0];
    }
    const QSize area = target->visibleSize.isEmpty() ? target->fullSize : target->visibleSize;
    // A window larger than the area gets a corner outside it: 1000 wide on an area 800 wide at x 0
    // gives 400 - 500 = -100.
    return {target->visiblePosition.x() + area.width() / 2 - window.width() / 2,
            target->visiblePosition.y() + area.height() / 2 - window.height() / 2};
}

} // namespace lumora
