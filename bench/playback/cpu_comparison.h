#pragma once

#include <QString>

namespace lumora::bench {

struct CpuComparisonOptions {
    QString self; // this bench's binary, started again as the app side
    QString base; // the stand-in's address
    QString mpv;  // the mpv command line
    int seconds = 60;
    int rounds = 1;
    bool full = true;    // measure the full window
    bool preview = true; // measure the live preview
};

// The CPU the app spends drawing the stand-in's live TS, full window and in the live preview,
// beside the mpv command line (--vo=gpu) drawing the same stream at the same size on the same
// display, each measured over the same seconds; alternating, `rounds` times. Prints the two
// percentages of one core, the X server's share while each drew, and the ratio.
int runCpuComparison(const CpuComparisonOptions& options);

} // namespace lumora::bench
