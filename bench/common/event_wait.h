#pragma once

// Waiting in a bench the way the app waits: a real event loop that sleeps until something
// happens and deletes what was let go with deleteLater. A loop turned by hand with processEvents
// spins (the UI thread never rests, so it takes a core from the app's workers) and runs the
// bench's own checks between every two events, where they lengthen the stalls being measured.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace lumora::bench {

// Runs the event loop until `done` holds (checked every `checkMs`) or `timeoutMs` has passed;
// whether it holds.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs, int checkMs = 10) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(checkMs);
    QElapsedTimer clock;
    clock.start();
    bool held = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        } else if (clock.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    check.start();
    loop.exec();
    return held;
}

// Runs the event loop for `ms`.
inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace lumora::bench
