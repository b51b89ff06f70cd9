#include "player/player.h"

#include "player/mpv_core_maker.h"
#include "player/mpv_library.h"
#include "player/per_file_options.h"
#include "repositories/stream_address.h"
#include "shared/utils/logger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumora {
namespace {

const Logger& log() {
    static const Logger logger(QStringLiteral("Player"));
    return logger;
}

// Reply ids of the observed properties.
enum Observed : quint64 {
    TimePos = 1,
    Duration,
    Pause,
    PausedForCache,
    Volume,
    TrackList,
    CacheTime,
    SubText,
    CacheState,
};
// Reply id of seek commands, so a refused seek ends the buffering it started.
constexpr quint64 SeekReply = 100;

// Turns mpv's seconds into whole microseconds, rounded to the nearest: 12.3456789 becomes
// 12345679. NaN, infinities and negative times become 0.
std::chrono::microseconds toMicros(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return std::chrono::microseconds{0};
    return std::chrono::microseconds{static_cast<qint64>(std::llround(seconds * 1e6))};
}

// Searches the map's keys one by one; null when the node is no map or lacks the key. The result
// points into the given map, so it lives no longer than the event that carried it.
const mpv_node* mapValue(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (std::strcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

// Accepts null, so a result of mapValue() can be passed straight in; a missing or non-text value
// becomes empty text.
QString nodeText(const mpv_node* node) {
    if (node && node->format == MPV_FORMAT_STRING)
        return QString::fromUtf8(node->u.string);
    return {};
}

} // namespace

MpvCore::~MpvCore() {
    if (handle_)
        mpv().terminate_destroy(handle_);
}

// A core needs no video or audio output when there is no GUI application, or when Qt draws to a
// platform without a screen. The application check comes first because platformName() means
// something only for a GUI application.
bool Player::defaultHeadless() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

Player::Player(QObject* parent) : Player(Options{}, parent) {}

Player::Player(Options options, QObject* parent)
    : QObject(parent), headless_(options.headless), recovery_(new StreamRecovery(this)) {
    connect(recovery_, &StreamRecovery::reopenRequested, this, &Player::reopen);
    connect(recovery_, &StreamRecovery::changed, this, &Player::onRecoveryChanged);
    connect(recovery_, &StreamRecovery::failed, this, &Player::onRecoveryFailed);
    connect(recovery_, &StreamRecovery::recovered, this, [this] { errorText_.clear(); });
    init();
}

Player::~Player() {
    // Listeners may already be gone; tear down without telling anyone.
    blockSignals(true);
    dispose();
}

void Player::init() {
    // The core made ahead, when there is one of this kind.
    mpv_handle* handle = takeSpareMpvCore(headless_);
    if (!handle)
        handle = makeMpvCore(headless_);
    if (!handle)
        return;
    core_ = std::make_shared<MpvCore>(handle);

    mpv().observe_property(handle, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv().observe_property(handle, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv().observe_property(handle, Pause, "pause", MPV_FORMAT_FLAG);
    mpv().observe_property(handle, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv().observe_property(handle, Volume, "volume", MPV_FORMAT_DOUBLE);
    mpv().observe_property(handle, TrackList, "track-list", MPV_FORMAT_NODE);
    mpv().observe_property(handle, CacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpv().observe_property(handle, SubText, "sub-text", MPV_FORMAT_STRING);
    mpv().observe_property(handle, CacheState, "demuxer-cache-state", MPV_FORMAT_NODE);
    // FFmpeg's warnings name the HTTP status of a refused stream (StreamReport).
    mpv().request_log_messages(handle, "warn");

    state_.audioTracks = {MediaTrack::autoTrack(), MediaTrack::noTrack()};
    state_.subtitleTracks = state_.audioTracks;

    // Called on mpv's threads. Clearing the wakeup callback in dispose() waits for a
    // running callback, so the pointer stays valid for as long as this can run. The call is
    // named, so Qt builds it inside its own event queue: a functor call would be built here and
    // read on the UI thread in an order ThreadSanitizer cannot see.
    mpv().set_wakeup_callback(
        handle,
        [](void* self) {
            auto* player = static_cast<Player*>(self);
            QMetaObject::invokeMethod(player, "drainEvents", Qt::QueuedConnection);
        },
        this);
}

void Player::dispose() {
    if (!core_)
        return;
    mpv_handle* handle = core_->handle();
    mpv().set_wakeup_callback(handle, nullptr, nullptr);
    // The render state may hold the core a little longer; it must not keep playing meanwhile.
    const char* stop[] = {"stop", nullptr};
    mpv().command(handle, stop);
    core_.reset();
    pending_.reset();
    recovery_->stop();
    loading_ = started_ = seeking_ = pausedForCache_ = false;
    updateBuffering();
    updatePlaying();
    emit disposedChanged();
}

namespace {

// One switch for all players in the process, off until setLocalFilesAllowed() turns it on.
std::atomic<bool> localFilesAllowed{false};

bool playable(const QString& uri) {
    if (isAllowedStreamAddress(uri))
        return true;
    return localFilesAllowed && (uri.startsWith(QLatin1Char('/')) ||
                                 uri.startsWith(QLatin1String("file://"), Qt::CaseInsensitive));
}

} // namespace

void Player::setLocalFilesAllowed(bool allowed) {
    localFilesAllowed = allowed;
}

void Player::openLive(const QString& uri, StreamHeadersPtr headers) {
    openItems(QStringList{uri}, 0, StreamKind::Live, std::move(headers));
}

void Player::openArchive(const QString& uri, StreamHeadersPtr headers) {
    openItems(QStringList{uri}, 0, StreamKind::Archive, std::move(headers));
}

void Player::open(const QStringList& uris, int startIndex, StreamHeadersPtr headers) {
    openItems(uris, startIndex, StreamKind::File, std::move(headers));
}

void Player::openUrlPaused(const QString& uri, StreamHeadersPtr headers) {
    openItems(QStringList{uri}, 0, StreamKind::File, std::move(headers), true);
}

void Player::openItems(const QStringList& uris, int startIndex, StreamKind kind,
                       StreamHeadersPtr headers, bool paused) {
    if (!core_ || uris.isEmpty())
        return;
    for (const QString& uri : uris) {
        if (playable(uri))
            continue;
        const QString scheme = uri.section(QLatin1Char(':'), 0, 0).left(16);
        refuse(uris, QStringLiteral("Cannot play this stream (\"%1\" is not a network address)")
                         .arg(scheme));
        return;
    }
    headers_ = headers;
    PendingLoad load{uris, std::clamp(startIndex, 0, int(uris.size()) - 1),
                     kind == StreamKind::Live, std::move(headers), paused};
    // One network stream is kept playing through breaks; local files (tests) need no help.
    if (uris.size() == 1 && isAllowedStreamAddress(uris.first()))
        recovery_->opened(kind, uris.first());
    else
        recovery_->stop();
    state_.playlist = uris;
    emit playlistChanged();
    errorText_.clear();
    refusal_ = StreamFailure::None;
    // The times of the item that played before say nothing of the next one.
    if (state_.duration.count() != 0) {
        state_.duration = {};
        emit durationChanged(0);
    }
    if (state_.position.count() != 0) {
        state_.position = {};
        emit positionChanged(0);
    }
    if (!headless_ && !outputReady_) {
        // A drawing player plays only into a view's render context: loading before it exists
        // ends the file with an error, and a screen still being made (hidden) has none yet.
        pending_ = std::move(load);
        return;
    }
    startLoad(load);
}

void Player::refuse(const QStringList& uris, StreamFailure failure) {
    refuse(uris, failureEnglishText(failure), failure);
}

void Player::refuse(const QStringList& uris, const QString& reason) {
    refuse(uris, reason, StreamFailure::None);
}

void Player::refuse(const QStringList& uris, const QString& reason, StreamFailure failure) {
    if (!core_)
        return;
    // Set before the error is told: the bar reads it then.
    refusal_ = failure;
    // Whatever played before stops too: the screen shows no signal, not an older picture.
    pending_.reset();
    recovery_->stop();
    command({"stop"});
    state_.playlist = uris;
    emit playlistChanged();
    errorText_ = reason;
    log().warning(errorText_);
    emit errorOccurred(errorText_);
}

void Player::startLoad(const PendingLoad& load) {
    // Opening means playing, also after a pause of the item before, unless asked to wait.
    if (load.paused)
        pause();
    else
        play();
    if (load.uris.size() == 1) {
        loadItem(load.uris.first(), "replace", load.live, load.headers.data(), load.start);
        return;
    }
    command({"stop"});
    for (const QString& u : load.uris)
        loadItem(u, "append", false, load.headers.data());
    const QByteArray index = QByteArray::number(load.index);
    command({"playlist-play-index", index.constData()});
}

// Only sends the request; paused_ changes when mpv reports the property back. mpv copies the value
// during the call, so the address of a local is enough although the write happens later.
void Player::play() {
    if (core_) {
        int no = 0;
        mpv().set_property_async(core_->handle(), 0, "pause", MPV_FORMAT_FLAG, &no);
    }
}

void Player::pause() {
    if (core_) {
        int yes = 1;
        mpv().set_property_async(core_->handle(), 0, "pause", MPV_FORMAT_FLAG, &yes);
    }
}

// Decides by the last pause state mpv reported, not by the last request sent.
void Player::playOrPause() {
    if (paused_)
        play();
    else
        pause();
}

// Negative positions go to the start. Six decimals keep every microsecond, and QByteArray::number
// writes a point whatever the locale: 1500000 becomes "1.500000". Before playback has started
// seeking_ stays false, since loading_ already covers an item that is still opening.
void Player::seek(std::chrono::microseconds position) {
    if (!core_)
        return;
    const double seconds = std::max<qint64>(0, position.count()) / 1e6;
    const QByteArray text = QByteArray::number(seconds, 'f', 6);
    command({"seek", text.constData(), "absolute"}, SeekReply);
    // Waiting for data at the new place counts as buffering until playback restarts.
    if (started_) {
        seeking_ = true;
        updateBuffering();
    }
}

// NaN and infinities are dropped here, because toMicros() would turn them into 0 and the seek
// would jump to the start.
void Player::seekSeconds(double seconds) {
    if (std::isfinite(seconds))
        seek(toMicros(seconds));
}

// NaN is refused because clamping would let it through; infinities end up at the nearer limit.
void Player::setVolume(double volume) {
    if (!core_ || std::isnan(volume))
        return;
    double v = std::clamp(volume, minVolume, maxVolume);
    mpv().set_property_async(core_->handle(), 0, "volume", MPV_FORMAT_DOUBLE, &v);
    // The snapshot follows at once so that two quick steps add up.
    if (state_.volume != v) {
        // When mpv later reports this same value, handleProperty() finds no difference and emits
        // no second signal.
        state_.volume = v;
        emit volumeChanged(v);
    }
}

// The id is passed to mpv as text and the snapshot changes without waiting for an answer. An id
// not in the list yet is kept as a bare entry; readTrackList() replaces it with the full one when
// that track appears.
void Player::setSubtitleTrack(const QString& id) {
    if (!core_ || id.isEmpty())
        return;
    setStringProperty("sid", id);
    auto it = std::find_if(state_.subtitleTracks.begin(), state_.subtitleTracks.end(),
                           [&](const MediaTrack& t) { return t.id == id; });
    state_.subtitleTrack = it != state_.subtitleTracks.end() ? *it : MediaTrack{id, {}, {}};
    emit currentTracksChanged();
}

// Works as setSubtitleTrack() does, with mpv's "aid" property and the audio list.
void Player::setAudioTrack(const QString& id) {
    if (!core_ || id.isEmpty())
        return;
    setStringProperty("aid", id);
    auto it = std::find_if(state_.audioTracks.begin(), state_.audioTracks.end(),
                           [&](const MediaTrack& t) { return t.id == id; });
    state_.audioTrack = it != state_.audioTracks.end() ? *it : MediaTrack{id, {}, {}};
    emit currentTracksChanged();
}

void Player::setVideoOutputReady(bool ready) {
    // The earlier value tells a new render context from a repeated call, which must leave the
    // video track alone. Passing false only records the state, and later loads then wait while an
    // output is attached.
    const bool wasReady = outputReady_;
    outputReady_ = ready;
    if (!core_ || !ready)
        return;
    if (pending_) {
        auto load = *std::exchange(pending_, std::nullopt);
        startLoad(load);
    } else if (!wasReady && !state_.playlist.isEmpty()) {
        // Freeing a render context switches video off; bring it back for the new one.
        setStringProperty("vid", QStringLiteral("auto"));
    }
}

void Player::setBuiltInSubtitlesVisible(bool visible) {
    if (core_) {
        int flag = visible ? 1 : 0;
        mpv().set_property_async(core_->handle(), 0, "sub-visibility", MPV_FORMAT_FLAG, &flag);
    }
}

// Builds the list as maps for the interface. The language key is left out when the language is
// unknown, rather than set to empty text.
QVariantList Player::subtitleTrackList() const {
    QVariantList list;
    for (const auto& t : state_.subtitleTracks) {
        QVariantMap m{{QStringLiteral("id"), t.id}, {QStringLiteral("title"), t.title}};
        if (t.language)
            m.insert(QStringLiteral("language"), *t.language);
        list.append(m);
    }
    return list;
}

QVariantList Player::audioTrackList() const {
    QVariantList list;
    for (const auto& t : state_.audioTracks) {
        QVariantMap m{{QStringLiteral("id"), t.id}, {QStringLiteral("title"), t.title}};
        if (t.language)
            m.insert(QStringLiteral("language"), *t.language);
        list.append(m);
    }
    return list;
}

// Needs a core. Callers check for one, or start a pending load, which exists only while the core
// does because dispose() drops it.
void Player::command(std::initializer_list<const char*> args, quint64 replyId) {
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    // A negative result means mpv did not accept the command at all. A command that fails while
    // running is reported later, in a reply event that carries replyId.
    const int rc = mpv().command_async(core_->handle(), replyId, argv.data());
    if (rc < 0)
        log().warning(
            QStringLiteral("mpv command %1 failed: %2")
                .arg(QString::fromUtf8(argv.front()), QString::fromUtf8(mpv().error_string(rc))));
}

void Player::loadItem(const QString& uri, const char* flags, bool live,
                      const StreamHeaders* headers, double start) {
    FileOptions options;
    if (isAllowedStreamAddress(uri))
        options += StreamRecovery::networkOptions();
    if (start >= 0)
        options.append(
            std::pair<QByteArray, QByteArray>("start", QByteArray::number(start, 'f', 3)));
    // A live channel reads only a little ahead (see openLive).
    if (live)
        options.append(std::pair<QByteArray, QByteArray>("cache-secs", "1"));
    options += headerOptions(headers);
    const int rc = loadFileWithOptions(core_->handle(), uri.toUtf8(), flags, options);
    if (rc < 0)
        log().warning(QStringLiteral("mpv command loadfile failed: %1")
                          .arg(QString::fromUtf8(mpv().error_string(rc))));
}

void Player::reopen(const QString& uri, double startSeconds) {
    if (!core_)
        return;
    // Quietly: the playlist, the times and the error stay what the screen shows.
    PendingLoad load{QStringList{uri}, 0,     recovery_->kind() == StreamKind::Live,
                     headers_,         false, startSeconds};
    if (!headless_ && !outputReady_) {
        pending_ = std::move(load); // as in openItems
        return;
    }
    startLoad(load);
}

void Player::onRecoveryChanged() {
    const bool reconnecting = recovery_->isReconnecting();
    updateBuffering();
    if (reconnecting != reconnecting_) {
        reconnecting_ = reconnecting;
        emit reconnectingChanged();
    }
}

void Player::onRecoveryFailed(StreamFailure failure) {
    errorText_ = failureEnglishText(failure);
    log().warning(QStringLiteral("Cannot play this stream: %1").arg(errorText_));
    emit errorOccurred(errorText_);
}

void Player::setStringProperty(const char* name, const QString& value) {
    const QByteArray v = value.toUtf8();
    // For the string format mpv expects the address of a char pointer, not the text itself.
    const char* text = v.constData();
    mpv().set_property_async(core_->handle(), 0, name, MPV_FORMAT_STRING, &text);
}

// Runs on the player's thread for each queued wakeup and takes events until none is left, so one
// run may serve several wakeups.
void Player::drainEvents() {
    // A slot that runs its own event loop can bring a queued call back in here. An event is valid
    // only until the next wait_event(), so a nested run would overwrite the one still being
    // handled; the outer loop picks up the rest.
    if (draining_)
        return;
    draining_ = true;
    // Slots may dispose the player while we emit; keep the core alive for this loop.
    const MpvCorePtr core = core_;
    QPointer<Player> self(this);
    // The order matters: core_ is a member, so it may be read only after self has shown that the
    // player still exists. A null core_ means that a slot disposed the player.
    while (core && self && core_) {
        // A timeout of 0 makes this a poll, so the thread never blocks here.
        mpv_event* event = mpv().wait_event(core->handle(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    // If a slot deleted the player, draining_ is gone with it.
    if (self)
        draining_ = false;
}

void Player::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<const mpv_event_property*>(event.data);
        handleProperty(event.reply_userdata, p->data, p->format);
        break;
    }
    case MPV_EVENT_START_FILE: {
        const auto* s = static_cast<const mpv_event_start_file*>(event.data);
        currentEntryId_ = s->playlist_entry_id;
        loading_ = true;
        started_ = false;
        demuxerEnded_ = false;
        recovery_->fileStarted();
        updateBuffering();
        updatePlaying();
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        // Property changes may reach us after this event; whoever decides at the first picture
        // (the resume question) needs the duration now.
        if (state_.duration.count() == 0) {
            if (char* text = mpv().get_property_string(core_->handle(), "duration")) {
                const auto v = toMicros(QByteArray(text).toDouble());
                mpv().free(text);
                if (v.count() > 0) {
                    state_.duration = v;
                    emit durationChanged(v.count());
                }
            }
        }
        loading_ = false;
        seeking_ = false;
        started_ = true;
        recovery_->playbackRestarted();
        updateBuffering();
        updatePlaying();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* e = static_cast<const mpv_event_end_file*>(event.data);
        // A replaced item reports its end after the next one started loading.
        if (e->playlist_entry_id != currentEntryId_)
            break;
        loading_ = false;
        started_ = false;
        seeking_ = false;
        updateBuffering();
        updatePlaying();
        const bool broke = e->reason == MPV_END_FILE_REASON_ERROR;
        if ((broke || e->reason == MPV_END_FILE_REASON_EOF) &&
            recovery_->fileEnded(broke, e->error))
            break; // a break being mended, no end of the item
        if (broke) {
            // mpv's own log names the URL, which may carry credentials; only the cause goes out.
            errorText_ = QStringLiteral("Cannot play this stream (%1)")
                             .arg(QString::fromUtf8(mpv().error_string(e->error)));
            log().warning(errorText_);
            emit errorOccurred(errorText_);
        }
        emit endOfFile();
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.error < 0 && event.reply_userdata == SeekReply && seeking_) {
            seeking_ = false;
            updateBuffering();
        }
        if (event.error < 0)
            log().info(QStringLiteral("mpv request failed: %1")
                           .arg(QString::fromUtf8(mpv().error_string(event.error))));
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* m = static_cast<const mpv_event_log_message*>(event.data);
        recovery_->logLine(QString::fromUtf8(m->prefix), QString::fromUtf8(m->text));
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        loading_ = started_ = false;
        updateBuffering();
        updatePlaying();
        break;
    default:
        break;
    }
}

void Player::handleProperty(quint64 id, const void* data, int format) {
    const bool none = format == MPV_FORMAT_NONE || !data;
    auto number = [&] { return none ? 0.0 : *static_cast<const double*>(data); };
    auto flag = [&] { return !none && *static_cast<const int*>(data) != 0; };
    switch (id) {
    case TimePos: {
        // A network stream's position stays where the picture stopped when its file ends: a
        // break is mended from there (and the screen saves from there meanwhile). A user's
        // open resets it itself.
        if (none && recovery_->isActive())
            break;
        if (!none)
            recovery_->positionChanged(number());
        const auto v = toMicros(number());
        if (v != state_.position) {
            state_.position = v;
            emit positionChanged(v.count());
        }
        break;
    }
    case Duration: {
        if (none && recovery_->isActive())
            break;
        recovery_->durationChanged(number());
        const auto v = toMicros(number());
        if (v != state_.duration) {
            state_.duration = v;
            emit durationChanged(v.count());
        }
        break;
    }
    case CacheTime: {
        const auto v = toMicros(number());
        if (v != state_.buffered) {
            state_.buffered = v;
            emit bufferedChanged(v.count());
        }
        break;
    }
    case Pause:
        paused_ = flag();
        recovery_->pausedChanged(paused_);
        updatePlaying();
        break;
    case CacheState: {
        const mpv_node* state = none ? nullptr : static_cast<const mpv_node*>(data);
        auto flagOf = [&](const char* key, bool otherwise) {
            const mpv_node* v = state ? mapValue(*state, key) : nullptr;
            return v && v->format == MPV_FORMAT_FLAG ? v->u.flag != 0 : otherwise;
        };
        auto numberOf = [&](const char* key) {
            const mpv_node* v = state ? mapValue(*state, key) : nullptr;
            return v && v->format == MPV_FORMAT_DOUBLE ? v->u.double_ : -1.0;
        };
        const bool ended = flagOf("eof", false);
        // Without its figures the reader counts as resting: nothing is read into a silence.
        recovery_->cacheChanged(numberOf("cache-end"), numberOf("cache-duration"),
                                flagOf("idle", true));
        if (ended && !demuxerEnded_)
            recovery_->demuxerEnded();
        demuxerEnded_ = ended;
        break;
    }
    case PausedForCache:
        pausedForCache_ = flag();
        updateBuffering();
        break;
    case Volume:
        if (!none && number() != state_.volume) {
            state_.volume = number();
            emit volumeChanged(state_.volume);
        }
        break;
    case SubText: {
        const QString text =
            none ? QString() : QString::fromUtf8(*static_cast<const char* const*>(data));
        if (text != subtitleText_) {
            subtitleText_ = text;
            emit subtitleTextChanged();
        }
        break;
    }
    case TrackList:
        readTrackList(none ? nullptr : static_cast<const mpv_node*>(data));
        break;
    default:
        break;
    }
}

// Rebuilds both lists from scratch on each report, with the automatic and "none" choices in front.
// Tracks of other types, such as video, go into neither list; a null node leaves just those two
// choices.
void Player::readTrackList(const mpv_node* node) {
    QList<MediaTrack> audio{MediaTrack::autoTrack(), MediaTrack::noTrack()};
    QList<MediaTrack> subs = audio;
    if (node && node->format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < node->u.list->num; ++i) {
            const mpv_node& entry = node->u.list->values[i];
            const QString type = nodeText(mapValue(entry, "type"));
            const mpv_node* id = mapValue(entry, "id");
            // Without a whole-number id the track could not be selected, so it is left out.
            if (!id || id->format != MPV_FORMAT_INT64)
                continue;
            // The number becomes the text that "aid" and "sid" take, so track 2 has the id "2".
            MediaTrack track{QString::number(id->u.int64), std::nullopt,
                             nodeText(mapValue(entry, "title"))};
            const QString lang = nodeText(mapValue(entry, "lang"));
            if (!lang.isEmpty())
                track.language = lang;
            if (type == QLatin1String("audio"))
                audio.append(track);
            else if (type == QLatin1String("sub"))
                subs.append(track);
        }
    }
    // mpv also reports the list when details not kept here change, such as which track is
    // selected; equal lists emit nothing.
    if (audio == state_.audioTracks && subs == state_.subtitleTracks)
        return;
    state_.audioTracks = audio;
    state_.subtitleTracks = subs;
    // A chosen track keeps its place; its language becomes known once the list arrives.
    for (const auto& t : audio)
        if (t.id == state_.audioTrack.id)
            state_.audioTrack = t;
    // A choice that is missing from the new list stays as it was.
    for (const auto& t : subs)
        if (t.id == state_.subtitleTrack.id)
            state_.subtitleTrack = t;
    emit tracksChanged();
}

// Must follow each change of the core, started_ or paused_. A paused item counts as not playing,
// and so does one that is still loading.
void Player::updatePlaying() {
    const bool playing = core_ && started_ && !paused_;
    if (playing != state_.playing) {
        state_.playing = playing;
        emit playingChanged(playing);
    }
}

void Player::updateBuffering() {
    // The loads of a break being mended are no buffering the user asked for.
    const bool buffering =
        core_ && (loading_ || pausedForCache_ || seeking_) && !recovery_->inBreak();
    if (buffering != state_.buffering) {
        state_.buffering = buffering;
        emit bufferingChanged(buffering);
    }
}

} // namespace lumora
