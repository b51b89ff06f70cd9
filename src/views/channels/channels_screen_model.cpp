#include "views/channels/channels_screen_model.h"

#include "repositories/account_connection_limit.h"
#include "repositories/content_repository.h"
#include "repositories/failure_sentences.h"
#include "repositories/parental_lock.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"
#include "views/channels/live_lists.h"

#include <QPointer>
#include <tuple>

namespace lumora {

namespace {
// Guide rows shown: the one on air and up to three after it.
constexpr int guideRows = 4;
} // namespace

ChannelsScreenModel::ChannelsScreenModel(QObject* parent) : ChannelsScreenModel(nullptr, parent) {}

ChannelsScreenModel::ChannelsScreenModel(Player* player, QObject* parent)
    : ScreenModel(parent), player_(player ? player : new Player(this)),
      categories_(new CategoryListModel(&util(), this)), channels_(new ChannelListModel(this)),
      programs_(new ProgramListModel(this)) {
    if (player)
        player->setParent(this);
    player_->setConnectionLimitCheck(accountConnectionLimitCheck(playlistRepository()));
    subtitleStyle_ = util().getSubtitleStyle();
    stageFirstBuild({[this] { listCategories(); }});
    // What the lists are made of. A selection (this screen's own coming back) or a guide
    // stored lists nothing new, and listing 50k channels again would cost a frame; every other
    // state may have changed a record in place (a like, a watch) and counts as a change.
    follow(
        contentBloc(),
        [changes = 0](const ContentState& state) mutable {
            if (!movesSelectionOnly(state.status))
                ++changes;
            return std::make_tuple(changes, state.status == ContentProcessStatus::LOADING,
                                   state.channels, state.channelCategories, state.searchTitle);
        },
        [this](const ContentState& state) { rebuild(state); });
    // Row lookups of the selection run in every row's binding; the rows change far less often.
    auto rowsMoved = [this] { selectedRowFor_.reset(); };
    connect(channels_, &QAbstractItemModel::modelReset, this, rowsMoved);
    connect(channels_, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(channels_, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
    connect(channels_, &QAbstractItemModel::dataChanged, this, rowsMoved);
}

ChannelsScreenModel::~ChannelsScreenModel() {
    // Runs while the player still exists: QObject's destructor deletes the children only after
    // this body.
    player_->dispose();
}

void ChannelsScreenModel::setGridLayout(bool grid) {
    if (grid == gridLayout_)
        return;
    gridLayout_ = grid;
    emit layoutChanged();
    if (isStarted())
        rebuild(contentBloc().state());
}

void ChannelsScreenModel::setCategoryChosen(bool chosen) {
    if (chosen == categoryChosen_)
        return;
    categoryChosen_ = chosen;
    emit layoutChanged();
    if (isStarted())
        rebuild(contentBloc().state());
}

int ChannelsScreenModel::selectedCategoryRow() const {
    return categories_->rowOf(categoryId_);
}

int ChannelsScreenModel::selectedChannelRow() const {
    if (!selected_)
        return -1;
    // The cache is keyed by the record, so a new selection misses it without an explicit reset.
    if (selectedRowFor_ != selected_) {
        selectedRow_ = channels_->rowOfRecord(selected_);
        selectedRowFor_ = selected_;
    }
    return selectedRow_;
}

bool ChannelsScreenModel::catchUpOffered() const {
    // An M3U channel has an archive only where its catch-up attributes give one.
    return selected_ && (!isM3u() || selected_->hasArchive);
}

void ChannelsScreenModel::setPreviewActive(bool active) {
    if (active == previewActive_)
        return;
    previewActive_ = active;
    emit previewActiveChanged();
    if (active)
        openPreview(true); // a live stream paused for a while is stale: start it afresh
    else
        player_->pause();
}

void ChannelsScreenModel::started() {
    rebuild(contentBloc().state());
}

void ChannelsScreenModel::listCategories() {
    const ContentState& state = contentBloc().state();
    if (state.status == ContentProcessStatus::LOADING)
        return;
    // The same condition as in rebuild(), so start() lists the same category rows if the state has
    // not changed in between.
    const bool filterCategories = gridLayout_ && !categoryChosen_;
    allCategories_ = state.channelCategories;
    listLiveCategories(*categories_, state, storage(),
                       filterCategories ? state.searchTitle : QString());
}

void ChannelsScreenModel::rebuild(const ContentState& state) {
    if (!isStarted())
        return;
    const bool loading = state.status == ContentProcessStatus::LOADING;
    if (loading != loading_) {
        loading_ = loading;
        emit loadingChanged();
    }
    if (loading)
        return;
    const bool grid = gridLayout_;
    const bool filterCategories = grid && !categoryChosen_;
    searchText_ = state.searchTitle;

    allCategories_ = state.channelCategories;
    listLiveCategories(*categories_, state, storage(), filterCategories ? searchText_ : QString());

    if (categoryId_.isEmpty() && categories_->count() > 0) {
        const int index = state.selectedChannelCategoryIndex;
        int row = index;
        if (index < 0)
            row = categories_->count() >= 2 ? 1 : 0;
        else if (index >= categories_->count())
            row = 0;
        categoryId_ = categories_->recordAt(row).record->id;
    }

    listLiveChannels(*channels_, state, storage(), categoryId_,
                     filterCategories ? QString() : searchText_);

    if (firstBuild_ && categories_->count() > 0) {
        firstBuild_ = false;
        if (channels_->count() > 0) {
            const int index = state.selectedChannelIndex;
            const int row = index >= 0 && index < channels_->count() ? index : 0;
            chooseFirst(channels_->record(row));
            return;
        }
    }
    // A reload brings new records: follow the selected channel by its id.
    if (selected_ && !state.channels.contains(selected_)) {
        for (const ChannelPtr& channel : state.channels) {
            if (channel->id == selected_->id) {
                channel->programs = selected_->programs;
                selected_ = channel;
                break;
            }
        }
    }
    emit selectionChanged();
    sendSelection();
    openPreview(false);
}

// Before a selection exists the id waits for choose() to use it up. Afterwards it counts only if
// that channel is the selected one, and openPreview(false) is enough, as the URL was empty while
// the PIN was awaited.
void ChannelsScreenModel::allowFirstChannel(const QString& channelId) {
    if (!selected_) {
        pinGivenChannelId_ = channelId;
        return;
    }
    if (selected_->id == channelId && allowedChannel_ != selected_) {
        allowedChannel_ = selected_;
        openPreview(false);
    }
}

CategoryPtr ChannelsScreenModel::categoryOf(const ChannelModel& channel) const {
    return ownCategoryOf(allCategories_, channel.categoryId);
}

bool ChannelsScreenModel::needsPin(const ChannelModel& channel) const {
    // Unlocked only while its channels are the ones listed.
    const QString unlocked = categoryId_ == unlockedCategoryId_ ? unlockedCategoryId_ : QString();
    return needsParentalLock(categoryOf(channel).get(), channel.title, unlocked);
}

bool ChannelsScreenModel::guarded(const ChannelModel& channel) const {
    return needsParentalLock(categoryOf(channel).get(), channel.title, QString());
}

void ChannelsScreenModel::selectCategory(int row) {
    const CategoryPtr category = categories_->record(row);
    if (!category)
        return;
    const bool adult = UtilRepository::isAdult(category->title);
    auto apply = [this, id = category->id, adult] {
        // The PIN given for a category holds while its channels are listed.
        unlockedCategoryId_ = adult ? id : QString();
        categoryId_ = id;
        programs_->setRecords({});
        guideLoaded_ = false;
        guideFailure_.clear();
        emit guideChanged();
        if (gridLayout_ && !categoryChosen_) {
            // The channel list replaces the category tiles: the whole listing changes.
            categoryChosen_ = true;
            emit layoutChanged();
            emit categoryChosenRequested();
            rebuild(contentBloc().state());
        } else {
            if (gridLayout_)
                emit categoryChosenRequested();
            // Only the channels' category changes; the categories and their counts stay.
            channels_->setCategoryId(categoryId_);
            emit selectionChanged();
            sendSelection();
            openPreview(false);
        }
        emit channelsRewound();
    };
    // Every choice of an adult category asks, even of the one listed.
    if (adult) {
        QPointer<ChannelsScreenModel> self(this);
        util().showLockAlert([self, apply] {
            if (self)
                apply();
        });
        return;
    }
    apply();
}

void ChannelsScreenModel::selectChannel(int row) {
    const ChannelPtr channel = channels_->record(row);
    if (!channel || !categoryOf(*channel))
        return;
    // The channel already on the preview goes on as it is; a pause ends.
    if (channel == selected_ && !playUrl_.isEmpty()) {
        if (previewActive_ && !player_->isPlaying() && !player_->isBuffering())
            player_->play();
        sendSelection();
        return;
    }
    if (needsPin(*channel)) {
        QPointer<ChannelsScreenModel> self(this);
        util().showLockAlert([self, channel] {
            if (self)
                self->choose(channel, true, true);
        });
        return;
    }
    // A guarded channel reached through its unlocked category keeps playing after the list
    // moves on to another category.
    choose(channel, true, guarded(*channel));
}

void ChannelsScreenModel::skip(bool next) {
    // Without a selection this is -1: next goes to row 0 and previous does nothing. The ends do
    // not wrap, so next on row 9 of 10 returns.
    const int current = selectedChannelRow();
    int target = -1;
    if (next) {
        if (current + 1 >= channels_->count())
            return;
        target = current + 1;
    } else {
        if (current <= 0)
            return;
        target = current - 1;
    }
    const ChannelPtr channel = channels_->record(target);
    if (!channel)
        return;
    QPointer<ChannelsScreenModel> self(this);
    auto step = [self, channel] {
        if (!self)
            return;
        // pinGiven holds on both routes: either the PIN was just given or needsPin() found none
        // necessary.
        self->choose(channel, false, true);
        self->contentBloc().watched(ContentsType::channel, channel->id);
    };
    if (needsPin(*channel))
        util().showLockAlert(step);
    else
        step();
}

void ChannelsScreenModel::chooseFirst(const ChannelPtr& channel) {
    firstShown_ = channel;
    choose(channel, false);
}

void ChannelsScreenModel::choose(const ChannelPtr& channel, bool reopen, bool pinGiven) {
    const bool changed = channel != selected_;
    if (channel != firstShown_)
        firstShown_.reset(); // the user moved on before the first channel could play
    if (!pinGivenChannelId_.isEmpty()) {
        pinGiven = pinGiven || channel->id == pinGivenChannelId_;
        pinGivenChannelId_.clear();
    }
    selected_ = channel;
    allowedChannel_ = pinGiven ? channel : (changed ? nullptr : allowedChannel_);
    if (changed) {
        programs_->setRecords({});
        guideLoaded_ = false;
        guideFailure_.clear();
        emit guideChanged();
    }
    emit selectionChanged();
    // The player first: the catalogue's rebuild that the selection sets off would otherwise
    // open the stream once more, and delay it.
    openPreview(reopen);
    sendSelection();
    if (!guideLoaded_)
        loadGuide(channel);
}

void ChannelsScreenModel::toggleFavourite() {
    if (selected_)
        contentBloc().liked(ContentsType::channel, selected_->id, !selected_->liked);
}

void ChannelsScreenModel::retry() {
    openPreview(true);
}

// Sends only what differs from the state, so a selection the bloc already holds causes no further
// event. After a category change the channel row is sent even if its number is the same, as row 2
// of another category is another channel.
void ChannelsScreenModel::sendSelection() {
    const ContentState& state = contentBloc().state();
    const int categoryRow = selectedCategoryRow();
    const int channelRow = selectedChannelRow();
    if (categoryRow != state.selectedChannelCategoryIndex) {
        contentBloc().selectChannel(true, categoryRow);
        if (channelRow >= 0)
            contentBloc().selectChannel(false, channelRow);
    } else if (channelRow != state.selectedChannelIndex) {
        contentBloc().selectChannel(false, channelRow);
    }
}

void ChannelsScreenModel::openPreview(bool force) {
    // The preview never starts a channel that needs the PIN on its own.
    const bool mayPlay = selected_ && (allowedChannel_ == selected_ || !needsPin(*selected_));
    const QString url = mayPlay ? playerRepository().playUrlOf(*selected_) : QString();
    if (url == playUrl_ && !force)
        return; // a rebuild keeps the user's pause and does not retry a broken stream
    if (url != playUrl_) {
        playUrl_ = url;
        emit playUrlChanged();
    }
    if (url.isEmpty()) {
        player_->pause();
        return;
    }
    if (selected_->drmProtected) {
        player_->refuse(QStringList{url}, StreamFailure::Protected);
        return;
    }
    player_->openLive(url, selected_->headers);
    player_->setSubtitleTrack(QStringLiteral("no"));
    if (!previewActive_)
        player_->pause();
    // The channel the screen shows first counts as watched once it plays (its PIN given).
    if (firstShown_ && firstShown_ == selected_) {
        firstShown_.reset();
        contentBloc().watched(ContentsType::channel, selected_->id);
    }
}

QCoro::Task<> ChannelsScreenModel::loadGuide(ChannelPtr channel) {
    if (!channel) {
        guideLoaded_ = true;
        emit guideChanged();
        co_return;
    }
    QPointer<ChannelsScreenModel> self(this);
    const ProgramGuide guide = co_await contentRepository().getPrograms(channel->id);
    // A newer selection asked for its own guide.
    if (!self || selected_ != channel)
        co_return;
    if (guide.programs && guide.currentProgram) {
        const qsizetype from = guide.programs->indexOf(guide.currentProgram);
        const ProgramList shown = guide.programs->mid(from, guideRows);
        channel->programs = shown;
        programs_->setRecords(shown);
        emit selectionChanged(); // the control bar reads the channel's guide
    }
    guideFailure_ = guide.failure == FailureReason::none
                        ? QString()
                        : guideFailureSentence(guide.failure, contentRepository().textLookup());
    guideLoaded_ = true;
    emit guideChanged();
}

} // namespace lumora
