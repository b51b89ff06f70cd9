#pragma once

#include "models/stream_headers.h"
#include "player/mpv_core.h"
#include "player/stream_recovery.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <optional>

struct mpv_event;
struct mpv_node;

namespace lumora {

// An audio or subtitle track as the choosers see it. "auto" and "no" are the player's own
// pseudo-tracks and carry no language.
struct MediaTrack {
    QString id;
    std::optional<QString> language;
    QString title;

    static MediaTrack autoTrack() { return {QStringLiteral("auto"), std::nullopt, {}}; }
    static MediaTrack noTrack() { return {QStringLiteral("no"), std::nullopt, {}}; }
    bool isPseudo() const { return id == QLatin1String("auto") || id == QLatin1String("no"); }
    bool operator==(const MediaTrack&) const = default;
};

// Everything a screen may read at any moment.
struct PlayerSnapshot {
    bool playing = false;
    bool buffering = false;
    std::chrono::microseconds position{0};
    std::chrono::microseconds duration{0};
    // How far ahead of the start the demuxer has data (seek bar's buffered part).
    std::chrono::microseconds buffered{0};
    double volume = 100;
    QList<MediaTrack> audioTracks;    // "auto", "no", then the stream's tracks
    QList<MediaTrack> subtitleTracks; // same
    MediaTrack audioTrack = MediaTrack::autoTrack();
    MediaTrack subtitleTrack = MediaTrack::autoTrack();
    QStringList playlist;
};

// The embedded player over libmpv. Lives on the UI thread; mpv's events are drained there, so
// every signal arrives on the UI thread. Besides limiting what streams may open and how long a
// stream left behind may take to close, it keeps mpv's defaults, except that without a drawable
// display (offscreen platform, plain QCoreApplication) it plays with null video and audio
// outputs, live channels read only a little ahead (openLive), and network streams that break
// are opened again on their own (StreamRecovery).
class Player : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(double position READ positionSeconds NOTIFY positionChanged)
    Q_PROPERTY(double duration READ durationSeconds NOTIFY durationChanged)
    Q_PROPERTY(double bufferedPosition READ bufferedSeconds NOTIFY bufferedChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorOccurred)
    Q_PROPERTY(bool disposed READ isDisposed NOTIFY disposedChanged)
    Q_PROPERTY(bool headless READ isHeadless CONSTANT)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    // A break of the stream is being mended; the last picture stays.
    Q_PROPERTY(bool reconnecting READ isReconnecting NOTIFY reconnectingChanged)

public:
    static constexpr double minVolume = 0;
    static constexpr double maxVolume = 100;

    struct Options {
        bool headless = defaultHeadless();
    };
    // True when the running application cannot draw video (no QGuiApplication, or the offscreen
    // or minimal platform).
    static bool defaultHeadless();

    explicit Player(QObject* parent = nullptr);
    explicit Player(Options options, QObject* parent = nullptr);
    ~Player() override;

    // Replaces whatever plays with the given items and starts the one at startIndex. Addresses
    // that are not network streams (see stream_address.h) are refused: nothing plays and the
    // error state is set. `headers` (a playlist's User-Agent, Referer, Origin, Cookie) go with
    // every request of these items and of nothing opened afterwards.
    void open(const QStringList& uris, int startIndex = 0) {
        open(uris, startIndex, StreamHeadersPtr());
    }
    void open(const QStringList& uris, int startIndex, StreamHeadersPtr headers);
    // Test programs that play media files generated on disk allow local paths; the app never
    // does.
    static void setLocalFilesAllowed(bool allowed);
    Q_INVOKABLE void openUrl(const QString& uri) { open(QStringList{uri}, 0); }
    // Plays nothing for these items and reports `reason` as the error, as a failed opening does
    // (a stream the playlist marks as one this player cannot decrypt).
    void refuse(const QStringList& uris, const QString& reason);
    // The same for a reason the player knows by name (failure() says it, the bar shows its text).
    void refuse(const QStringList& uris, StreamFailure failure);
    // Tells a refusal for the account's connection limit from other refusals (StreamRecovery).
    void setConnectionLimitCheck(ConnectionLimitCheck check) {
        recovery_->setConnectionLimitCheck(std::move(check));
    }
    // Opens one item and stops at its first picture (a question is asked before it plays).
    void openUrlPaused(const QString& uri, StreamHeadersPtr headers = {});
    // Opens a live channel. It reads only a little ahead of the picture: a live server sends no
    // faster than real time after its first burst, so a deeper buffer gains nothing, while a
    // read left waiting on the network holds up the switch to the next channel by up to
    // 100 ms (FFmpeg looks for cancellation only between its socket polls).
    void openLive(const QString& uri) { openLive(uri, StreamHeadersPtr()); }
    void openLive(const QString& uri, StreamHeadersPtr headers);
    // Opens a catch-up programme: after a break it goes on where it stopped, and it keeps trying
    // for as long as it is open, like a live channel.
    void openArchive(const QString& uri, StreamHeadersPtr headers = {});
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void playOrPause();
    void seek(std::chrono::microseconds position);
    Q_INVOKABLE void seekSeconds(double seconds);
    // Any value is accepted and held within [minVolume, maxVolume].
    Q_INVOKABLE void setVolume(double volume);
    // "auto" lets mpv choose, "no" switches the track off, a decimal id selects that track.
    Q_INVOKABLE void setSubtitleTrack(const QString& id);
    Q_INVOKABLE void setAudioTrack(const QString& id);
    // Stops playback and frees mpv; every call afterwards does nothing.
    Q_INVOKABLE void dispose();

    PlayerSnapshot state() const { return state_; }
    bool isPlaying() const { return state_.playing; }
    bool isBuffering() const { return state_.buffering; }
    double positionSeconds() const { return state_.position.count() / 1e6; }
    double durationSeconds() const { return state_.duration.count() / 1e6; }
    double bufferedSeconds() const { return state_.buffered.count() / 1e6; }
    double volume() const { return state_.volume; }
    const QString& errorText() const { return errorText_; }
    bool isReconnecting() const { return recovery_->isReconnecting(); }
    // Why the stream does not play, once the player says so (errorOccurred); None otherwise.
    StreamFailure failure() const {
        return refusal_ != StreamFailure::None ? refusal_ : recovery_->failure();
    }
    bool isDisposed() const { return !core_; }
    bool isHeadless() const { return headless_; }
    // Track lists for QML: maps with "id" and "language" (absent when the track has none).
    Q_INVOKABLE QVariantList subtitleTrackList() const;
    Q_INVOKABLE QVariantList audioTrackList() const;
    Q_INVOKABLE QString currentSubtitleTrackId() const { return state_.subtitleTrack.id; }
    Q_INVOKABLE QString currentAudioTrackId() const { return state_.audioTrack.id; }

    // --- for the video output (src/player/view) ---
    // The core, to create a render context on; null once disposed.
    MpvCorePtr core() const { return core_; }
    // The render context exists (true) or was freed (false). A drawing player holds every load
    // until a view's render context exists (a load held for a view that went away waits for the
    // next one: nothing plays unseen); headless players never wait.
    void setVideoOutputReady(bool ready);
    bool isLoadHeld() const { return pending_.has_value(); }
    // The video view draws the subtitle text itself, in the program's style; mpv's own drawing
    // of it is then switched off.
    Q_INVOKABLE void setBuiltInSubtitlesVisible(bool visible);
    // Text of the subtitle on screen now (formatting stripped), whatever mpv draws itself.
    const QString& subtitleText() const { return subtitleText_; }

signals:
    void positionChanged(qint64 microseconds);
    void durationChanged(qint64 microseconds);
    void bufferedChanged(qint64 microseconds);
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void volumeChanged(double volume);
    void errorOccurred(const QString& message);
    void tracksChanged();
    void currentTracksChanged();
    void playlistChanged();
    // The current item ended (end of file, error or replaced).
    void endOfFile();
    void disposedChanged();
    void subtitleTextChanged();
    void reconnectingChanged();

private:
    struct PendingLoad {
        QStringList uris;
        int index = 0;
        bool live = false;
        StreamHeadersPtr headers;
        bool paused = false;
        double start = -1; // seconds into the item; < 0: its own start
    };

    void init();
    void openItems(const QStringList& uris, int startIndex, StreamKind kind,
                   StreamHeadersPtr headers, bool paused = false);
    Q_INVOKABLE void drainEvents(); // by name from mpv's threads; private, so not for QML
    void handleEvent(const mpv_event& event);
    void handleProperty(quint64 id, const void* data, int format);
    void readTrackList(const mpv_node* node);
    void startLoad(const PendingLoad& load);
    void command(std::initializer_list<const char*> args, quint64 replyId = 0);
    void loadItem(const QString& uri, const char* flags, bool live, const StreamHeaders* headers,
                  double start = -1);
    void reopen(const QString& uri, double startSeconds);
    void refuse(const QStringList& uris, const QString& reason, StreamFailure failure);
    void onRecoveryChanged();
    void onRecoveryFailed(StreamFailure failure);
    void setStringProperty(const char* name, const QString& value);
    void updatePlaying();
    void updateBuffering();

    bool headless_;
    MpvCorePtr core_;
    PlayerSnapshot state_;
    QString errorText_;
    StreamFailure refusal_ = StreamFailure::None; // refuse()d by name
    QString subtitleText_;
    std::optional<PendingLoad> pending_;
    bool outputReady_ = false;
    // Playback state pieces that make up "playing" and "buffering".
    bool paused_ = false;
    bool loading_ = false;
    bool started_ = false;
    bool pausedForCache_ = false;
    bool seeking_ = false;
    qint64 currentEntryId_ = -1;
    bool draining_ = false;
    StreamRecovery* recovery_; // a child
    StreamHeadersPtr headers_; // of the item opened, for the recovery's reopening
    bool reconnecting_ = false;
    bool demuxerEnded_ = false;
};

} // namespace lumora
