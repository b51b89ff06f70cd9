#include "views/search/search_screen_model.h"

#include "repositories/parental_lock.h"
#include "repositories/util_repository.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "views/channels/live_lists.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <tuple>

namespace lumora {

SearchScreenModel::SearchScreenModel(QObject* parent)
    : ScreenModel(parent), liveCategories_(&util()) {
    channels_.setMatchesOnly(true);
    movies_.setMatchesOnly(true);
    series_.setMatchesOnly(true);
    // The rows are made of the lists (none while loading) and the search screen's own text;
    // the lists are shared, so comparing them stops at their first element.
    follow(
        contentBloc(),
        [](const ContentState& state) {
            const bool loading = state.status == ContentProcessStatus::LOADING;
            return std::make_tuple(
                loading, state.secondSearchTitle, loading ? ChannelList() : state.channels,
                loading ? ContentList() : state.movies, loading ? ContentList() : state.series);
        },
        [this](const ContentState& state) {
            if (isStarted())
                rebuild(state);
        });
}

void SearchScreenModel::started() {
    // From an empty search text: the state that clears it is shown as it comes.
    const bool clearing = !contentBloc().state().secondSearchTitle.isEmpty();
    if (clearing)
        contentBloc().clearSearch(false);
    if (!clearing || !contentBloc().state().secondSearchTitle.isEmpty())
        rebuild(contentBloc().state());
}

void SearchScreenModel::rebuild(const ContentState& state) {
    const bool loading = state.status == ContentProcessStatus::LOADING;
    // The lists hold the records before the first keystroke (showing nothing without text), so
    // typing only filters them.
    const ChannelList channels = loading ? ChannelList() : state.channels;
    const ContentList movies = loading ? ContentList() : state.movies;
    const ContentList series = loading ? ContentList() : state.series;
    loading_ = loading;
    searchText_ = state.secondSearchTitle;
    shownChannels_ = channels;
    shownMovies_ = movies;
    shownSeries_ = series;
    movieTitles_ = state.movieTitles;
    seriesTitles_ = state.seriesTitles;
    // The text first, so the records are filtered once, through the title index.
    channels_.setSearchText(searchText_);
    if (channels_.records() != channels)
        channels_.setRecords(channels, state.channelTitles);
    // Emptying rows makes no cards: all of them at once.
    if (searchText_.isEmpty()) {
        while (listSectionBehind()) {
        }
    }
    sectionsListed();
    // A row's cards are made when the next frame lays it out; the movie and series rows follow
    // a frame apart, so one keystroke does not make three rows of cards in one frame.
    listNextSectionLater();
}

// The || stops at the first row that was behind, so one call never lists both; movies go before
// series.
bool SearchScreenModel::listSectionBehind() {
    auto behind = [this](ContentListModel& model, const ContentList& wanted,
                         const std::shared_ptr<const TitleIndex>& titles) {
        if (model.searchText() == searchText_ && model.records() == wanted)
            return false;
        model.setSearchText(searchText_);
        if (model.records() != wanted)
            model.setRecords(wanted, titles);
        return true;
    };
    return behind(movies_, shownMovies_, movieTitles_) ||
           behind(series_, shownSeries_, seriesTitles_);
}

// At most one timer is pending. Keystrokes that arrive meanwhile need no timer of their own,
// because the callback compares the rows with the members as they are when it fires.
void SearchScreenModel::listNextSectionLater() {
    if (nextSectionQueued_)
        return;
    nextSectionQueued_ = true;
    constexpr int frameMs = 16;
    QTimer::singleShot(frameMs, this, [this] {
        // Cleared before the work, or the call below that queues the next turn would return at
        // once. With both rows behind, movies are listed after about 16 ms, series after about 32
        // ms, and a third turn finds nothing and ends the chain.
        nextSectionQueued_ = false;
        if (listSectionBehind()) {
            sectionsListed();
            listNextSectionLater();
        }
    });
}

// Runs after each row update, since any row may have become shorter. With the highlight at index 7
// and 3 cards left it moves to index 2; with none left it is cleared.
void SearchScreenModel::sectionsListed() {
    // The highlight stays on its position while that still exists.
    if (section_ != NoSection && index_ >= countOf(section_)) {
        const int n = countOf(section_);
        if (n > 0) {
            index_ = n - 1;
        } else {
            section_ = NoSection;
            index_ = -1;
        }
        emit highlightChanged();
    }
    emit stateRead();
}

int SearchScreenModel::countOf(int section) const {
    switch (section) {
    case LiveSection:
        return channels_.count();
    case MovieSection:
        return movies_.count();
    case SeriesSection:
        return series_.count();
    default:
        return 0;
    }
}

int SearchScreenModel::sectionFrom(int section, int step) const {
    for (int s = section + step; s >= LiveSection && s <= SeriesSection; s += step) {
        if (countOf(s) > 0)
            return s;
    }
    return NoSection;
}

void SearchScreenModel::highlight(int section, int index) {
    if (index < 0 || index >= countOf(section)) {
        section = NoSection;
        index = -1;
    }
    if (section == section_ && index == index_)
        return;
    section_ = section;
    index_ = index;
    emit highlightChanged();
}

bool SearchScreenModel::handleKey(int key) {
    switch (key) {
    case Qt::Key_Right:
        // At the last card the highlight stays, but the key still counts as used, so it does not
        // move the focus elsewhere.
        if (section_ != NoSection && index_ + 1 < countOf(section_))
            highlight(section_, index_ + 1);
        return section_ != NoSection;
    case Qt::Key_Left:
        if (index_ > 0)
            highlight(section_, index_ - 1);
        return section_ != NoSection;
    case Qt::Key_Down: {
        const int next = sectionFrom(section_, 1);
        // On the lowest row with results, Down is used up without effect; with no highlight and no
        // results it is passed on.
        if (next == NoSection)
            return section_ != NoSection;
        // A position, as the pointer leaves it: the same column where the row is long enough.
        highlight(next, section_ == NoSection ? 0 : qMin(index_, countOf(next) - 1));
        return true;
    }
    case Qt::Key_Up: {
        if (section_ == NoSection)
            return false;
        const int previous = sectionFrom(section_, -1);
        if (previous == NoSection) {
            highlight(NoSection, -1);
            emit searchFocusRequested();
        } else {
            highlight(previous, qMin(index_, countOf(previous) - 1));
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (section_ == LiveSection)
            chooseChannel(index_);
        else if (section_ != NoSection)
            chooseContent(section_, index_);
        return section_ != NoSection;
    default:
        return false;
    }
}

std::pair<int, int> SearchScreenModel::livePositionOf(const ChannelModel& channel) {
    const ContentState& state = contentBloc().state();
    if (!ownCategoryOf(state.channelCategories, channel.categoryId))
        return {-1, -1};
    // The browser opened from search starts with no search text of its own: its categories and
    // channels are listed unfiltered.
    listLiveCategories(liveCategories_, state, storage(), QString());
    QString categoryId = channel.categoryId;
    int categoryRow = liveCategories_.rowOf(categoryId);
    if (categoryRow < 0) {
        // A locked category is not listed; "all" holds every channel.
        categoryId = QStringLiteral("all");
        categoryRow = liveCategories_.rowOf(categoryId);
    }
    listLiveChannels(liveChannels_, state, storage(), categoryId, QString());
    return {categoryRow, liveChannels_.rowOf(channel.id)};
}

void SearchScreenModel::chooseChannel(int row) {
    const ChannelPtr channel = channels_.record(row);
    if (!channel)
        return;
    const CategoryPtr category =
        ownCategoryOf(contentBloc().state().channelCategories, channel->categoryId);
    if (!category)
        return;
    if (!needsParentalLock(category.get(), channel->title, QString())) {
        openChannel(channel, false);
        return;
    }
    QPointer<SearchScreenModel> self(this);
    util().showLockAlert([self, channel] {
        if (self)
            self->openChannel(channel, true);
    });
}

void SearchScreenModel::openChannel(const ChannelPtr& channel, bool pinGiven) {
    const auto [categoryRow, channelRow] = livePositionOf(*channel);
    if (categoryRow < 0)
        return;
    // A text typed earlier in a browser's box would filter the new browser, whose box is empty.
    // Clearing it also clears the live selection, after a short wait: the selection is made
    // once that has run, and the browser opens on it.
    contentBloc().clearSearch(true);
    QPointer<SearchScreenModel> self(this);
    const QString pinGivenChannelId = pinGiven ? channel->id : QString();
    QTimer::singleShot(100, this, [self, categoryRow, channelRow, pinGivenChannelId] {
        if (!self)
            return;
        self->contentBloc().selectChannel(true, categoryRow);
        self->contentBloc().selectChannel(false, channelRow);
        emit self->liveRequested(pinGivenChannelId);
    });
}

void SearchScreenModel::chooseContent(int section, int row) {
    if (section != MovieSection && section != SeriesSection)
        return;
    const bool movie = section == MovieSection;
    const ContentPtr item = (movie ? movies_ : series_).record(row);
    if (!item)
        return;
    const ContentState& state = contentBloc().state();
    const CategoryPtr category =
        ownCategoryOf(movie ? state.movieCategories : state.seriesCategories, item->categoryId);
    const ContentsType kind = movie ? ContentsType::movie : ContentsType::series;
    if (!needsParentalLock(category.get(), item->title, QString())) {
        openDetail(kind, item);
        return;
    }
    QPointer<SearchScreenModel> self(this);
    util().showLockAlert([self, kind, item] {
        if (self)
            self->openDetail(kind, item);
    });
}

void SearchScreenModel::openDetail(ContentsType kind, const ContentPtr& item) {
    // An M3U series carries its seasons itself; the detail screen makes no request then.
    if (isM3u() && kind == ContentsType::series) {
        episodsBloc().loadEpisods(item, QJsonObject());
        QPointer<SearchScreenModel> self(this);
        QTimer::singleShot(50, this, [self, kind, item] {
            if (self)
                emit self->detailRequested(kind, ContentRef(item));
        });
        return;
    }
    emit detailRequested(kind, ContentRef(item));
}

void SearchScreenModel::leave() {
    contentBloc().clearSearch(false);
    emit closeRequested();
}

} // namespace lumora
