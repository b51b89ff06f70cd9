#pragma once

namespace lumora {

// Keeps the display from blanking while at least one holder wants it awake (a view whose player
// plays). On a desktop session whose bus offers org.freedesktop.ScreenSaver, an Inhibit is taken
// with the first holder and given back (UnInhibit) with the last; without that service the X11
// screen saver's idle timer is reset every 30 seconds instead. Windows: the thread execution
// state.
class ScreenAwake {
public:
    static void hold();
    static void release();
    static int holders();
    // The session-bus inhibit is in force now (its cookie has come back).
    static bool inhibitedOnBus();
};

} // namespace lumora
