/*
 * Loads one channel's guide, groups it into local calendar days and plays archived programmes of
 * the chosen day. started() triggers the load; selectDay fills the day's list and hands the same
 * list to the catalogue state, so the row numbers used for selecting, playing and skipping index
 * that list. The selected row lives in the catalogue state and is read back from there. The player
 * exists from playProgram until closePlayer.
 */
#include "views/channels/catch_up_screen_model.h"

#include "repositories/account_connection_limit.h"
#include "repositories/content_repository.h"
#include "repositories/failure_sentences.h"
#include "repositories/player_repository.h"
#include "repositories/util_repository.h"
#include "shared/utils/clock.h"
#include "state/content_bloc.h"

namespace lumora {

namespace {
const QString dayPattern = QStringLiteral("yyyy-MM-dd");

// The start is text in epoch seconds; one that is not a whole number yields an empty string, which
// keeps the programme out of the day lists.
QString dayOf(const ProgramModel& program) {
    bool ok = false;
    const qint64 start = program.start.toLongLong(&ok);
    return ok ? QDateTime::fromSecsSinceEpoch(start).toString(dayPattern) : QString();
}
} // namespace

CatchUpScreenModel::CatchUpScreenModel(QObject* parent)
    : ScreenModel(parent), dayPrograms_(new ProgramListModel(this)) {
    // The selection is part of the catalogue state, so a state arriving there is passed on as a
    // possible selection change.
    follow(contentBloc(), [this](const ContentState&) { emit selectedProgramChanged(); });
}

CatchUpScreenModel::~CatchUpScreenModel() {
    closePlayer();
}

void CatchUpScreenModel::setChannel(const ChannelRef& channel) {
    if (channel.record == channel_)
        return;
    channel_ = channel.record;
    emit channelChanged();
}

int CatchUpScreenModel::selectedProgram() const {
    return contentBloc().state().selectedProgramIndex;
}

void CatchUpScreenModel::started() {
    if (channel_)
        loadPrograms();
}

QCoro::Task<> CatchUpScreenModel::loadPrograms() {
    // The model can be destroyed while the guide is being fetched, so after the await no member
    // may be touched until this pointer has been checked.
    QPointer<CatchUpScreenModel> self(this);
    const ProgramGuide guide = co_await contentRepository().getPrograms(channel_->id);
    if (!self)
        co_return;
    if (guide.failure != FailureReason::none)
        util().showToast(guideFailureSentence(guide.failure, contentRepository().textLookup()), -1,
                         500);
    all_ = guide.programs.value_or(ProgramList{});
    current_ = guide.currentProgram;
    for (const ProgramPtr& program : all_) {
        const QString day = dayOf(*program);
        if (!day.isEmpty() && !days_.contains(day))
            days_.append(day);
    }
    // indexOf gives -1 when the guide has no programme today, and the first day is chosen instead.
    const int today = int(days_.indexOf(clock::now().toString(dayPattern)));
    loaded_ = true;
    emit loadedChanged();
    selectDay(today >= 0 ? today : 0);
    // Today far down the list comes into view with the days before it.
    if (selectedDay_ > 4)
        emit dayScrollRequested(selectedDay_ - 3, 100, 100);
}

void CatchUpScreenModel::selectDay(int day) {
    if (day < 0 || day >= days_.size()) {
        // Announced even for a day out of range: with an empty guide selectDay(0) ends here, and
        // this signal also publishes the current programme.
        emit daysChanged();
        return;
    }
    selectedDay_ = day;
    dayList_.clear();
    for (const ProgramPtr& program : all_) {
        if (dayOf(*program) == days_.at(day))
            dayList_.append(program);
    }
    dayPrograms_->setRecords(dayList_);
    emit daysChanged();
    contentBloc().updatePrograms(dayList_);
    emit programScrollRequested(0, 50, 300);
}

void CatchUpScreenModel::selectProgram(int row) {
    contentBloc().selectProgram(row);
}

void CatchUpScreenModel::playProgram(int row) {
    if (row < 0 || row >= dayList_.size())
        return;
    selectProgram(row);
    if (!dayList_.at(row)->hasArchive) {
        util().showToast(QStringLiteral("Unavailable to play the program"));
        return;
    }
    if (player_)
        return; // the page is open already
    player_ = new Player(this);
    // The check is set before openProgram hands the player its first stream.
    player_->setConnectionLimitCheck(accountConnectionLimitCheck(playlistRepository()));
    emit playerChanged();
    openProgram(row);
}

void CatchUpScreenModel::openProgram(int row) {
    if (!player_ || !channel_ || row < 0 || row >= dayList_.size())
        return;
    const ProgramModel& program = *dayList_.at(row);
    const std::optional<QString> url = playerRepository().playUrlOf(*channel_, program);
    if (!url)
        return;
    playUrl_ = *url;
    emit playUrlChanged();
    // The playlist marks the channel as one this player cannot decrypt: its archive is too.
    if (channel_->drmProtected) {
        player_->refuse(QStringList{playUrl_}, StreamFailure::Protected);
        return;
    }
    player_->openArchive(playUrl_, channel_->headers);
    player_->setSubtitleTrack(QStringLiteral("no"));
}

void CatchUpScreenModel::skipProgram(bool next) {
    const int row = selectedProgram();
    int target = -1;
    if (next) {
        // With nothing selected the row is -1: next then goes to row 0, or stops here if the day
        // is empty, since -1 >= 0 - 1.
        if (row >= dayList_.size() - 1)
            return;
        target = row + 1;
    } else {
        if (row < 1)
            return;
        target = row - 1;
    }
    if (!dayList_.at(target)->hasArchive) {
        util().showToast(QStringLiteral("Unavailable to play the program"));
        return;
    }
    contentBloc().selectProgram(target);
    openProgram(target);
}

bool CatchUpScreenModel::handleKey(int key) {
    if (player_)
        return false;
    if (key == Qt::Key_Escape) {
        emit closeRequested();
        return true;
    }
    if (!loaded_)
        return false;
    const bool right = key == Qt::Key_Right;
    switch (key) {
    case Qt::Key_Tab:
        daysFocused_ = !daysFocused_;
        emit daysFocusedChanged();
        // With -1 selected, the first Right lands on row 0 and Left does nothing.
        if (!daysFocused_)
            selectProgram(-1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        break;
    default:
        return false;
    }
    if (daysFocused_) {
        const int day = selectedDay_ + (right ? 1 : -1);
        if (day < 0 || day >= days_.size())
            return true;
        selectDay(day);
        // Keeps the day before the chosen one in view: day 5 puts row 4 at the top, day 0 puts row
        // 0 there.
        emit dayScrollRequested(day > 0 ? day - 1 : 0, 0, 200);
        return true;
    }
    const int current = selectedProgram();
    const int row = right ? current + 1 : current - 1;
    // At either end the selection stays, but the key still counts as used.
    if (right ? row >= dayList_.size() : current <= 0)
        return true;
    selectProgram(row);
    if (row > 2)
        emit programScrollRequested(row - 2, 0, 800);
    return true;
}

void CatchUpScreenModel::closePlayer() {
    if (!player_)
        return;
    // The member is cleared and announced first, so bindings let go of the player before it is
    // disposed; deleteLater then leaves the object alive until control returns to the event loop.
    Player* player = player_;
    player_ = nullptr;
    emit playerChanged();
    player->dispose();
    player->deleteLater();
    if (!playUrl_.isEmpty()) {
        playUrl_.clear();
        emit playUrlChanged();
    }
}

} // namespace lumora
