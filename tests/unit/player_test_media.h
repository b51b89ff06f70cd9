/*
 * Builds the clips that the player tests play and lets those tests wait for asynchronous state.
 * Each clip maker writes its subtitle files into the caller's directory, then has ffmpeg join them
 * with generated pictures, and for the movie with tones, into one mkv file whose path it returns.
 * An empty path means failure, with the reason left in the caller's error string. The files stay
 * in place, so the directory and its removal belong to the caller. The wait needs a running Qt
 * application object, since it delivers that application's events while it polls.
 */
#pragma once

// Small media files made with ffmpeg for the player tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

namespace lumora::test {

// Runs ffmpeg quietly; false (with the reason in *error) when it fails.
inline bool runFfmpeg(const QStringList& args, QString* error) {
    QProcess p;
    // The -y keeps ffmpeg from stopping to ask about a file that already exists, and -v error
    // limits its output to what is worth handing back as the reason.
    p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args);
    // The wait also returns false when ffmpeg could not be started, so a missing program and one
    // that runs past two minutes both end up here.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// One cue from 0 to the given second (below one minute).
inline void writeSubtitle(const QString& path, const QString& text, int endSecond) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The second is padded to two digits, so 19 gives 00:00:19,000 and 2 gives 00:00:02,000. The
    // text is filled in last, so a percent sign with a digit inside it is not taken for a
    // placeholder.
    f.write(QStringLiteral("1\n00:00:00,000 --> 00:00:%1,000\n%2\n")
                .arg(endSecond, 2, 10, QLatin1Char('0'))
                .arg(text)
                .toUtf8());
}

// A movie like the stand-in server's: test picture, audio in eng and ger, subtitles in eng, eng
// (the first one flagged default) and ger.
inline QString makeMovie(const QDir& dir, int seconds, QString* error) {
    // The cues stop one second before the movie does: 20 seconds give a cue from 0 to 19. The
    // length therefore has to be at least 2, and at most 60 for the end to fit the seconds field.
    writeSubtitle(dir.filePath("eng1.srt"), "first english", seconds - 1);
    writeSubtitle(dir.filePath("eng2.srt"), "second english", seconds - 1);
    writeSubtitle(dir.filePath("ger.srt"), "deutsch", seconds - 1);
    const QString out = dir.filePath("movie.mkv");
    const QString d = QString::number(seconds);
    // Inputs are numbered as listed: 0 is the picture, 1 and 2 the tones, 3 to 5 the subtitle
    // files. The maps keep that order, which fixes the ids the tests select by. The metadata and
    // disposition options count from 0 within each kind, so s:s:2 is the subtitle track the player
    // calls 3. A key frame every 25 frames at 25 frames a second means one per second, which keeps
    // seeks short.
    const bool ok = runFfmpeg({"-f",
                               "lavfi",
                               "-i",
                               "testsrc=size=160x120:rate=25:duration=" + d,
                               "-f",
                               "lavfi",
                               "-i",
                               "sine=f=440:d=" + d,
                               "-f",
                               "lavfi",
                               "-i",
                               "sine=f=660:d=" + d,
                               "-i",
                               dir.filePath("eng1.srt"),
                               "-i",
                               dir.filePath("eng2.srt"),
                               "-i",
                               dir.filePath("ger.srt"),
                               "-map",
                               "0:v",
                               "-map",
                               "1:a",
                               "-map",
                               "2:a",
                               "-map",
                               "3:s",
                               "-map",
                               "4:s",
                               "-map",
                               "5:s",
                               "-c:v",
                               "libx264",
                               "-preset",
                               "ultrafast",
                               "-g",
                               "25",
                               "-c:a",
                               "aac",
                               "-c:s",
                               "srt",
                               "-metadata:s:a:0",
                               "language=eng",
                               "-metadata:s:a:1",
                               "language=ger",
                               "-metadata:s:s:0",
                               "language=eng",
                               "-metadata:s:s:1",
                               "language=eng",
                               "-metadata:s:s:2",
                               "language=ger",
                               "-disposition:s:0",
                               "default",
                               "-disposition:s:1",
                               "0",
                               "-disposition:s:2",
                               "0",
                               out},
                              error);
    return ok ? out : QString();
}

// Video with one subtitle track that has no language tag.
inline QString makeUntaggedSubtitleClip(const QDir& dir, int seconds, QString* error) {
    writeSubtitle(dir.filePath("plain.srt"), "no language", seconds - 1);
    const QString out = dir.filePath("untagged.mkv");
    // No audio is mapped and no language is set, so the player finds one untagged subtitle track
    // and no audio tracks.
    const bool ok = runFfmpeg({"-f", "lavfi", "-i",
                               "testsrc=size=160x120:rate=25:duration=" + QString::number(seconds),
                               "-i", dir.filePath("plain.srt"), "-map", "0:v", "-map", "1:s",
                               "-c:v", "libx264", "-preset", "ultrafast", "-c:s", "srt", out},
                              error);
    return ok ? out : QString();
}

// Spins the event loop until the predicate holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds without any
    // wait. It runs again on each round and should be cheap and free of side effects.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Signals queued from other threads arrive only while events are processed, so without
        // this call the condition might never change.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Keeps the loop from using a whole processor core while no events are pending.
        QThread::msleep(5);
    }
    return true;
}

} // namespace lumora::test
