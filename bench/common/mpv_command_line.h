#pragma once

// The mpv command line opening one address, the yardstick the player benches set beside
// Lumora's player: null outputs, its own clock on every line (--msg-time), so its process
// start-up can be left out of the comparison.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace lumora::bench {

struct MpvCommandLineRun {
    // mpv's clock, ms; -1 when the line never came.
    double scriptsLoaded = -1; // "Done loading scripts.": the stream is about to open
    double firstFrame = -1;    // "VO: [null]": the first frame reached the video output
    double playing = -1;       // "playback restart complete"
    // The bench's clock from the launch, ms, for the same two lines.
    double firstFrameWall = -1;
    double playingWall = -1;

    double openToFrame() const { return since(firstFrame); }
    double openToPlaying() const { return since(playing); }

private:
    double since(double stamp) const {
        return scriptsLoaded >= 0 && stamp >= 0 ? stamp - scriptsLoaded : -1;
    }
};

inline MpvCommandLineRun runMpvCommandLine(const QString& mpv, const QString& url) {
    MpvCommandLineRun run;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    QEventLoop loop;
    QByteArray pending;
    // "[  0.148520] ..." with --msg-time; -1 without a stamp.
    auto stamp = [](const QByteArray& line) {
        const int close = line.indexOf(']');
        if (!line.startsWith('[') || close < 0)
            return -1.0;
        bool ok = false;
        const double seconds = line.mid(1, close - 1).trimmed().toDouble(&ok);
        return ok ? seconds * 1000 : -1.0;
    };
    QObject::connect(&p, &QProcess::readyRead, &loop, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        pending += p.readAll();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (run.scriptsLoaded < 0 && line.contains("Done loading scripts."))
                run.scriptsLoaded = stamp(line);
            if (run.firstFrame < 0 && run.firstFrameWall < 0 && line.contains("VO: [null]")) {
                run.firstFrame = stamp(line);
                run.firstFrameWall = now;
            }
            if (run.playing < 0 && run.playingWall < 0 &&
                line.contains("playback restart complete")) {
                run.playing = stamp(line);
                run.playingWall = now;
                loop.quit();
            }
        }
    });
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    clock.start();
    p.start(mpv, {"--no-config", "--vo=null", "--ao=null", "--msg-level=all=error,cplayer=v",
                  "--msg-time", "--term-status-msg=", url});
    loop.exec();
    p.kill();
    p.waitForFinished(5000);
    return run;
}

} // namespace lumora::bench
