#pragma once

namespace lumora {

// Keeps the display from blanking while at least one holder wants it awake (a view whose player
// plays). Windows: the thread execution state; X11: the screen saver's idle timer is reset
// every 30 seconds.
class ScreenAwake {
public:
    static void hold();
    static void release();
    static int holders();
};

} // namespace lumora
