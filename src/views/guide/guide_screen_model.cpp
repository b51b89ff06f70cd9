/*
 * Shows the live channels as rows of a programme grid, loads the guides of the rows in view, and
 * plays or describes the programme in focus. list() is the one place that resets the screen: it
 * starts a new generation_, forgets what was queued, requested and fetched, and asks for rows
 * again. Requests run from requestVisibleRows() through pump() to fetch(), which writes the answer
 * into the grid. Enter goes from activate() through withPin() to playLive() or playArchive(),
 * which share player_, playing_, playingLive_ and playUrl_ until closePlayer() clears them.
 */
#include "views/guide/guide_screen_model.h"

#include "repositories/content_repository.h"
#include "repositories/failure_sentences.h"
#include "repositories/parental_lock.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/utils/clock.h"
#include "shared/utils/time_texts.h"
#include "state/content_bloc.h"
#include "views/channels/live_lists.h"

#include <QDateTime>

namespace lumora {

namespace {
// Guide requests at once, and the rest after the last move before the rows in view are asked.
constexpr int maxInFlight = 4;
constexpr int restMs = 150;

// Gives the calendar day in local time, so two moments fall on the same day as the viewer sees it.
QString dayOf(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

GuideScreenModel::GuideScreenModel(QObject* parent)
    : ScreenModel(parent), channels_(new ChannelListModel(this)), grid_(new GuideGridModel(this)) {
    rest_.setSingleShot(true);
    rest_.setInterval(restMs);
    connect(&rest_, &QTimer::timeout, this, &GuideScreenModel::requestVisibleRows);
    // On-air marks and the now line follow the clock.
    clock_.setInterval(15000);
    connect(&clock_, &QTimer::timeout, this,
            [this] { grid_->setNow(clock::now().toSecsSinceEpoch()); });
    // Scrolling restarts the single-shot rest timer on each move, so requests go out only once the
    // moves have stopped.
    connect(grid_, &GuideGridModel::windowChanged, this, &GuideScreenModel::rowsMoved);
    connect(grid_, &GuideGridModel::focusChanged, this, &GuideScreenModel::focusChanged);
    // Only a new catalogue lists the rows again; selections elsewhere change nothing here.
    follow(
        contentBloc(), [](const ContentState& state) { return state.channels; },
        [this](const ContentState&) {
            if (isStarted())
                list();
        });
}

// The player is disposed here, while the model is still whole, rather than left to the deletion of
// child objects.
GuideScreenModel::~GuideScreenModel() {
    closePlayer();
}

// An empty id is ignored, so the category is never blank: it stays at "all" or at the last one
// set.
void GuideScreenModel::setCategoryId(const QString& id) {
    if (id == categoryId_ || id.isEmpty())
        return;
    categoryId_ = id;
    emit listChanged();
    if (isStarted())
        list();
}

void GuideScreenModel::setSearchText(const QString& text) {
    if (text == searchText_)
        return;
    searchText_ = text;
    emit listChanged();
    if (isStarted())
        list();
}

// This does not list again. The id is read by the next list(), which places the focus on that
// channel.
void GuideScreenModel::setChannelId(const QString& id) {
    if (id == channelId_)
        return;
    channelId_ = id;
    emit listChanged();
}

void GuideScreenModel::started() {
    grid_->setTimePattern(util().getTimeFormat());
    clock_.start();
    list();
}

// Rebuilds everything that hangs on the channel list. While the catalogue is loading only the flag
// changes and the old rows stay. inFlight_ is left alone on purpose: requests of the older list
// still run and each lowers it when it ends, so a reset would let the count go below zero.
void GuideScreenModel::list() {
    const ContentState& state = contentBloc().state();
    const bool loading = state.status == ContentProcessStatus::LOADING;
    if (loading != loading_) {
        loading_ = loading;
        emit listChanged();
    }
    if (loading)
        return;
    listLiveChannels(*channels_, state, storage(), categoryId_, searchText_);
    ++generation_;
    queue_.clear();
    requested_.clear();
    guides_.clear();
    rest_.stop();
    grid_->setNow(clock::now().toSecsSinceEpoch());
    grid_->setRowTotal(channels_->count());
    const int row = channelId_.isEmpty() ? -1 : channels_->rowOf(channelId_);
    // A missing or unknown channel gives row -1, which becomes row 0, so the focus starts at the
    // top.
    grid_->focusAt(std::max(0, row), grid_->now());
    // The opening asks at once; later moves wait for the scrolling to rest.
    requestVisibleRows();
    emit focusChanged();
}

void GuideScreenModel::rowsMoved() {
    if (isStarted())
        rest_.start();
}

// The queue is rebuilt from nothing, so rows scrolled past before their turn are dropped. With 10
// rows, the first in view 7 and 6 visible, the end is min(10, 13) = 10 and rows 7 to 9 are asked
// for.
void GuideScreenModel::requestVisibleRows() {
    queue_.clear();
    const int end = std::min(grid_->rowTotal(), grid_->firstRow() + grid_->visibleRows());
    for (int row = grid_->firstRow(); row < end; ++row) {
        const ChannelPtr channel = channels_->record(row);
        if (channel && !requested_.contains(channel->id))
            queue_.push_back(channel);
    }
    pump();
}

// Starts requests until four are under way. With six rows queued, four start at once and each
// answer lets one more go.
void GuideScreenModel::pump() {
    while (inFlight_ < maxInFlight && !queue_.empty()) {
        const ChannelPtr channel = queue_.front();
        queue_.pop_front();
        // Two queued rows can carry the same channel id, and the first of them has already marked
        // it.
        if (requested_.contains(channel->id))
            continue;
        // The mark and the count come before fetch(), because the coroutine runs at once up to its
        // first wait and may call pump() again from within.
        requested_.insert(channel->id);
        ++inFlight_;
        fetch(channel, generation_);
    }
}

// Both arguments are taken by value, so they outlive the queue entry while the answer is awaited.
// After each wait the model may be gone, so self is checked before any member is touched.
QCoro::Task<> GuideScreenModel::fetch(ChannelPtr channel, quint64 generation) {
    QPointer<GuideScreenModel> self(this);
    ProgramGuide guide = co_await contentRepository().getShortPrograms(channel->id);
    if (!self)
        co_return;
    // The slot is given back before the generation is checked: an answer for an older list must
    // still let the next row go.
    --inFlight_;
    pump();
    const bool empty = !guide.programs || guide.programs->isEmpty();
    if (empty && !isM3u()) {
        // The account's XMLTV guide may have it. Waiting for that guide to be fetched and read
        // holds none of the four requests: the rows after this one go on loading meanwhile.
        const FailureReason failure = guide.failure;
        guide = co_await contentRepository().xtreamGuideOf(channel->id);
        if (!self)
            co_return;
        // When neither guide has programmes, the reason told is that of the first request, not of
        // the second.
        if (!guide.programs || guide.programs->isEmpty())
            guide.failure = failure;
    }
    // list() has run meanwhile, so this answer belongs to rows that no longer stand.
    if (generation != generation_)
        co_return;
    // Once per screen: a server that fails one row mostly fails them all.
    if (guide.failure != FailureReason::none && !failureTold_) {
        failureTold_ = true;
        util().showToast(guideFailureSentence(guide.failure, contentRepository().textLookup()), -1,
                         500);
    }
    // A failed guide is kept as an empty list, and its id stays in requested_, so the row is not
    // asked again until the next list().
    const ProgramList programs = guide.programs.value_or(ProgramList{});
    guides_.insert(channel->id, programs);
    const int row = channels_->rowOfRecord(channel);
    if (row >= 0)
        grid_->setRowPrograms(row, programs);
}

ChannelRef GuideScreenModel::focusChannel() const {
    return ChannelRef(channels_->record(grid_->focusRow()));
}

QString GuideScreenModel::badge() const {
    const ProgramPtr program = grid_->focusProgram();
    switch (grid_->focusTiming()) {
    case GuideGridModel::OnAir:
        return util().getText(QStringLiteral("live"), QStringLiteral("Live"));
    case GuideGridModel::Past: {
        const ChannelPtr channel = channels_->record(grid_->focusRow());
        // An M3U channel must itself have an archive, besides the programme. For other accounts
        // the programme's own mark is enough. activate() applies the same rule.
        const bool offered = channel && (!isM3u() || channel->hasArchive);
        return program && program->hasArchive && offered
                   ? util().getText(QStringLiteral("catch_up"), QStringLiteral("Catch Up"))
                   : QString();
    }
    case GuideGridModel::Future: {
        bool ok = false;
        // The start is text holding seconds since the epoch. Text that is no number gives no
        // badge.
        const qint64 start = program->start.toLongLong(&ok);
        if (!ok)
            return {};
        const QDateTime local = QDateTime::fromSecsSinceEpoch(start);
        // Another day's programme says which day.
        const QString pattern = dayOf(start) == dayOf(grid_->now())
                                    ? grid_->timePattern()
                                    : QStringLiteral("EEE ") + grid_->timePattern();
        return formatDatePattern(local, pattern);
    }
    case GuideGridModel::NoProgramme:
        break;
    }
    return {};
}

// With a player open no key is taken here, so the grid does not move behind the page.
bool GuideScreenModel::handleKey(int key) {
    if (player_)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        activate();
        return true;
    }
    if (!grid_->moveFocus(key))
        return false;
    closeDescription();
    return true;
}

void GuideScreenModel::closeDescription() {
    if (!descriptionOpen_)
        return;
    descriptionOpen_ = false;
    emit focusChanged();
}

// What happens is decided by the timing of the focused cell against the grid's clock. The lambdas
// hold the channel and programme by value, since a PIN may be entered long after the focus has
// moved.
void GuideScreenModel::activate() {
    if (player_)
        return;
    const ChannelPtr channel = channels_->record(grid_->focusRow());
    if (!channel)
        return;
    const ProgramPtr program = grid_->focusProgram();
    switch (grid_->focusTiming()) {
    case GuideGridModel::OnAir:
        withPin(channel, [this, channel] { playLive(channel); });
        return;
    case GuideGridModel::NoProgramme: {
        // A channel without a guide still plays live where the time is now.
        const qint64 now = grid_->now();
        const QModelIndex cell = grid_->index(grid_->focusCell());
        // The cell covers a half-open span: a window start of 1000, an offset of 600 and a length
        // of 1800 give 1600 to 3400, and a now of 3400 belongs to the next cell.
        const qint64 from =
            grid_->windowStart() + cell.data(GuideGridModel::OffsetRole).toLongLong();
        const qint64 to = from + cell.data(GuideGridModel::LengthRole).toLongLong();
        if (cell.isValid() && from <= now && now < to)
            withPin(channel, [this, channel] { playLive(channel); });
        return;
    }
    case GuideGridModel::Past: {
        const bool offered = !isM3u() || channel->hasArchive;
        if (!program->hasArchive || !offered) {
            util().showToast(QStringLiteral("Unavailable to play the program"));
            return;
        }
        withPin(channel, [this, channel, program] { playArchive(channel, program); });
        return;
    }
    case GuideGridModel::Future:
        descriptionOpen_ = !descriptionOpen_;
        emit focusChanged();
        return;
    }
}

bool GuideScreenModel::guarded(const ChannelModel& channel) const {
    const CategoryPtr category =
        ownCategoryOf(contentBloc().state().channelCategories, channel.categoryId);
    return needsParentalLock(category.get(), channel.title, QString());
}

// Runs the action before returning when no PIN is needed, otherwise from the lock alert's
// callback. Unlocked ids last as long as this model. The self check lets actions capture a plain
// `this`, but other state may have changed by then, so each action checks player_ or playingLive()
// again.
void GuideScreenModel::withPin(const ChannelPtr& channel, std::function<void()> action) {
    if (!guarded(*channel) || unlocked_.contains(channel->id)) {
        action();
        return;
    }
    QPointer<GuideScreenModel> self(this);
    util().showLockAlert([self, channel, action = std::move(action)] {
        if (!self)
            return;
        self->unlocked_.insert(channel->id);
        action();
    });
}

// An open player is reused, so changing channel keeps the same object for the page showing it.
void GuideScreenModel::newPlayer(const ChannelPtr& channel, bool live) {
    if (!player_)
        player_ = new Player(this);
    playing_ = channel;
    playingLive_ = live;
}

void GuideScreenModel::playLive(const ChannelPtr& channel) {
    if (player_ && !playingLive_)
        return;
    // Must be read before newPlayer(), which sets player_. Only the first opening asks for full
    // screen; a change of channel does not.
    const bool opening = !player_;
    newPlayer(channel, true);
    // The bar's programme lines: the one on air and the few after it, as the live screen gives.
    const ProgramList guide = guides_.value(channel->id);
    const qint64 now = grid_->now();
    for (qsizetype i = 0; i < guide.size(); ++i) {
        if (guide.at(i)->start.toLongLong() <= now && now < guide.at(i)->stop.toLongLong()) {
            // Takes up to four programmes: with ten in the guide and the ninth on air, only two
            // are left. If none is on air, the channel keeps the programmes it had.
            channel->programs = guide.mid(i, 4);
            break;
        }
    }
    playUrl_ = playerRepository().playUrlOf(*channel);
    if (channel->drmProtected) {
        player_->refuse(QStringList{playUrl_},
                        QStringLiteral("This channel is protected and cannot be played"));
    } else {
        player_->openLive(playUrl_, channel->headers);
        player_->setSubtitleTrack(QStringLiteral("no"));
    }
    emit playerChanged();
    if (opening)
        emit fullScreenRequested();
}

// There is no wrapping: the first row has nothing before it and the last nothing after. A guarded
// target asks for its PIN while the current channel plays on, and focus moves only once that is
// given.
void GuideScreenModel::skipChannel(bool next) {
    if (!playingLive() || !playing_)
        return;
    const int row = channels_->rowOfRecord(playing_);
    const int target = row + (next ? 1 : -1);
    if (row < 0 || target < 0 || target >= channels_->count())
        return;
    const ChannelPtr channel = channels_->record(target);
    withPin(channel, [this, channel, target] {
        // The live page may have been closed or replaced while the PIN was asked for.
        if (!playingLive())
            return;
        grid_->focusAt(target, grid_->now());
        playLive(channel);
        contentBloc().watched(ContentsType::channel, channel->id);
    });
}

// The day's list goes to the content bloc, where skipProgram() later reads it back together with
// the selected index.
void GuideScreenModel::playArchive(const ChannelPtr& channel, const ProgramPtr& program) {
    if (player_)
        return;
    // The catch-up player's bar steps through the programme's day, as on the catch-up screen.
    const QString day = dayOf(program->start.toLongLong());
    ProgramList dayList;
    int selected = -1;
    for (const ProgramPtr& p : guides_.value(channel->id)) {
        if (dayOf(p->start.toLongLong()) != day)
            continue;
        if (p == program)
            selected = int(dayList.size());
        dayList.append(p);
    }
    // The programme may not be among those stored, for instance after a new listing. It is then
    // added last: after five others of that day it gets index 5.
    if (selected < 0) {
        selected = int(dayList.size());
        dayList.append(program);
    }
    contentBloc().updatePrograms(dayList);
    contentBloc().selectProgram(selected);
    // Comes before openArchive(), which uses both player_ and playing_.
    newPlayer(channel, false);
    openArchive(*program);
    emit playerChanged();
}

void GuideScreenModel::openArchive(const ProgramModel& program) {
    const std::optional<QString> url = playerRepository().playUrlOf(*playing_, program);
    if (!url) {
        util().showToast(QStringLiteral("Unavailable to play the program"));
        return;
    }
    playUrl_ = *url;
    player_->openArchive(playUrl_, playing_->headers);
    player_->setSubtitleTrack(QStringLiteral("no"));
}

// Steps by exactly one programme. One without an archive is not jumped over: the user is told, and
// selection and playback stay as they are.
void GuideScreenModel::skipProgram(bool next) {
    if (!player_ || playingLive_)
        return;
    const ContentState& state = contentBloc().state();
    const ProgramList programs = state.programs.value_or(ProgramList{});
    const int row = state.selectedProgramIndex;
    const int target = row + (next ? 1 : -1);
    if (target < 0 || target >= programs.size())
        return;
    if (!programs.at(target)->hasArchive) {
        util().showToast(QStringLiteral("Unavailable to play the program"));
        return;
    }
    contentBloc().selectProgram(target);
    openArchive(*programs.at(target));
    emit playerChanged();
}

// The members are cleared before the signal, so a listener already reads no player. Deletion is
// deferred, as the call may come from a handler still using the player.
void GuideScreenModel::closePlayer() {
    if (!player_)
        return;
    Player* player = player_;
    player_ = nullptr;
    playing_.reset();
    playUrl_.clear();
    emit playerChanged();
    player->dispose();
    player->deleteLater();
}

} // namespace lumora
