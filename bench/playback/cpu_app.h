#pragma once

#include <QString>

namespace lumora::bench {

// The app side of the CPU comparison, run as a child process of the bench on its display:
// Lumora as start-up builds it, against the stand-in at `base`, opens Live and leaves the first
// channel playing either in the live screen's preview (`full` false) or in full screen. Once it
// has drawn for a few seconds it prints "ready <width> <height> <url>" (the video's size in
// pixels), then every second "frames <drawn> <dropped> <drawn straight into the window>",
// until it is ended.
int runAppForCpu(const QString& base, bool full);

} // namespace lumora::bench
