import QtQuick
import Lumora

// The wall clock in the chosen time format, redrawn every second.
PlainText {
    id: root
    color: "white"
    font: AppFonts.sized(AppFonts.bodyLarge, 18)
    function refresh() {
        text = Util.getDateFromStamp(String(Math.floor(Date.now() / 1000)), Util.getTimeFormat())
    }
    // Stopped while hidden (the player's bar most of the time); set again as it shows.
    Timer { interval: 1000; repeat: true; running: root.visible; triggeredOnStart: true; onTriggered: root.refresh() }
}
