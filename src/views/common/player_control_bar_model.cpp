/*
 * Drives a player's control bar: it turns player signals into a status, keys and buttons into
 * player calls, and the catalogue into a current and a next programme line. setPlayer connects the
 * player to setStatus and followRecovery, which both report through statusChanged. The content
 * type, the channel and the content state feed refreshChannelInfo, which works out both lines
 * anew. A track choice takes two steps: showTrackChooser keeps a callback and asks the view, then
 * confirmTrack runs it. The content type and watch key must be set before markWatched, which
 * started() calls, can report anything.
 */
#include "views/common/player_control_bar_model.h"

#include "models/program_on_air.h"
#include "repositories/util_repository.h"
#include "shared/utils/clock.h"
#include "shared/utils/time_texts.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"

#include <QTimer>

namespace lumora {
namespace {} // namespace

// The start goes out under "start" as text already formatted for display, not as a time to
// calculate with.
QVariantMap ProgrammeLine::toMap() const {
    return {{QStringLiteral("live"), live},
            {QStringLiteral("start"), startText},
            {QStringLiteral("title"), title}};
}

PlayerControlBarModel::PlayerControlBarModel(QObject* parent) : ScreenModel(parent) {
    follow(contentBloc(), [this](const ContentState&) { refreshChannelInfo(); });
}

PlayerControlBarModel::~PlayerControlBarModel() = default;

void PlayerControlBarModel::setPlayer(Player* player) {
    if (player == player_)
        return;
    // Drops every connection from the old player to this bar, lambdas included, since they were
    // made with the bar as context. Otherwise the old player would go on changing the status.
    if (player_)
        disconnect(player_, nullptr, this, nullptr);
    player_ = player;
    if (player_) {
        // The bar's own connections end with it: events after it is gone are never seen.
        connect(player_, &Player::bufferingChanged, this,
                [this](bool buffering) { setStatus(buffering ? Buffering : Playing); });
        connect(player_, &Player::playingChanged, this, [this](bool playing) {
            // The recovery state is brought up to date before the status, so whoever reacts to the
            // new status reads a matching reason.
            followRecovery();
            if (playing)
                setStatus(Playing);
        });
        connect(player_, &Player::errorOccurred, this, [this] {
            followRecovery();
            setStatus(Error);
        });
        connect(player_, &Player::reconnectingChanged, this,
                &PlayerControlBarModel::followRecovery);
        // Signals sent before the connections were made are lost, so the present state is read
        // once by hand. An error outranks buffering, and buffering outranks playing.
        followRecovery();
        // A second bar (full-screen page) joins a player that is already under way.
        if (!player_->errorText().isEmpty())
            setStatus(Error);
        else if (player_->isBuffering())
            setStatus(Buffering);
        else if (player_->isPlaying())
            setStatus(Playing);
    }
    emit playerChanged();
}

void PlayerControlBarModel::setContentType(ContentsType type) {
    if (type == contentType_)
        return;
    contentType_ = type;
    // The type decides where the programme lines come from, so they are worked out again before
    // the change is announced.
    refreshChannelInfo();
    emit contentTypeChanged();
}

void PlayerControlBarModel::setWatchKey(const QString& key) {
    if (key == watchKey_)
        return;
    watchKey_ = key;
    emit watchKeyChanged();
}

// A new delay counts from the next showing; a timer already running keeps the old one.
void PlayerControlBarModel::setHideDelay(int ms) {
    if (ms == hideDelay_)
        return;
    hideDelay_ = ms;
    emit hideDelayChanged();
}

// There is no check for the same channel: its record may have been given its guide since the last
// call, and the lines must then be read again.
void PlayerControlBarModel::setChannel(const ChannelPtr& channel) {
    channel_ = channel;
    refreshChannelInfo();
}

void PlayerControlBarModel::started() {
    markWatched();
}

// Reports the content as watched at most once per bar. A call that comes too early, with no key or
// no type, leaves the flag unset, so a later call can still report.
void PlayerControlBarModel::markWatched() {
    if (watchedSent_ || watchKey_.isEmpty())
        return;
    if (contentType_ == ContentsType::none || contentType_ == ContentsType::m3u)
        return;
    // Episodes are recorded through their own bloc, which is handed the content bloc as well.
    if (contentType_ == ContentsType::episod)
        episodsBloc().watched(watchKey_, &contentBloc());
    else
        contentBloc().watched(contentType_, watchKey_);
    watchedSent_ = true;
}

void PlayerControlBarModel::setStatus(Status status) {
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

// Reconnecting and the failure reason share statusChanged with the status itself, so they can
// change and be announced while the status stays the same.
void PlayerControlBarModel::followRecovery() {
    const bool reconnecting = player_ && player_->isReconnecting();
    const StreamFailure failure = player_ ? player_->failure() : StreamFailure::None;
    const QString reason =
        failure == StreamFailure::None
            ? QString()
            : util().getText(failureTextKey(failure), failureEnglishText(failure));
    if (reconnecting == reconnecting_ && reason == reasonText_)
        return;
    reconnecting_ = reconnecting;
    reasonText_ = reason;
    emit statusChanged();
}

void PlayerControlBarModel::setControlsShown(bool shown) {
    if (shown == controlsShown_)
        return;
    controlsShown_ = shown;
    emit controlsShownChanged();
}

// Movement while the controls are shown does not extend their time: with a delay of 3000 ms, a
// move at 0 and another at 2000 still hide them at 3000.
void PlayerControlBarModel::pointerMoved() {
    if (controlsShown_)
        return;
    setControlsShown(true);
    // Each showing starts its own timer; an older one may hide controls shown again since.
    // Precise: a coarse timer may end up to 5 % early.
    QTimer::singleShot(hideDelay_, Qt::PreciseTimer, this, [this] { setControlsShown(false); });
}

void PlayerControlBarModel::pointerLeft() {
    setControlsShown(false);
}

// Returns true when the key was used here; false leaves it to the caller. Without a usable player
// no key is taken, not even Escape.
bool PlayerControlBarModel::keyPressed(int key) {
    if (!player_ || player_->isDisposed())
        return false;
    switch (key) {
    case Qt::Key_Escape:
        if (contentType_ == ContentsType::channel) {
            // In the preview the live channels screen acts on it; full screen has no screen
            // under its keys, so Escape takes the user back to the preview.
            if (!inFullScreen_)
                return false;
            emit leaveFullScreenRequested();
            return true;
        }
        // Other content is not stopped at once: the request goes out as a signal and the player is
        // left as it is.
        emit stopQuestionRequested();
        return true;
    case Qt::Key_Space:
        playOrPause();
        return true;
    case Qt::Key_Right:
        seekForward();
        return true;
    case Qt::Key_Left:
        seekBack();
        return true;
    case Qt::Key_Up:
        playerRepository().volumUp(*player_);
        return true;
    case Qt::Key_Down:
        playerRepository().volumDown(*player_);
        return true;
    default:
        return false;
    }
}

void PlayerControlBarModel::playOrPause() {
    if (player_)
        player_->playOrPause();
}

void PlayerControlBarModel::seekForward() {
    if (player_)
        playerRepository().seekForward(*player_);
}

void PlayerControlBarModel::seekBack() {
    if (player_)
        playerRepository().seekPreview(*player_);
}

void PlayerControlBarModel::chooseSubtitle() {
    if (!player_)
        return;
    // The callback may run long after this call, when the track is picked. The guarded pointer
    // turns it into a no-op if the player has been deleted by then.
    QPointer<Player> player = player_;
    playerRepository().setSubtitle(*this, *player_, [player](const MediaTrack& track) {
        if (player)
            player->setSubtitleTrack(track.id);
    });
}

void PlayerControlBarModel::chooseAudioTrack() {
    if (!player_)
        return;
    QPointer<Player> player = player_;
    playerRepository().setAutioTrack(*this, *player_, [player](const MediaTrack& track) {
        if (player)
            player->setAudioTrack(track.id);
    });
}

void PlayerControlBarModel::showTrackChooser(const TrackChooser& chooser,
                                             std::function<void(int)> choose) {
    // Only one choice can be pending: a second request replaces the callback of the first.
    pendingChoice_ = std::move(choose);
    emit trackChooserRequested(chooser.title, chooser.labels, chooser.selected, chooser.width,
                               chooser.height, chooser.firstVisibleRow);
}

void PlayerControlBarModel::confirmTrack(int row) {
    // The callback is taken out before it runs, so a second confirmation does nothing and a
    // chooser opened from within the callback keeps its own. A negative row drops the choice.
    auto choose = std::exchange(pendingChoice_, nullptr);
    if (choose && row >= 0)
        choose(row);
}

// Builds the line for one programme, or nothing when its start or stop is not a whole number.
// Whether it is live is settled for the given moment and does not change by itself later.
std::optional<ProgrammeLine> PlayerControlBarModel::programmeLine(const ProgramModel& program,
                                                                  const QDateTime& now,
                                                                  const QString& timePattern) {
    bool startOk = false;
    bool stopOk = false;
    const qint64 start = program.start.toLongLong(&startOk);
    // Only the validity of the stop matters here; the number itself is not kept.
    program.stop.toLongLong(&stopOk);
    if (!startOk || !stopOk)
        return std::nullopt;
    const QDateTime startTime = QDateTime::fromSecsSinceEpoch(start);
    ProgrammeLine line;
    line.live = isOnAir(program, now.toSecsSinceEpoch());
    line.startText = formatDatePattern(startTime, timePattern);
    // Titles arrive in Base64; one that cannot be decoded gives an empty title, and the line is
    // still shown.
    line.title = UtilRepository::decodeBase64(program.title).value_or(QString());
    return line;
}

void PlayerControlBarModel::refreshChannelInfo() {
    std::optional<ProgrammeLine> current;
    std::optional<ProgrammeLine> next;
    ProgramPtr currentProgram;
    ProgramPtr nextProgram;
    if (contentType_ == ContentsType::channel && channel_ && channel_->programs) {
        const ProgramList& list = *channel_->programs;
        // The channels screen stores a guide that begins with the programme on air, so the first
        // entry is the current one and the second the next.
        if (!list.isEmpty())
            currentProgram = list.first();
        if (list.size() >= 2)
            nextProgram = list.at(1);
    } else if (contentType_ == ContentsType::program && contentBloc().state().programs) {
        const ProgramList& list = *contentBloc().state().programs;
        const int i = contentBloc().state().selectedProgramIndex;
        if (i >= 0 && i < list.size())
            currentProgram = list.at(i);
        // The check on i matters here as well: with -1, i + 1 is 0 and the first programme would
        // pass for the next one. With 4 programmes and i at 3 there is a current line but no next.
        if (i >= 0 && i + 1 < list.size())
            nextProgram = list.at(i + 1);
    }
    if (currentProgram || nextProgram) {
        const QString pattern = util().getTimeFormat();
        // One reading of the clock serves both lines, so they are judged against the same moment.
        const QDateTime now = clock::now();
        if (currentProgram)
            current = programmeLine(*currentProgram, now, pattern);
        if (nextProgram)
            next = programmeLine(*nextProgram, now, pattern);
    }
    // Both are replaced even when empty, so lines of an earlier channel or programme do not
    // linger.
    current_ = current;
    next_ = next;
    emit channelInfoChanged();
}

} // namespace lumora
