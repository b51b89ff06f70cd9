#include "player/stream_recovery.h"

#include "repositories/stream_address.h"

#include <QPointer>

namespace lumora {
namespace {

using namespace std::chrono_literals;

// Often enough to notice a stall within a quarter second of the limit; the check is a clock
// read.
constexpr auto watchInterval = 250ms;
// A movie that ends this close to its duration has ended; further from it, the connection broke.
constexpr double endSlackSeconds = 3;
constexpr qint64 reopenWindowMs = 60000;

} // namespace

std::chrono::milliseconds backoffDelay(int attempt) {
    if (attempt < 0)
        attempt = 0;
    return attempt < 4 ? 500ms * (1 << attempt) : 8000ms;
}

StreamRecovery::StreamRecovery(QObject* parent) : QObject(parent) {
    attemptTimer_.setSingleShot(true);
    attemptTimer_.setTimerType(Qt::PreciseTimer);
    giveUpTimer_.setSingleShot(true);
    giveUpTimer_.setTimerType(Qt::PreciseTimer);
    watchdog_.setInterval(watchInterval);
    connect(&attemptTimer_, &QTimer::timeout, this, &StreamRecovery::attempt);
    connect(&giveUpTimer_, &QTimer::timeout, this, &StreamRecovery::giveUp);
    connect(&watchdog_, &QTimer::timeout, this, &StreamRecovery::watch);
    clock_.start();
}

FileOptions StreamRecovery::networkOptions() {
    // FFmpeg mends a read that broke off (a file from where it stopped, a live stream anew),
    // and a connection that failed to open, for up to two seconds; a longer break is this
    // object's. A server silent for three seconds counts as gone, so FFmpeg has mended a stall
    // before the picture has stood still for the stall limit.
    return {
        {"stream-lavf-o", "protocol_whitelist=[" + mediaProtocolWhitelist() +
                              "],reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,"
                              "reconnect_delay_max=2"},
        {"network-timeout", "3"},
    };
}

void StreamRecovery::opened(StreamKind kind, const QString& url) {
    stop();
    kind_ = kind;
    url_ = url;
    active_ = true;
    sinceProgress_.start();
    watchdog_.start();
}

void StreamRecovery::stop() {
    const bool wasShown = inBreak_ || reconnecting_ || shownFailure_ != StreamFailure::None;
    active_ = false;
    attemptTimer_.stop();
    giveUpTimer_.stop();
    watchdog_.stop();
    restarted_ = hasPlayed_ = failureTaken_ = failurePending_ = attemptPending_ = false;
    inBreak_ = givenUp_ = reconnecting_ = checking_ = quiet_ = false;
    lastStarvedReopen_ = -1;
    attempts_ = 0;
    ++generation_;
    position_ = -1;
    duration_ = 0;
    report_ = {};
    lastFailure_ = shownFailure_ = StreamFailure::None;
    reopens_.clear();
    if (wasShown)
        emit changed();
}

void StreamRecovery::fileStarted() {
    restarted_ = false;
    readerIdle_ = true;
    cacheEnd_ = -1;
    ahead_ = 0;
    sinceInput_.start();
}

void StreamRecovery::cacheChanged(double cacheEnd, double aheadSeconds, bool readerIdle) {
    // The silence counts from the last new data, or from when the reader set out to read.
    if (cacheEnd != cacheEnd_ || readerIdle || readerIdle_)
        sinceInput_.restart();
    cacheEnd_ = cacheEnd;
    ahead_ = aheadSeconds;
    readerIdle_ = readerIdle;
}

void StreamRecovery::playbackRestarted() {
    restarted_ = true;
}

void StreamRecovery::positionChanged(double seconds) {
    const bool moved = seconds != position_;
    position_ = seconds;
    if (!active_ || !restarted_ || !moved)
        return;
    sinceProgress_.restart();
    hasPlayed_ = true;
    // A break after this one is a new one, with a report of its own.
    failureTaken_ = checking_ = false;
    report_ = {};
    if (inBreak_) {
        endBreak();
        emit recovered();
    }
}

void StreamRecovery::durationChanged(double seconds) {
    if (seconds > 0)
        duration_ = seconds;
}

void StreamRecovery::demuxerEnded() {
    if (active_ && kind_ == StreamKind::Live && restarted_)
        fail();
}

bool StreamRecovery::fileEnded(bool error, int mpvError) {
    if (!active_)
        return false;
    restarted_ = false;
    if (error) {
        report_.noteEndError(mpvError);
    } else if (kind_ != StreamKind::Live && !inBreak_) {
        const bool early =
            duration_ > 0 && position_ >= 0 && position_ < duration_ - endSlackSeconds;
        if (!early) {
            // The end of the media: nothing to watch any more.
            finish();
            return false;
        }
    }
    fail();
    return true;
}

void StreamRecovery::logLine(QStringView prefix, QStringView text) {
    if (active_)
        report_.noteLogLine(prefix, text);
}

void StreamRecovery::pausedChanged(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    if (paused || !active_)
        return;
    // Time spent paused is no stall.
    sinceProgress_.restart();
    if (failurePending_) {
        failurePending_ = false;
        handleFailure();
    } else if (attemptPending_) {
        attemptPending_ = false;
        attempt();
    }
}

void StreamRecovery::fail() {
    if (!active_ || failureTaken_)
        return;
    failureTaken_ = true;
    restarted_ = false;
    if (paused_) {
        // Nobody is watching; the next attempt waits for playback to go on.
        failurePending_ = true;
        return;
    }
    // libmpv hands out its log lines after the events of the same moment: the line with the
    // HTTP status comes after the end of file it caused. Judged once the player has read both.
    QMetaObject::invokeMethod(this, &StreamRecovery::judgeFailure, Qt::QueuedConnection);
}

void StreamRecovery::judgeFailure() {
    if (active_ && failureTaken_ && !paused_ && !checking_ && !attemptTimer_.isActive())
        handleFailure();
}

void StreamRecovery::handleFailure() {
    const StreamFailure failure = classifyFailure(report_);
    if (failure != StreamFailure::Refused || !limitCheck_) {
        handleFailureAs(failure);
        return;
    }
    // A refusal may be the account's connection limit: the account says so, the answer does not.
    checking_ = true;
    QPointer<StreamRecovery> self(this);
    const int generation = generation_;
    limitCheck_([self, generation](bool reached) {
        if (!self || self->generation_ != generation || !self->checking_ || !self->failureTaken_)
            return;
        self->checking_ = false;
        if (self->active_)
            self->handleFailureAs(reached ? StreamFailure::TooManyConnections
                                          : StreamFailure::Refused);
    });
}

void StreamRecovery::handleFailureAs(StreamFailure failure) {
    lastFailure_ = failure;
    if (!hasPlayed_ && !inBreak_ && isDefiniteFailure(failure)) {
        // The first answer already says why: no "Reconnecting…" in front of it.
        beginBreak(false);
        showFailure(failure);
        if (kind_ == StreamKind::File)
            finish();
        else
            attemptTimer_.start(retryAfterGiveUp);
        return;
    }
    if (!inBreak_ || quiet_)
        beginBreak(true);
    if (kind_ == StreamKind::File) {
        const qint64 now = clock_.elapsed();
        while (!reopens_.empty() && now - reopens_.front() >= reopenWindowMs)
            reopens_.pop_front();
        if (int(reopens_.size()) >= fileReopensPerMinute) {
            showFailure(failure);
            finish();
            return;
        }
    }
    attemptTimer_.start(givenUp_ ? retryAfterGiveUp : backoffDelay(attempts_));
}

void StreamRecovery::beginBreak(bool reconnect) {
    inBreak_ = true;
    quiet_ = false;
    attempts_ = 0;
    givenUp_ = !reconnect;
    if (reconnect && kind_ != StreamKind::File)
        giveUpTimer_.start(giveUpAfter);
    reconnecting_ = reconnect;
    emit changed();
}

void StreamRecovery::endBreak() {
    inBreak_ = givenUp_ = reconnecting_ = quiet_ = false;
    attempts_ = 0;
    attemptTimer_.stop();
    giveUpTimer_.stop();
    shownFailure_ = StreamFailure::None;
    emit changed();
}

void StreamRecovery::showFailure(StreamFailure failure) {
    givenUp_ = true;
    reconnecting_ = false;
    shownFailure_ = failure;
    emit changed();
    emit failed(failure);
}

void StreamRecovery::finish() {
    active_ = false;
    attemptTimer_.stop();
    giveUpTimer_.stop();
    watchdog_.stop();
    if (inBreak_ || reconnecting_) {
        inBreak_ = reconnecting_ = false;
        emit changed();
    }
}

void StreamRecovery::attempt() {
    if (!active_)
        return;
    if (paused_) {
        attemptPending_ = true;
        return;
    }
    ++attempts_;
    ++generation_;
    failureTaken_ = false;
    restarted_ = false;
    report_ = {};
    sinceProgress_.restart();
    if (kind_ == StreamKind::File)
        reopens_.push_back(clock_.elapsed());
    // A live channel goes on from now; the others from where the picture stopped.
    const bool resume = kind_ != StreamKind::Live && duration_ > 0 && position_ > 0;
    emit reopenRequested(url_, resume ? position_ : -1);
}

void StreamRecovery::giveUp() {
    if (inBreak_ && !givenUp_)
        showFailure(lastFailure_);
}

void StreamRecovery::reopenStarved() {
    // The connection went silent while the picture still has a moment left: a new one is asked
    // for now, without "Reconnecting…", so the picture may never stand still. Should it fail,
    // it is a break like any other.
    lastStarvedReopen_ = clock_.elapsed();
    inBreak_ = quiet_ = true;
    restarted_ = false;
    report_ = {};
    sinceProgress_.restart();
    ++generation_;
    emit changed();
    emit reopenRequested(url_, -1);
}

void StreamRecovery::watch() {
    if (!active_ || paused_ || failureTaken_)
        return;
    const bool starved = kind_ == StreamKind::Live && restarted_ && !inBreak_ && !readerIdle_ &&
                         ahead_ <= starvedAhead && sinceInput_.elapsed() >= starvedLimit.count();
    if (starved && (lastStarvedReopen_ < 0 ||
                    clock_.elapsed() - lastStarvedReopen_ >= starvedReopenGap.count())) {
        reopenStarved();
        return;
    }
    const auto limit = kind_ == StreamKind::File ? fileStallLimit : liveStallLimit;
    if (sinceProgress_.elapsed() < limit.count())
        return;
    report_.stalled = true;
    fail();
}

} // namespace lumora
