#pragma once

#include <QString>

namespace bench {

// The 170k catalogue downloaded from lumora-devserver (--scale N) until LOADED, against its
// floor in the same run: the six answers fetched at once plus a bare simdjson walk of them.
void benchXtreamDownload(const QString& devserver, int scale);

// The stored copy until LOADED in a process that has done nothing else, against a bare simdjson
// walk of the same copy in another fresh process. `self` is this program.
void benchFreshProcess(const QString& self, int movies, int series, int channels);
// One movie list of `mib` MiB (generated once into `workDir`) through the real download, build
// and store: peak memory over its size, and the event loop's longest stall.
// Each case runs in a child process (`self`, this program); the child side runs one case.
void benchLargeList(const QString& self, const QString& workDir, int mib);
int runLargeListChild(const QString& file, const QString& kind);
// The child side: "load" or "walk" on the box in `storeDir`; prints its figures, returns the
// exit code.
int runFreshChild(const QString& kind, const QString& storeDir);

} // namespace bench
