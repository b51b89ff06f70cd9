/*
 * Keeps the catalogue, search, selection and programme state, and changes it through one coroutine
 * per event. The public methods wrap their arguments in an event for add(), which starts the
 * handler; a handler copies state(), changes the copy and publishes it with produce() or
 * deliver(). A load reads an M3U address or six separate lists, then has title indexes and
 * category numbering built on pool threads before it publishes LOADED. Loads and clears share
 * generation_, by which a load that was overtaken knows to drop its result. Each of the two
 * notices is handed out once per load.
 */
#include "state/content_bloc.h"

#include "platform/small_object_heap.h"
#include "repositories/content_repository.h"
#include "repositories/history_lists.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/unplayable_entries.h"
#include "shared/utils/pool_parts.h"
#include "shared/utils/thread_hand_off.h"

#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace lumora {

using namespace std::chrono_literals;
using Status = ContentProcessStatus;

namespace {

// Takes the state by value, so passing state() leaves the published one untouched and gives the
// handler its own copy to fill in.
ContentState withStatus(ContentState state, Status status) {
    state.status = status;
    return state;
}

// One list's title index and category numbering.
struct ListLookups {
    // Shared and const, so copies of a state can point at one finished index instead of each
    // holding its own.
    std::shared_ptr<const TitleIndex> titles;
    std::shared_ptr<const CategoryNumbering> numbering;
};

// Titles per part of a large list when its index is built on several threads.
constexpr qsizetype kTitlesPerPart = 16384;

// Run on the thread pool, one list per worker: passed as plain functions, since g++ 12 destroys
// lambdas and temporaries kept across a coroutine's await twice. A large list's titles are
// indexed a run at a time on several threads, and its categories numbered beside them: the load
// ends that much sooner after its largest list is built.
template <class List> ListLookups lookupsOf(List records) {
    // The part count follows the size but never exceeds the pool's threads. 100000 titles make
    // 100000 / 16384 = 6 parts on 8 threads and 4 parts on 4 threads; 5000 titles give 0, which
    // the clamp raises to 1.
    const qsizetype n = records.size();
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const int titleParts = int(std::clamp<qsizetype>(n / kTitlesPerPart, 1, threads));
    std::vector<TitleIndex> titles(static_cast<size_t>(titleParts));
    std::shared_ptr<const CategoryNumbering> numbering;
    // One part more than the title runs: the last number builds the numbering. Each part writes
    // only its own vector element or `numbering`, so no lock is needed, and the captured
    // references stay valid because runPoolParts returns only after every part has ended.
    runPoolParts(titleParts + 1, titleParts, [&](int at) {
        if (at == titleParts) {
            numbering = std::make_shared<CategoryNumbering>(records);
            return;
        }
        // Both bounds come from the same formula, so the runs meet without gap or overlap. With n
        // = 100000 and 6 parts, part 0 covers 0 to 16665, part 1 starts at 16666 and holds 16667
        // titles, and part 5 ends exactly at n.
        const qsizetype first = n * at / titleParts;
        titles[size_t(at)] = TitleIndex(records, first, n * (at + 1) / titleParts - first);
    });
    // The vector keeps the runs in list order, whichever thread finished first, and joined()
    // receives them that way. A single run is moved out as it is.
    ListLookups lookups{std::make_shared<TitleIndex>(titleParts == 1 ? std::move(titles.front())
                                                                     : TitleIndex::joined(titles)),
                        std::move(numbering)};
    releaseThreadFreeMemory();
    return lookups;
}
struct SmallerLookups {
    ListLookups series;
    ListLookups channels;
};
// Series and channels go through one pool task, one after the other, while the movies get a task
// of their own.
SmallerLookups smallerLookupsOf(ContentList series, ChannelList channels) {
    return {lookupsOf(std::move(series)), lookupsOf(std::move(channels))};
}

// Puts empty objects, not null pointers, in place of the lookups, so readers can use them while no
// catalogue is loaded. Search titles, selections and programmes are left alone; a caller that
// wants those reset does it itself.
void clearLists(ContentState& s) {
    s.movieCategories = {};
    s.seriesCategories = {};
    s.channelCategories = {};
    s.movies = {};
    s.series = {};
    s.channels = {};
    s.unplayableNotice.clear();
    s.movieFailure.clear();
    s.seriesFailure.clear();
    s.channelFailure.clear();
    s.refreshNotice.clear();
    s.movieTitles = std::make_shared<TitleIndex>();
    s.seriesTitles = std::make_shared<TitleIndex>();
    s.channelTitles = std::make_shared<TitleIndex>();
    s.movieNumbering = std::make_shared<CategoryNumbering>();
    s.seriesNumbering = std::make_shared<CategoryNumbering>();
    s.channelNumbering = std::make_shared<CategoryNumbering>();
}

// Each section's first failure without a copy to show, in the order the sections list them;
// failures with a copy make one notice for the whole refresh.
void tellFailures(const QList<ListFailure>& failures, ContentState& s, const TextLookup& text) {
    // Returns a reference into the state, so assigning to section(list) fills the right sentence.
    // A section's category list and its content list share one sentence; the default covers both
    // channel lists.
    auto section = [&s](XtreamList list) -> QString& {
        switch (list) {
        case XtreamList::movieCategories:
        case XtreamList::movies:
            return s.movieFailure;
        case XtreamList::seriesCategories:
        case XtreamList::series:
            return s.seriesFailure;
        default:
            return s.channelFailure;
        }
    };
    // This order, not the order in `failures`, decides which failure is told. If movies failed
    // first and movieCategories second, both without a copy, movieFailure still gets the sentence
    // of movieCategories.
    for (const XtreamList list :
         {XtreamList::movieCategories, XtreamList::movies, XtreamList::seriesCategories,
          XtreamList::series, XtreamList::channelCategories, XtreamList::channels}) {
        for (const ListFailure& failure : failures) {
            if (failure.list != list)
                continue;
            if (!failure.copyShown && section(list).isEmpty())
                section(list) = failure.sentence;
            // Only the first failure with a copy, in the order above, supplies the reason; later
            // ones find the notice filled.
            if (failure.copyShown && s.refreshNotice.isEmpty())
                s.refreshNotice = refreshNoticeOf(failure.reason, text);
        }
    }
}

// Scans from the front and returns the list's pointer, so a change made through it reaches the
// listed record. Without a match the result is a null pointer, which callers must test; with
// duplicate ids the first record wins.
template <class List> auto findById(const List& list, const QString& id) {
    for (const auto& record : list) {
        if (record->id == id)
            return record;
    }
    return typename List::value_type();
}

} // namespace

ContentBloc::ContentBloc(PlayerRepository& player, StorageRepository& storage,
                         ContentRepository& content)
    : Bloc(*this, QStringLiteral("ContentBloc")), player_(player), storage_(storage),
      content_(content) {}

// Handlers are members taking their event by value: a coroutine must not refer to the
// temporary lambda or event that started it.
void ContentBloc::loadContents(const QString& m3uUrl) {
    add(LoadContents{m3uUrl}, [this](const LoadContents& e) { return onLoadContents(e); });
}
void ContentBloc::searchTitle(bool isFirst, const QString& title) {
    add(SearchContentTitle{isFirst, title},
        [this](const SearchContentTitle& e) { return onSearchContentTitle(e); });
}
void ContentBloc::clearSearch(bool isFirst) {
    add(ClearContentSearch{isFirst},
        [this](const ClearContentSearch& e) { return onClearContentSearch(e); });
}
void ContentBloc::liked(ContentsType contentType, const QString& id, bool liked) {
    add(LikedContent{contentType, id, liked},
        [this](const LikedContent& e) { return onLikedContent(e); });
}
void ContentBloc::watched(ContentsType contentType, const QString& id) {
    add(WatchedContent{contentType, id},
        [this](const WatchedContent& e) { return onWatchedContent(e); });
}
void ContentBloc::addToContinueMovies(const QString& id, double progress) {
    add(AddToContinueMovies{id, progress},
        [this](const AddToContinueMovies& e) { return onAddToContinueMovies(e); });
}
void ContentBloc::clearLocalContent(ContentsType contentType, const QStringList& ids) {
    add(ClearLocalContent{contentType, ids},
        [this](const ClearLocalContent& e) { return onClearLocalContent(e); });
}
void ContentBloc::selectChannel(bool isCategory, int index) {
    add(SelectChannel{isCategory, index},
        [this](const SelectChannel& e) { return onSelectChannel(e); });
}
void ContentBloc::updatePrograms(const ProgramList& programs) {
    add(UpdatePrograms{programs}, [this](const UpdatePrograms& e) { return onUpdatePrograms(e); });
}
void ContentBloc::selectProgram(int index) {
    add(SelectProgram{index}, [this](const SelectProgram& e) { return onSelectProgram(e); });
}
// Hands the notice out once per load. Asked under any status but LOADED, it returns an empty text
// without setting the flag, so an early call does not use the notice up.
QString ContentBloc::takeUnplayableNotice() {
    if (noticeTold_ || state().status != ContentProcessStatus::LOADED)
        return {};
    noticeTold_ = true;
    return state().unplayableNotice;
}

// Works like takeUnplayableNotice but with its own flag, so taking one notice leaves the other
// available.
QString ContentBloc::takeRefreshNotice() {
    if (refreshNoticeTold_ || state().status != ContentProcessStatus::LOADED)
        return {};
    refreshNoticeTold_ = true;
    return state().refreshNotice;
}

// Repeats the latest load with the address it was given; an empty one leads to the six separate
// lists again.
void ContentBloc::retryLoad() {
    loadContents(lastM3uUrl_);
}

void ContentBloc::clear() {
    add(ClearContents{}, [this](const ClearContents& e) { return onClearContents(e); });
}

BlocTask ContentBloc::onLoadContents(LoadContents event) {
    // Each load remembers its own number. If this one takes 5 and another load starts during an
    // await, generation_ becomes 6, and the comparison after the awaits ends this one.
    const quint64 generation = ++generation_;
    ContentState loading = withStatus(state(), Status::LOADING);
    clearLists(loading);
    loading.searchTitle.clear();
    // Published before the first await, so listeners see the emptied lists and LOADING at once,
    // and a failed load has no old catalogue left to show.
    produce(std::move(loading));

    Catalogue catalogue;
    ListLookups movieLookups;
    ListLookups seriesLookups;
    ListLookups channelLookups;
    QString notice;
    // Only collects the failure sentences and the refresh notice. It is never published itself:
    // its texts are copied over once the load has proved to be current.
    ContentState told;
    bool failed = false;
    lastM3uUrl_ = event.m3uUrl;
    try {
        if (!event.m3uUrl.isEmpty()) {
            M3uResult parsed = co_await content_.parseM3U(event.m3uUrl);
            catalogue = std::move(parsed.catalogue);
            notice = unplayableEntriesSentence(parsed.skipped);
            // One playlist feeds all three sections, so without a usable result each gets the same
            // sentence. When the result is usable but a failure reason came with it, the lists are
            // shown and the reason becomes the refresh notice.
            if (!parsed.ok) {
                told.movieFailure = parsed.failureSentence;
                told.seriesFailure = parsed.failureSentence;
                told.channelFailure = parsed.failureSentence;
            } else if (parsed.failure != FailureReason::none) {
                told.refreshNotice = refreshNoticeOf(parsed.failure, content_.textLookup());
            }
        } else {
            const CatalogueLoadPtr load = content_.beginLoad();
            // The six lists are asked for at once, from the copy or the server alike: each is
            // built on a worker as soon as its text is in, and the refresh was decided once for
            // the whole load, so their order no longer matters to it. They are taken in the
            // usual order.
            auto movieCategories = content_.getCategories(ContentsType::movie, load);
            auto seriesCategories = content_.getCategories(ContentsType::series, load);
            auto channelCategories = content_.getCategories(ContentsType::channel, load);
            auto movies = content_.getContents(ContentsType::movie, load);
            auto series = content_.getContents(ContentsType::series, load);
            auto channels = content_.getChannels(load);
            catalogue.movieCategories = co_await std::move(movieCategories);
            catalogue.seriesCategories = co_await std::move(seriesCategories);
            catalogue.channelCategories = co_await std::move(channelCategories);
            catalogue.movies = co_await std::move(movies);
            catalogue.series = co_await std::move(series);
            catalogue.channels = co_await std::move(channels);
            // Reached only after all six lists have been awaited, so the failures are read when no
            // list is outstanding.
            content_.finishLoad(load);
            tellFailures(load->failures, told, content_.textLookup());
        }
        // Lower-casing 170k titles once, here and off the UI thread, keeps keystrokes cheap,
        // and so does numbering the categories for the counts. Each list on its own worker: the
        // load ends when the largest is done, not when all three are.
        PoolWork<ListLookups> movieWork = runOnPool(&lookupsOf<ContentList>, catalogue.movies);
        // Both tasks are started before either is awaited, so they run side by side. They receive
        // copies of the list objects, since the catalogue's own are still needed for the state
        // built below.
        PoolWork<SmallerLookups> otherWork =
            runOnPool(&smallerLookupsOf, catalogue.series, catalogue.channels);
        movieLookups = co_await movieWork;
        SmallerLookups others = co_await otherWork;
        seriesLookups = std::move(others.series);
        channelLookups = std::move(others.channels);
    } catch (const std::exception&) {
        // HolderGone, thrown by an await once this object is destroyed, does not derive from
        // std::exception and so passes this handler by. Catching everything here would let the
        // code below run on a destroyed holder.
        failed = true;
    }
    // A newer load, or a clear, took over while this one waited: its result is stale.
    if (generation != generation_)
        co_return;

    // Starts from the state as it is now, not from the one published at the start: searches or
    // selections made during the awaits would otherwise be undone. After a failure only the status
    // changes, and the lists stay as they are.
    ContentState next = withStatus(state(), failed ? Status::FAILED : Status::LOADED);
    if (!failed) {
        next.movieCategories = std::move(catalogue.movieCategories);
        next.seriesCategories = std::move(catalogue.seriesCategories);
        next.channelCategories = std::move(catalogue.channelCategories);
        next.movies = std::move(catalogue.movies);
        next.series = std::move(catalogue.series);
        next.channels = std::move(catalogue.channels);
        next.movieTitles = std::move(movieLookups.titles);
        next.seriesTitles = std::move(seriesLookups.titles);
        next.channelTitles = std::move(channelLookups.titles);
        next.movieNumbering = std::move(movieLookups.numbering);
        next.seriesNumbering = std::move(seriesLookups.numbering);
        next.channelNumbering = std::move(channelLookups.numbering);
        next.unplayableNotice = notice;
        next.movieFailure = told.movieFailure;
        next.seriesFailure = told.seriesFailure;
        next.channelFailure = told.channelFailure;
        next.refreshNotice = told.refreshNotice;
        // Reset before produce(), which calls the listeners directly: one that asks for a notice
        // right away must find it not yet told.
        noticeTold_ = false;
        refreshNoticeTold_ = false;
    }
    produce(std::move(next));
}

// deliver() skips the equality check, so a changed second title reaches the listeners whether or
// not the state's comparison counts it. Other search results go through produce(), which drops a
// state equal to the current one.
void ContentBloc::publishSearch(ContentState next) {
    if (next.secondSearchTitle != state().secondSearchTitle)
        deliver(std::move(next));
    else
        produce(std::move(next));
}

BlocTask ContentBloc::onSearchContentTitle(SearchContentTitle event) {
    produce(withStatus(state(), Status::SEARCH));
    // The wait returns control to the event loop, so the screens can react to SEARCH before
    // SEARCHED follows.
    co_await QCoro::sleepFor(10ms);
    // Read again after the wait, because another handler may have published meanwhile. Only one of
    // the two titles is replaced, so a search just finished in the other field keeps its text.
    ContentState next = withStatus(state(), Status::SEARCHED);
    if (event.isFirst)
        next.searchTitle = event.title;
    else
        next.secondSearchTitle = event.title;
    publishSearch(std::move(next));
}

BlocTask ContentBloc::onClearContentSearch(ClearContentSearch event) {
    produce(withStatus(state(), Status::SEARCH));
    co_await QCoro::sleepFor(10ms);
    ContentState next = withStatus(state(), Status::SEARCHED);
    // Clearing the first search also drops the channel and category selection, with -1 for none;
    // clearing the second touches only its own title.
    if (event.isFirst) {
        next.searchTitle.clear();
        next.selectedChannelIndex = -1;
        next.selectedChannelCategoryIndex = -1;
    } else {
        next.secondSearchTitle.clear();
    }
    publishSearch(std::move(next));
}

BlocTask ContentBloc::onLikedContent(LikedContent event) {
    produce(withStatus(state(), Status::LIKE));
    // The store and the record both take the value the sender asked for, so a repeated or
    // raced request cannot leave them disagreeing.
    co_await player_.setLiked(event.contentType, event.id, event.liked);
    // Taken after the await, since a load may have replaced the lists while the store was written;
    // the record must be looked up in the lists that are current now.
    ContentState next = withStatus(state(), Status::LIKED);
    switch (event.contentType) {
    case ContentsType::movie:
        // The lists hold pointers, so the flag is set on the record itself, which the current
        // state's list shares with this copy.
        if (auto record = findById(next.movies, event.id))
            record->liked = event.liked;
        else
            co_return;
        break;
    case ContentsType::series:
        if (auto record = findById(next.series, event.id))
            record->liked = event.liked;
        else
            co_return;
        break;
    case ContentsType::channel:
        if (auto record = findById(next.channels, event.id))
            record->liked = event.liked;
        else
            co_return;
        break;
    default:
        // Unlike onWatchedContent, kinds without a list here end without publishing a result.
        co_return;
    }
    produce(std::move(next));
}

BlocTask ContentBloc::onWatchedContent(WatchedContent event) {
    produce(withStatus(state(), Status::WATCH));
    // The repository is told first, whatever the kind; the records below are marked only once that
    // has finished.
    co_await player_.watched(event.contentType, event.id);
    ContentState next = withStatus(state(), Status::WATCHED);
    switch (event.contentType) {
    case ContentsType::movie:
        if (auto record = findById(next.movies, event.id))
            record->watched = true;
        else
            co_return;
        break;
    case ContentsType::series:
        if (auto record = findById(next.series, event.id))
            record->watched = true;
        else
            co_return;
        break;
    case ContentsType::channel:
        if (auto record = findById(next.channels, event.id))
            record->watched = true;
        else
            co_return;
        break;
    default:
        break; // nothing to mark, the step is still reported
    }
    produce(std::move(next));
}

BlocTask ContentBloc::onAddToContinueMovies(AddToContinueMovies event) {
    produce(withStatus(state(), Status::WATCH));
    // The repository receives the progress before the movie is looked up, so this call is made
    // even for an id the movie list does not hold.
    co_await player_.saveToContinueWatching(ContentsType::movie, event.id, event.progress);
    ContentState next = withStatus(state(), Status::WATCHED);
    const ContentPtr movie = findById(next.movies, event.id);
    if (!movie)
        co_return;
    movie->progress = event.progress;
    produce(std::move(next));
}

BlocTask ContentBloc::onClearLocalContent(ClearLocalContent event) {
    produce(withStatus(state(), Status::CLEAR));
    // Without a data storage neither the histories nor the records are changed, so the two stay in
    // step.
    if (!storage_.hasDataStorage())
        co_return;
    const QSet<QString> ids(event.ids.cbegin(), event.ids.cend());
    // Two ways to match a stored entry: `selected` compares it whole, while `entryOfSelected`
    // first reduces it with resumeKeyOf, for the continue-watching and episode lists, whose
    // entries carry more than the bare id.
    auto selected = [&ids](const QString& entry) { return ids.contains(entry); };
    auto entryOfSelected = [&ids](const QString& entry) {
        return ids.contains(history_lists::resumeKeyOf(entry));
    };
    ContentState next = withStatus(state(), Status::CLEARED);
    // Names the plain id history to prune after the switch. It stays empty for kinds without one,
    // and the store is then not written.
    QString historyKey;
    switch (event.contentType) {
    case ContentsType::channel:
        // std::as_const makes the loop use const iterators, which keeps a shared Qt container from
        // detaching. The records can still be changed, as only the pointers are const.
        for (const auto& channel : std::as_const(next.channels)) {
            if (ids.contains(channel->id))
                channel->watched = false;
        }
        historyKey = storage_keys::watchedChannels;
        break;
    case ContentsType::movie:
        // Reads, filters and writes back with no await in between, so no other handler can slip in
        // a change that this save would overwrite.
        storage_.saveStringData(
            storage_keys::continueWatchMovies,
            history_lists::removeWhere(storage_.getStringData(storage_keys::continueWatchMovies),
                                       entryOfSelected));
        for (const auto& movie : std::as_const(next.movies)) {
            if (ids.contains(movie->id)) {
                // Flag and progress are reset together, matching the two stored lists a movie is
                // removed from.
                movie->watched = false;
                movie->progress = 0.0;
            }
        }
        historyKey = storage_keys::watchedMovies;
        break;
    case ContentsType::series:
        // Every watched episode of the series goes too ("<series id>-<episode id>").
        storage_.saveStringData(
            storage_keys::watchedEpisods,
            history_lists::removeWhere(storage_.getStringData(storage_keys::watchedEpisods),
                                       entryOfSelected));
        for (const auto& show : std::as_const(next.series)) {
            if (ids.contains(show->id)) {
                show->watched = false;
                show->progress = 0.0;
            }
        }
        historyKey = storage_keys::watchedSeries;
        break;
    default:
        break;
    }
    if (!historyKey.isEmpty()) {
        storage_.saveStringData(
            historyKey, history_lists::removeWhere(storage_.getStringData(historyKey), selected));
    }
    produce(std::move(next));
}

BlocTask ContentBloc::onSelectChannel(SelectChannel event) {
    // Refers to the live state, not a copy. That holds because nothing is awaited and withStatus
    // copies it before produce() replaces it.
    const ContentState& current = state();
    if (event.isCategory) {
        if (event.index == current.selectedChannelCategoryIndex)
            co_return;
        ContentState next = withStatus(current, Status::SELECTED_CATEGORY);
        next.selectedChannelCategoryIndex = event.index;
        // A channel chosen under the previous category must not carry over to the new one, so the
        // selection starts at none.
        next.selectedChannelIndex = -1;
        produce(std::move(next));
    } else {
        // Choosing the selected channel again is ignored; it neither publishes a state nor clears
        // the selection.
        if (event.index == current.selectedChannelIndex)
            co_return;
        ContentState next = withStatus(current, Status::SELECTED_CONTENT);
        next.selectedChannelIndex = event.index;
        produce(std::move(next));
    }
}

BlocTask ContentBloc::onUpdatePrograms(UpdatePrograms event) {
    ContentState next = withStatus(state(), Status::UPDATED_PROGRAMS);
    next.programs = std::move(event.programs);
    // The old index pointed into the replaced guide, so it is dropped along with it.
    next.selectedProgramIndex = -1;
    // The programmes take no part in equality, yet a new guide must reach the screens.
    deliver(std::move(next));
    // Nothing is awaited, but this keyword is what makes the function a coroutine, as add()
    // requires of handlers; without it no BlocTask would be returned.
    co_return;
}

BlocTask ContentBloc::onSelectProgram(SelectProgram event) {
    // Both states are published within one call, with no wait between them, so listeners are
    // called with SELECT_PROGRAM and then SELECTED_PROGRAM.
    produce(withStatus(state(), Status::SELECT_PROGRAM));
    ContentState next = withStatus(state(), Status::SELECTED_PROGRAM);
    next.selectedProgramIndex = event.index;
    produce(std::move(next));
    co_return;
}

BlocTask ContentBloc::onClearContents(ClearContents) {
    // Makes a load that is still waiting stale: it finds a different number when it resumes and
    // ends, instead of filling the lists just cleared.
    ++generation_;
    ContentState next = withStatus(state(), Status::INIT);
    clearLists(next);
    produce(std::move(next));
    co_return;
}

} // namespace lumora
