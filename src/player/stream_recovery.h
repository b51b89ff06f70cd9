#pragma once

#include "player/per_file_options.h"
#include "player/stream_failure.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <utility>

namespace lumora {

// How an address was opened; it decides what a break does.
enum class StreamKind {
    Live,    // a live channel: opened again as it is, the picture goes on from now
    Archive, // catch-up: opened again where it broke, for as long as it stays open
    File,    // a movie or an episode: opened again where it broke, a few times a minute
};

// Asked after a stream was refused whether the account's connection limit is the reason (the
// server's answer does not say: panels refuse with a plain 403). Calls `done` once, true when
// the limit is reached.
using ConnectionLimitCheck = std::function<void(std::function<void(bool reached)> done)>;

// The wait before attempt `attempt` (0 first) after a break: 0.5 s, 1 s, 2 s, 4 s, then 8 s.
std::chrono::milliseconds backoffDelay(int attempt);

// Keeps a network stream playing through the breaks of real servers: a connection closed, a
// stall, a refusal for a while. FFmpeg's own reconnection mends a broken read where it can
// (networkOptions); what it cannot see, this does: it watches the picture on the player's clock
// and opens the address again with backoff. A live channel keeps trying while it is open; after
// 30 s the overlay stops saying "Reconnecting…" and says why, and a try follows every 15 s. A
// movie goes on where it broke, at most five times a minute. A first answer that already says
// why (403, 404, not media) is shown at once. The player feeds it its events and does the
// opening; nothing here touches libmpv.
class StreamRecovery : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds liveStallLimit{4000};
    static constexpr std::chrono::milliseconds fileStallLimit{10000};
    static constexpr std::chrono::milliseconds giveUpAfter{30000};
    static constexpr std::chrono::milliseconds retryAfterGiveUp{15000};
    static constexpr int fileReopensPerMinute = 5;
    // A live channel whose reader has had nothing from the server for this long, while the
    // picture has at most `starvedAhead` seconds left, is opened again before it stands still.
    static constexpr std::chrono::milliseconds starvedLimit{600};
    static constexpr double starvedAhead = 0.4;
    // ...and not again within this time: a server that sends in bursts is left to its pace.
    static constexpr std::chrono::milliseconds starvedReopenGap{5000};

    explicit StreamRecovery(QObject* parent = nullptr);

    // libmpv's network options for a stream, set per file. The protocol limit that the core
    // sets for every file is repeated: a per-file value replaces the whole list.
    static FileOptions networkOptions();

    // A user's open: whatever break was under way is forgotten, the backoff starts afresh.
    void opened(StreamKind kind, const QString& url);
    // Nothing is to play any more (disposed, or an address that was refused).
    void stop();
    // Who can tell a refusal for the account's limit from other refusals; none: a refusal stays
    // one.
    void setConnectionLimitCheck(ConnectionLimitCheck check) { limitCheck_ = std::move(check); }

    // --- the player's events for the current file ---
    void fileStarted();
    void playbackRestarted();
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    // The demuxer has read the stream to its end: for a live channel the connection is gone,
    // though a second of pictures may still be buffered.
    void demuxerEnded();
    // The demuxer's cache: where the data read so far ends (seconds), how far ahead of the
    // picture it reaches, and whether the reader rests because the cache holds all it may.
    void cacheChanged(double cacheEnd, double aheadSeconds, bool readerIdle);
    // The current file ended; true when that is a break taken care of here, so it is not the
    // player's error to report.
    bool fileEnded(bool error, int mpvError);
    void logLine(QStringView prefix, QStringView text);
    void pausedChanged(bool paused);

    bool isActive() const { return active_; }
    StreamKind kind() const { return kind_; }
    bool isReconnecting() const { return reconnecting_; }
    // A break is being dealt with: the loads are this object's own, not the user's buffering.
    bool inBreak() const { return inBreak_; }
    // Shown to the user: why the stream does not play. None while it plays or reconnects.
    StreamFailure failure() const { return shownFailure_; }

signals:
    // Open the address again; startSeconds < 0: from where the stream is now.
    void reopenRequested(const QString& url, double startSeconds);
    // isReconnecting(), inBreak() or failure() changed.
    void changed();
    // The break is not hidden any longer: the reason goes on screen.
    void failed(StreamFailure failure);
    // The picture moves again after a break.
    void recovered();

private:
    void fail();
    void judgeFailure();
    void handleFailure();
    void handleFailureAs(StreamFailure failure);
    void beginBreak(bool reconnect);
    void endBreak();
    void showFailure(StreamFailure failure);
    void finish();
    void attempt();
    void reopenStarved();
    void giveUp();
    void watch();

    StreamKind kind_ = StreamKind::Live;
    QString url_;
    bool active_ = false;
    bool paused_ = false;
    bool restarted_ = false;      // the current file shows pictures
    bool hasPlayed_ = false;      // since the user's open
    bool failureTaken_ = false;   // the current attempt's failure is being dealt with
    bool failurePending_ = false; // it came while paused
    bool attemptPending_ = false; // an attempt fell due while paused
    bool inBreak_ = false;
    bool givenUp_ = false;
    bool reconnecting_ = false;
    bool checking_ = false; // the connection limit is being asked about
    bool quiet_ = false;    // the break is one the picture has not shown yet (reopenStarved)
    bool readerIdle_ = true;
    double cacheEnd_ = -1;
    double ahead_ = 0;
    qint64 lastStarvedReopen_ = -1; // clock_ time
    int attempts_ = 0;
    int generation_ = 0; // of the user's open and of each attempt: answers for older ones are late
    double position_ = -1;
    double duration_ = 0;
    StreamReport report_;
    StreamFailure lastFailure_ = StreamFailure::None;
    StreamFailure shownFailure_ = StreamFailure::None;
    QElapsedTimer sinceProgress_;
    QElapsedTimer sinceInput_; // the reader's last new data
    QElapsedTimer clock_;
    std::deque<qint64> reopens_; // clock_ times of a movie's reopens
    ConnectionLimitCheck limitCheck_;
    QTimer attemptTimer_;
    QTimer giveUpTimer_;
    QTimer watchdog_;
};

} // namespace lumora
