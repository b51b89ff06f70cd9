/*
 * Takes one movie or episode through a Player: it finds the address, opens the item, holds it back
 * while a resume question is pending and stores the fraction watched. The setters keep at most one
 * of movie_ and episod_ set, and most methods branch on which one it is. Before openCurrent()
 * runs, progress_ must hold the new item's fraction and resumeOffered_ must be false, because
 * awaitingResume_ is derived from progress_. Player signals then lead to offerResume(), and
 * resumeQuestionClosed() starts a waiting item.
 */
#include "views/contents/player_screen_model.h"

#include "repositories/account_connection_limit.h"
#include "repositories/parental_lock.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"

#include <QPointer>
#include <cmath>

namespace lumora {
namespace {

// duration_cast drops the part below a second, so 59.9 s counts as 59.
qint64 wholeSeconds(std::chrono::microseconds t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t).count();
}

} // namespace

PlayerScreenModel::PlayerScreenModel(QObject* parent) : PlayerScreenModel(nullptr, parent) {}

PlayerScreenModel::PlayerScreenModel(Player* player, QObject* parent)
    : ScreenModel(parent), player_(player ? player : new Player(this)) {
    // Reparenting gives a player passed in the same lifetime as one created here: it is destroyed
    // with the model.
    if (player)
        player->setParent(this);
    player_->setConnectionLimitCheck(accountConnectionLimitCheck(playlistRepository()));
    // The question needs the item's duration, known once it is opened (before its first
    // picture); an item that starts without one is not asked about.
    connect(player_, &Player::durationChanged, this, [this](qint64 duration) {
        // The signal may come more than once for an item; offerResume() lets only the first one
        // through.
        if (duration > 0)
            offerResume();
    });
    // Covers an item that reports no duration: once buffering ends, offerResume() takes its branch
    // without a question and calls play(). Without this, an item opened paused would go on
    // waiting.
    connect(player_, &Player::bufferingChanged, this, [this](bool buffering) {
        if (!buffering && player_->state().duration.count() <= 0)
            offerResume();
    });
    connect(player_, &Player::errorOccurred, this, [this] {
        // An item that could not open has no place to resume at; nothing waits any more.
        if (awaitingResume_ && !resumeOffered_)
            awaitingResume_ = false;
    });
    follow(episodsBloc(), [this](const EpisodsState&) { emit episodesChanged(); });
    // Every exit path flushes the store: the place reached is written first, also when the app
    // is closed, ended by a signal or left through its exit question while the film plays.
    flushListener_ = storage().addFlushListener([this] { saveProgress(); });
    saveTimer_ = new QTimer(this);
    saveTimer_->setInterval(progressSaveIntervalMs);
    // The timer runs on from started() through pauses and item changes, so a tick while nothing
    // plays is skipped.
    connect(saveTimer_, &QTimer::timeout, this, [this] {
        if (player_->isPlaying())
            saveProgress();
    });
}

// The player goes with the screen.
PlayerScreenModel::~PlayerScreenModel() {
    // The listener captures this, so it must be gone before the model is, or a later flush would
    // call into a destroyed object.
    storage().removeFlushListener(flushListener_);
}

// Only records the item and drops the other kind; opening it is left to started().
void PlayerScreenModel::setMovie(const ContentPtr& movie) {
    movie_ = movie;
    episod_.reset();
    emit contentChanged();
}

void PlayerScreenModel::setEpisod(const EpisodPtr& episod) {
    episod_ = episod;
    movie_.reset();
    emit contentChanged();
}

void PlayerScreenModel::setContentRef(const ContentRef& content) {
    // An empty reference is ignored rather than clearing the item, so an unset episode property
    // does not wipe a movie already given. The same record again emits nothing.
    if (content.valid() && content.record != movie_)
        setMovie(content.record);
}

void PlayerScreenModel::setEpisodRef(const EpisodRef& episod) {
    if (episod.valid() && episod.record != episod_)
        setEpisod(episod.record);
}

QString PlayerScreenModel::title() const {
    if (episod_)
        return episod_->title;
    return movie_ ? movie_->title : QString();
}

// Series 12 with episode 7 gives "12-7", the same form skip() passes to watched().
QString PlayerScreenModel::watchKey() const {
    if (episod_)
        return episod_->seriesId + QLatin1Char('-') + episod_->id;
    return movie_ ? movie_->id : QString();
}

void PlayerScreenModel::started() {
    // Read before the check for an item, so the style is set even when there is nothing to play.
    subtitleStyle_ = util().getSubtitleStyle();
    emit subtitleStyleChanged();

    if (!movie_ && !episod_)
        return;
    progress_ = episod_ ? episod_->progress : movie_->progress;
    resumeOffered_ = false;
    openCurrent();
    player_->setSubtitleTrack(QStringLiteral("auto"));
    saveTimer_->start();
}

void PlayerScreenModel::openCurrent() {
    playUrl_ =
        episod_ ? playerRepository().playUrlOf(*episod_) : playerRepository().playUrlOf(*movie_);
    emit contentChanged();
    // With a saved place the question comes first: the item stops at its first picture, so it
    // neither plays from the start meanwhile nor jumps once the user answered.
    awaitingResume_ = progress_ > 0;
    if (episod_ ? episod_->drmProtected : movie_->drmProtected) {
        // The player cannot decrypt it: a sentence at once rather than a failed opening.
        awaitingResume_ = false;
        player_->refuse(QStringList{playUrl_},
                        QStringLiteral("This video is protected and cannot be played"));
        return;
    }
    const StreamHeadersPtr headers = episod_ ? episod_->headers : movie_->headers;
    if (awaitingResume_)
        player_->openUrlPaused(playUrl_, headers);
    else
        player_->open(QStringList{playUrl_}, 0, headers);
}

// Runs at most once per opened item: it needs a waiting item and an unset resumeOffered_, which
// the steps to another item clear again.
void PlayerScreenModel::offerResume() {
    if (!awaitingResume_ || resumeOffered_ || (!movie_ && !episod_))
        return;
    // Set before any signal goes out, so a player signal arriving meanwhile cannot raise a second
    // question.
    resumeOffered_ = true;
    emit contentChanged();
    if (player_->state().duration.count() <= 0) {
        // Started without a duration: there is no place to go back to.
        resumeQuestionClosed();
        return;
    }
    // The target is fixed now and kept in resumeTarget_, so acceptResume() seeks to the very place
    // the question named.
    resumeTarget_ = resumeTarget(wholeSeconds(player_->state().duration), progress_);
    emit resumeQuestionRequested(resumeTarget_);
}

void PlayerScreenModel::acceptResume() {
    // The seek comes before play(), so playback does not begin at the start. When the question
    // later reports its closing too, awaitingResume_ is already false and that call does nothing.
    player_->seek(std::chrono::seconds(resumeTarget_));
    resumeQuestionClosed();
}

void PlayerScreenModel::resumeQuestionClosed() {
    if (!awaitingResume_)
        return;
    awaitingResume_ = false;
    player_->play();
}

// Both bounds are exclusive. Of 3600 s, position 180 is exactly 0.05 and gives nothing, 181 gives
// about 0.0503, and 3564 is 0.99 and gives nothing again. An unknown duration is turned away
// first, which also avoids dividing by zero.
std::optional<double> PlayerScreenModel::savableFraction(qint64 positionSeconds,
                                                         qint64 durationSeconds) {
    if (durationSeconds <= 0)
        return std::nullopt;
    const double fraction = double(positionSeconds) / double(durationSeconds);
    if (fraction > 0.05 && fraction < 0.99)
        return fraction;
    return std::nullopt;
}

// A duration of 1000 s with a fraction of 0.2505 gives 250.5, so the target is 250.
qint64 PlayerScreenModel::resumeTarget(qint64 durationSeconds, double progress) {
    return static_cast<qint64>(std::floor(double(durationSeconds) * progress));
}

void PlayerScreenModel::saveProgress() {
    // One snapshot supplies both values, so position and duration belong to the same moment.
    const PlayerSnapshot s = player_->state();
    const auto fraction = savableFraction(wholeSeconds(s.position), wholeSeconds(s.duration));
    if (!fraction)
        return;
    if (episod_) {
        // The continue list joins series and episode with a colon, while watchKey() and watched()
        // use a dash; the two forms are not interchangeable.
        episodsBloc().addToContinueEpisods(episod_->seriesId + QLatin1Char(':') + episod_->id,
                                           *fraction);
    } else if (movie_) {
        contentBloc().addToContinueMovies(movie_->id, *fraction);
    }
}

void PlayerScreenModel::back() {
    saveProgress();
    emit closeRequested();
}

// Keeps the order of the state's list, which decides what next and previous mean in skip().
ContentList PlayerScreenModel::movieCandidates() const {
    ContentList out;
    if (!movie_)
        return out;
    for (const ContentPtr& m : contentBloc().state().movies)
        if (m->categoryId == movie_->categoryId)
            out.append(m);
    return out;
}

EpisodList PlayerScreenModel::episodCandidates() const {
    EpisodList out;
    const EpisodsState& s = episodsBloc().state();
    // The index is checked before at(), which requires one in range; with no valid season the list
    // is empty and skip() finds nothing to step to.
    if (s.selectedSeasonIndex < 0 || s.selectedSeasonIndex >= s.seasons.size())
        return out;
    const QString season = s.seasons.at(s.selectedSeasonIndex)->seasonNumber;
    for (const EpisodPtr& e : s.episods)
        if (e->season == season)
            out.append(e);
    return out;
}

void PlayerScreenModel::skip(bool next, int episodIndex) {
    // Must come before the item changes: saveProgress() pairs the player's position with whichever
    // record is current.
    saveProgress();
    if (episod_) {
        const EpisodList list = episodCandidates();
        // Matched by id rather than by pointer, so a separate record of the same episode is still
        // found.
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const EpisodPtr& e) { return e->id == episod_->id; });
        if (it == list.end())
            return;
        const int at = int(it - list.begin());
        // A given index wins over the direction. From position 4, next gives 5 and previous 3,
        // while episodeIndex 0 goes to the first episode.
        const int target = episodIndex >= 0 ? episodIndex : at + (next ? 1 : -1);
        // The ends do not wrap: past the first or last episode the current one stays.
        if (target < 0 || target >= list.size())
            return;
        episod_ = list.at(target);
        progress_ = episod_->progress;
        resumeOffered_ = false;
        episodsBloc().selectEpisod(false, target);
        episodsBloc().watched(episod_->seriesId + QLatin1Char('-') + episod_->id, &contentBloc());
    } else if (movie_) {
        const ContentList list = movieCandidates();
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const ContentPtr& m) { return m->id == movie_->id; });
        if (it == list.end())
            return;
        const int at = int(it - list.begin());
        const int target = at + (next ? 1 : -1);
        if (target < 0 || target >= list.size())
            return;
        const ContentPtr movie = list.at(target);
        // stepToMovie() opens the movie itself, hence the return; falling through to openCurrent()
        // below would open it a second time.
        if (!movieNeedsPin(*movie)) {
            stepToMovie(movie);
            return;
        }
        // The callback may run after the screen has closed, so it holds a guarded pointer. Until
        // it runs, movie_ and the player stay with the current film.
        QPointer<PlayerScreenModel> self(this);
        util().showLockAlert([self, movie] {
            if (self)
                self->stepToMovie(movie);
        });
        return;
    } else {
        return;
    }
    openCurrent();
}

// As the grid opens a card of the same category: an adult category was unlocked to reach the
// movie playing (whichever route led here), an adult title in another category asks.
bool PlayerScreenModel::movieNeedsPin(const ContentModel& movie) const {
    const CategoryPtr category =
        ownCategoryOf(contentBloc().state().movieCategories, movie.categoryId);
    // The lookup may find no category, so the pointer is tested before its title is read.
    const bool categoryUnlocked = category && UtilRepository::isAdult(category->title);
    return needsParentalLock(category.get(), movie.title,
                             categoryUnlocked ? category->id : QString());
}

// Shared by the direct step and the one after the lock alert. The new fraction and the cleared
// flag have to be in place before openCurrent(), so the new movie can raise its own question.
void PlayerScreenModel::stepToMovie(const ContentPtr& movie) {
    movie_ = movie;
    progress_ = movie_->progress;
    resumeOffered_ = false;
    contentBloc().watched(ContentsType::movie, movie_->id);
    openCurrent();
}

// Built from the same list skip() searches, so a row number here can be passed to it as
// episodeIndex.
QVariantList PlayerScreenModel::episodes() const {
    QVariantList out;
    for (const EpisodPtr& e : episodCandidates())
        out.append(QVariantMap{{QStringLiteral("title"), e->title},
                               {QStringLiteral("icon"), e->icon},
                               {QStringLiteral("id"), e->id}});
    return out;
}

int PlayerScreenModel::selectedEpisodIndex() const {
    return episodsBloc().selectedEpisodIndex();
}

} // namespace lumora
