#pragma once

#include <QPoint>
#include <QSize>
#include <vector>

namespace lumora {

struct DisplayArea {
    QSize fullSize;
    QPoint visiblePosition; // top-left of the area not taken by panels
    QSize visibleSize;      // empty: the full size
};

// Top-left corner that centres a window of the given size on the visible area of the display
// under the cursor; on the primary display when the cursor is on none.
QPoint centredWindowPosition(const std::vector<DisplayArea>& displays, int primaryIndex,
                             QPoint cursor, QSize window);

} // namespace lumora
