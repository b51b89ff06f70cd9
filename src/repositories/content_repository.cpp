/*
 * Loads a playlist's catalogue, details and programme guides, from an Xtream account list by list
 * or from an M3U playlist as a whole. A load starts with beginLoad, whose refresh decision
 * getSavedData applies to its lists, and ends with finishLoad. In between, loadList and parseM3U
 * choose between the stored copy and the network, build the records on the thread pool and turn to
 * an old copy when the fetch fails. getChannels keeps its result in xtreamChannels_, so it has to
 * run before the XMLTV fallback of getPrograms can find anything.
 */
#include "repositories/content_repository.h"

#include "platform/small_object_heap.h"
#include "repositories/json_text.h"
#include "repositories/m3u_guide_attributes.h"
#include "repositories/m3u_parser.h"
#include "repositories/picture_headers.h"
#include "repositories/storage_repository.h"
#include "repositories/unplayable_entries.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/thread_hand_off.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lumora {

namespace {

// Work handed to the thread pool. Coroutines pass plain functions and arguments and keep no
// capturing lambda or temporary across the await: g++ 12 destroys such objects twice.
XtreamBuild buildFetchedList(XtreamList which, QByteArray utf8, HistoryMarks marks,
                             JsonEngine engine) {
    XtreamBuild build = buildXtreamList(which, std::move(utf8), marks, engine);
    releaseThreadFreeMemory();
    return build;
}
XtreamBuild buildStoredList(XtreamList which, StoredText stored, HistoryMarks marks,
                            JsonEngine engine) {
    // The stored text is read here, on the pool thread, so that reading a large list does not hold
    // up the window.
    XtreamBuild build = buildXtreamList(which, stored.read(), marks, engine);
    releaseThreadFreeMemory();
    return build;
}

// Gives nothing when the stored text cannot be decoded; parseM3U then has to do without the copy.
std::optional<QByteArray> decodeStoredText(StoredText stored) {
    return json_text::decodeStringInPlace(stored.read());
}
// The counterpart of decodeStoredText: a downloaded playlist is stored in this form, while the
// Xtream lists are stored as the server sent them.
QByteArray encodeBytes(QByteArray utf8) {
    return json_text::encodeString(QByteArrayView(utf8));
}
// The parse, with what the playlist says about its guides read from the same bytes.
struct M3uParseWithGuide {
    M3uParse parse;
    M3uHeader header;
};
M3uParseWithGuide parseBytes(QByteArray utf8, HistoryMarks marks, int threads) {
    M3uParseWithGuide result;
    result.parse = parseM3uUtf8(utf8, marks, threads);
    // The order is fixed: the parse creates the channels, the header is read next, and
    // attachGuideInfo needs both.
    result.header = m3u::readHeader(utf8);
    m3u::attachGuideInfo(utf8, result.header, result.parse.catalogue.channels);
    // The pictures of entries with headers are fetched with them (made here, off the UI thread).
    picture_headers::replace(picture_headers::tableOf(result.parse.catalogue));
    // A parameter would live until the return, so this reference to the bytes is dropped by hand
    // before the call below.
    utf8 = QByteArray();
    releaseThreadFreeMemory();
    return result;
}
// The callers drop the returned task, and the coroutine runs on without them. The playlist id,
// sources and channels are therefore taken by value and live in the coroutine; guide is a bare
// pointer and has to outlive the work.
QCoro::Task<> usePlaylistGuide(PlaylistGuide* guide, QString playlistId, QStringList sources,
                               ChannelList channels) {
    co_await guide->use(std::move(playlistId), std::move(sources), std::move(channels));
}

// Names the list in failure messages, as the user knows it.
QString listName(XtreamList which) {
    // There is no default branch, so a compiler that warns about unhandled enum values points here
    // when a list is added. The last return only serves a value outside the enum.
    switch (which) {
    case XtreamList::movieCategories:
        return QStringLiteral("the movie category list");
    case XtreamList::seriesCategories:
        return QStringLiteral("the series category list");
    case XtreamList::channelCategories:
        return QStringLiteral("the channel category list");
    case XtreamList::movies:
        return QStringLiteral("the movie list");
    case XtreamList::series:
        return QStringLiteral("the series list");
    case XtreamList::channels:
        return QStringLiteral("the channel list");
    }
    return QStringLiteral("the list");
}

// What the user reads when the list could not be loaded.
QString failedListSentence(XtreamList which, FailureReason reason, const TextLookup& text) {
    // Each list has its own text key and English fallback, so that a translation can phrase the
    // whole sentence instead of inserting a list name.
    switch (which) {
    case XtreamList::movieCategories:
        return failureSentence(QStringLiteral("load_failed_movie_categories"),
                               QStringLiteral("The movie categories could not be loaded"), reason,
                               text);
    case XtreamList::seriesCategories:
        return failureSentence(QStringLiteral("load_failed_series_categories"),
                               QStringLiteral("The series categories could not be loaded"), reason,
                               text);
    case XtreamList::channelCategories:
        return failureSentence(QStringLiteral("load_failed_channel_categories"),
                               QStringLiteral("The channel categories could not be loaded"), reason,
                               text);
    case XtreamList::movies:
        return failureSentence(QStringLiteral("load_failed_movies"),
                               QStringLiteral("The movie list could not be loaded"), reason, text);
    case XtreamList::series:
        return failureSentence(QStringLiteral("load_failed_series"),
                               QStringLiteral("The series list could not be loaded"), reason, text);
    case XtreamList::channels:
        return failureSentence(QStringLiteral("load_failed_channels"),
                               QStringLiteral("The channel list could not be loaded"), reason,
                               text);
    }
    return {};
}

} // namespace

ContentRepository::ContentRepository(StorageRepository& storage, UtilRepository& util)
    : storage_(storage), util_(util), cache_(storage),
      guide_(std::make_unique<PlaylistGuide>(storage, util, cache_)),
      xtreamGuide_(std::make_unique<PlaylistGuide>(storage, util, cache_)),
      engine_(fastestJsonEngine()), logger_(QStringLiteral("ContentRepository")) {
    // The Xtream fallback is the panel's extra: the short guide is what the user was promised.
    xtreamGuide_->setSaysFailures(false);
}

ContentRepository::~ContentRepository() = default;

// Encodes everything but letters, digits and "-._~", so "a&b" becomes "a%26b" and an "&" in an id
// or password cannot start a new parameter.
QString ContentRepository::encoded(const QString& identifier) {
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

// The account address must already contain a query, since the action is added with "&". The action
// may bring further parameters of its own, whose values the caller has to encode first.
QUrl ContentRepository::actionUrl(const QString& action) {
    return QUrl(AppGlobals::instance().xtreamApiUrl + QStringLiteral("&action=") + action);
}

// The decision is taken once here and shared through the pointer, so lists that arrive later in
// the load are judged by the same time as the first.
CatalogueLoadPtr ContentRepository::beginLoad() {
    auto load = std::make_shared<CatalogueLoad>();
    load->decision = cache_.decide();
    return load;
}

// Must run after the last list of the load has returned, since any of them can still set
// fetchFailed. The Xtream list methods leave the call to the code that began the load; parseM3U
// makes it itself. A load that was not due leaves the date alone, even if it had to fetch
// something.
void ContentRepository::finishLoad(const CatalogueLoadPtr& load) {
    if (load && load->decision.refreshDue && !load->fetchFailed)
        cache_.markRefreshed(load->decision);
}

// Tells two things apart: stored is the copy there is, useStored whether it may be shown without
// asking the server. A copy that is due for refresh has the first without the second, and the
// callers keep it as a fallback for a failed fetch. A kind without a key, or no open box, gives
// neither.
SavedData ContentRepository::getSavedData(ContentsType kind, bool categories,
                                          CatalogueLoad* load) const {
    SavedData saved;
    saved.key = CatalogueCache::keyOf(kind, categories);
    if (saved.key.isEmpty() || !storage_.hasDataStorage())
        return saved;
    // A load that began on another playlist's box does not decide for this one.
    const bool ownDecision = load && load->decision.playlistId == storage_.dataStorageName();
    const RefreshDecision decision = ownDecision ? load->decision : cache_.decide();
    saved.stored = storage_.getStoredText(saved.key);
    saved.useStored = !decision.refreshDue && !saved.stored.isEmpty();
    return saved;
}

// The ids are fixed and only the titles are translated. With the English fallbacks and
// withKindName, movies start with "Resume to Watch Movies" and series with "Recently Viewed
// Series", while channels keep the plain "Recently Viewed".
CategoryList virtualCategories(ContentsType kind, bool withKindName, const TextLookup& text) {
    auto t = [&text](const char* key, const char* fallback) {
        return text(QString::fromLatin1(key), QString::fromLatin1(fallback));
    };
    QString firstId;
    QString firstTitle;
    if (kind == ContentsType::movie) {
        firstId = QStringLiteral("continue-watching");
        firstTitle = t("continue_watching", "Resume to Watch");
        if (withKindName)
            firstTitle += QLatin1Char(' ') + t("movies", "Movies");
    } else {
        firstId = QStringLiteral("recent");
        firstTitle = t("recently_viewed", "Recently Viewed");
        // Channels are titled as the Xtream client titles them, so both sources look alike.
        if (withKindName && kind == ContentsType::series)
            firstTitle += QLatin1Char(' ') + t("series", "Series");
    }
    return {
        std::make_shared<CategoryModel>(firstId, firstTitle),
        std::make_shared<CategoryModel>(QStringLiteral("all"), t("all", "ALL")),
        std::make_shared<CategoryModel>(QStringLiteral("favorites"), t("favorites", "Favorites"))};
}

// A kind without categories of its own stays empty instead of showing three virtual ones with
// nothing behind them; getCategories keeps the same rule. The function does not look for virtual
// categories already there, so it must run once per catalogue.
void addM3uVirtualCategories(Catalogue& c, const TextLookup& text) {
    if (!c.movieCategories.isEmpty())
        c.movieCategories = virtualCategories(ContentsType::movie, true, text) + c.movieCategories;
    if (!c.seriesCategories.isEmpty())
        c.seriesCategories =
            virtualCategories(ContentsType::series, true, text) + c.seriesCategories;
    if (!c.channelCategories.isEmpty())
        c.channelCategories =
            virtualCategories(ContentsType::channel, true, text) + c.channelCategories;
}

void ContentRepository::reportSkipped(const XtreamBuild& built, XtreamList which) const {
    // One line per list, never one per element: a broken panel may break every one of them.
    if (built.skipped == 0)
        return;
    // If 12 of 300 elements were skipped and two notes kept, the line reads "12 of 300 elements
    // skipped (first; second; …)", the dots standing for those without a note. The last two values
    // are filled in together, so a "%5" inside a note is not replaced.
    logger_.warning(
        QStringLiteral("%1: %2 of %3 elements skipped (%4%5)")
            .arg(listName(which))
            .arg(built.skipped)
            .arg(built.elements)
            .arg(built.skipNotes.join(QStringLiteral("; ")),
                 built.skipped > built.skipNotes.size() ? QStringLiteral("; …") : QString()));
}

// The returned function holds this, so it must not be kept longer than the repository.
TextLookup ContentRepository::textLookup() const {
    return [this](const QString& key, const QString& fallback) {
        return util_.getText(key, fallback);
    };
}

// Tries up to three sources in turn: a stored copy that is still fresh, the server, and after a
// failed fetch the outdated copy. The result has ok set if one of them could be built; otherwise
// it is a default one with empty lists. The load is taken by value, which keeps it alive across
// the awaits, and may be null for a list fetched on its own.
QCoro::Task<XtreamBuild> ContentRepository::loadList(XtreamList which, ContentsType kind,
                                                     bool categories, QString action,
                                                     CatalogueLoadPtr load) {
    const SavedData saved = getSavedData(kind, categories, load.get());
    // Read before the work goes to the pool and passed along as a value, so the workers need no
    // access to the storage. Categories are built with empty marks.
    HistoryMarks marks = categories ? HistoryMarks{} : HistoryMarks::read(storage_);
    const JsonEngine engine = engine_;

    if (saved.useStored) {
        PoolWork<XtreamBuild> work =
            runOnPool(&buildStoredList, which, saved.stored, marks, engine);
        XtreamBuild built = co_await work;
        if (built.ok) {
            reportSkipped(built, which);
            co_return built;
        }
        // A copy that no longer builds is as good as none: fetch a new one.
        logger_.warning(QStringLiteral("stored %1 could not be read (%2); fetching")
                            .arg(saved.key, built.error));
    }

    const QString actionName = action.section(QLatin1Char('&'), 0, 0);
    const HttpResponse response =
        co_await http_.get(actionUrl(action), AnswerKind::list, listName(which));
    QString failure;
    // Worked out from the response first; the checks below replace it with notValid where the
    // transfer succeeded but its content is of no use.
    FailureReason reason = failureReasonOf(response);
    if (!response.ok()) {
        failure = response.error.isEmpty() ? QStringLiteral("status %1").arg(response.status)
                                           : response.error;
    } else if (!response.looksLikeJson()) {
        // A server can answer with success and still send a web page. That counts as a failed
        // fetch, so an outdated copy gets its chance here too.
        failure = QStringLiteral("answer is not JSON (%1)").arg(response.contentType);
        reason = FailureReason::notValid;
    }
    if (failure.isEmpty()) {
        PoolWork<XtreamBuild> work =
            runOnPool(&buildFetchedList, which, response.body, marks, engine);
        XtreamBuild fetched = co_await work;
        if (fetched.ok) {
            reportSkipped(fetched, which);
            // Stored only now that its records were built, so a copy always loads again.
            // Without a playlist box (a tool reading an account) there is nowhere to keep it.
            if (storage_.hasDataStorage() && fetched.elements > 0 &&
                !storage_.saveUtf8Data(saved.key, response.body))
                logger_.warning(QStringLiteral("%1 is not kept: too large for the store; the next "
                                               "start fetches it again")
                                    .arg(listName(which)));
            else if (storage_.hasDataStorage() && !saved.stored.isEmpty())
                storage_.saveStringData(saved.key, QString()); // an empty list is never kept
            co_return fetched;
        }
        failure = fetched.error;
        reason = FailureReason::notValid;
    }

    logger_.warning(QStringLiteral("%1 failed: %2").arg(actionName, failure));
    // Prepared before the fallback is tried, because a failure is reported even when an old copy
    // can be shown; copyShown then tells the two cases apart.
    ListFailure told{which, reason, failedListSentence(which, reason, textLookup())};
    // The refresh could not fetch: keep showing the copy, and leave the date for the next load.
    XtreamBuild result;
    // With useStored set, this copy was already tried at the top and could not be built, so a
    // second attempt would be wasted.
    if (!saved.useStored && !saved.stored.isEmpty()) {
        PoolWork<XtreamBuild> work =
            runOnPool(&buildStoredList, which, saved.stored, marks, engine);
        XtreamBuild built = co_await work;
        if (built.ok) {
            told.copyShown = true;
            result = std::move(built);
        }
    }
    if (load) {
        // One failed list is enough to make finishLoad keep the old date, so the whole catalogue
        // is due again on the next load.
        load->fetchFailed = true;
        load->failures.append(std::move(told));
    }
    co_return result;
}

QCoro::Task<CategoryList> ContentRepository::getCategories(ContentsType kind,
                                                           CatalogueLoadPtr load) {
    XtreamList which;
    QString action;
    switch (kind) {
    case ContentsType::movie:
        which = XtreamList::movieCategories;
        action = QStringLiteral("get_vod_categories");
        break;
    case ContentsType::series:
        which = XtreamList::seriesCategories;
        action = QStringLiteral("get_series_categories");
        break;
    case ContentsType::channel:
        which = XtreamList::channelCategories;
        action = QStringLiteral("get_live_categories");
        break;
    default:
        // Returns before which is used, as it has no value for other kinds, and without marking
        // the load as failed.
        co_return CategoryList{};
    }
    // The virtual titles are those of the language active when the load starts.
    const CategoryList virtuals = virtualCategories(kind, false, textLookup());
    XtreamBuild built = co_await loadList(which, kind, true, action, std::move(load));
    // Covers a failed load as well as an account without such categories: the virtual ones are not
    // shown alone.
    if (built.categories.isEmpty())
        co_return CategoryList{};
    co_return virtuals + built.categories;
}

// Only movies and series share this record type. Channels have getChannels, and asking for them
// here gives an empty list without a request.
QCoro::Task<ContentList> ContentRepository::getContents(ContentsType kind, CatalogueLoadPtr load) {
    if (kind == ContentsType::movie)
        co_return (co_await loadList(XtreamList::movies, kind, false,
                                     QStringLiteral("get_vod_streams"), std::move(load)))
            .contents;
    if (kind == ContentsType::series)
        co_return (co_await loadList(XtreamList::series, kind, false, QStringLiteral("get_series"),
                                     std::move(load)))
            .contents;
    co_return ContentList{};
}

QCoro::Task<ChannelList> ContentRepository::getChannels(CatalogueLoadPtr load) {
    ChannelList channels = (co_await loadList(XtreamList::channels, ContentsType::channel, false,
                                              QStringLiteral("get_live_streams"), std::move(load)))
                               .channels;
    // Kept for xtreamGuideOf, which needs the channels to match them with the XMLTV guide. After a
    // failed load the list is empty, and that fallback then stays off.
    xtreamChannels_ = channels;
    xtreamGuideFor_.clear(); // a new list: the fallback guide matches these channels
    co_return channels;
}

// Fetches one JSON object. Callers have to look at failure first: on any failure the object stays
// empty, which looks the same as a server answering with an empty object.
QCoro::Task<ObjectAnswer> ContentRepository::getObject(QUrl url, QString what) {
    const HttpResponse response =
        co_await http_.get(url, AnswerKind::small, QStringLiteral("the %1 answer").arg(what));
    ObjectAnswer answer;
    if (!response.ok() || !response.looksLikeJson()) {
        logger_.warning(QStringLiteral("%1 failed: %2")
                            .arg(what, response.error.isEmpty() ? QStringLiteral("status %1 (%2)")
                                                                      .arg(response.status)
                                                                      .arg(response.contentType)
                                                                : response.error));
        answer.failure = failureReasonOf(response);
        // An answer that arrived but is not JSON has no transport failure to report. Left at none,
        // it would pass for a success with an empty object.
        if (answer.failure == FailureReason::none)
            answer.failure = FailureReason::notValid;
        co_return answer;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        logger_.warning(QStringLiteral("%1 failed: the answer is not a JSON object").arg(what));
        answer.failure = FailureReason::notValid;
        co_return answer;
    }
    answer.object = doc.object();
    co_return answer;
}

// Every kind other than movie is asked for as a series. For the movie "42" the action is
// "get_vod_info&vod_id=42", while the log name is cut at the "&" to "get_vod_info", so the id does
// not appear in it.
QCoro::Task<ObjectAnswer> ContentRepository::getDetails(ContentsType kind, QString id) {
    const QString action = kind == ContentsType::movie
                               ? QStringLiteral("get_vod_info&vod_id=")
                               : QStringLiteral("get_series_info&series_id=");
    co_return co_await getObject(actionUrl(action + encoded(id)),
                                 action.section(QLatin1Char('&'), 0, 0));
}

// Asks the short guide first, as it needs one small request per channel, and turns to the
// account's full guide only if that brought no entries, whether it failed or was just empty.
QCoro::Task<ProgramGuide> ContentRepository::getPrograms(QString channelId) {
    // An M3U playlist's guide comes from the XMLTV guides its header names.
    if (AppGlobals::instance().isM3u)
        co_return co_await guide_->programsOf(channelId);
    ProgramGuide guide = co_await getShortPrograms(channelId);
    if (guide.programs && !guide.programs->isEmpty())
        co_return guide;
    // No entries in the short guide: the account's XMLTV guide may have them.
    ProgramGuide fallback = co_await xtreamGuideOf(channelId);
    // If neither guide has entries, the short guide's outcome is the one reported. When it was
    // merely empty, its failure is none, and the user sees a channel without programmes, not an
    // error from the fallback.
    if (!fallback.programs || fallback.programs->isEmpty())
        fallback.failure = guide.failure;
    co_return fallback;
}

QCoro::Task<ProgramGuide> ContentRepository::getShortPrograms(QString channelId) {
    if (AppGlobals::instance().isM3u)
        co_return co_await guide_->programsOf(channelId);
    // Taken from the cache's clock, which also decides on refreshes, so a clock set there applies
    // to the guide too.
    const qint64 nowSeconds = cache_.now().toSecsSinceEpoch();
    const ObjectAnswer answer = co_await getObject(
        actionUrl(QStringLiteral("get_simple_data_table&stream_id=") + encoded(channelId)),
        QStringLiteral("get_simple_data_table"));
    ProgramGuide guide;
    if (answer.failure != FailureReason::none) {
        guide.failure = answer.failure;
        co_return guide;
    }
    // Building the guide can throw on data of an unexpected form. It is caught here and reported
    // as notValid, so that the exception does not travel on through the await into getPrograms.
    try {
        guide = programGuideFrom(answer.object, nowSeconds);
    } catch (const std::exception& e) {
        logger_.warning(
            QStringLiteral("get_simple_data_table failed: %1").arg(QString::fromUtf8(e.what())));
        guide.failure = FailureReason::notValid;
    }
    co_return guide;
}

QCoro::Task<ProgramGuide> ContentRepository::xtreamGuideOf(QString channelId) {
    const AppGlobals& g = AppGlobals::instance();
    // The guide needs a box to be kept in, channels to be matched and a host to ask; without one
    // of them the answer is an empty guide.
    if (!storage_.hasDataStorage() || xtreamChannels_.isEmpty() || g.xtreamHost.isEmpty())
        co_return ProgramGuide{};
    const QString playlist = storage_.dataStorageName();
    if (xtreamGuideFor_ != playlist) {
        // One guide for all channels, fetched once per refresh period and kept like an M3U
        // playlist's; its channels are found by their names.
        xtreamGuideFor_ = playlist;
        // User and password are encoded one by one, so a "&" or "#" in them does not cut the
        // address short.
        const QString source = g.xtreamHost + QStringLiteral("/xmltv.php?username=") +
                               encoded(g.xtreamUser) + QStringLiteral("&password=") +
                               encoded(g.xtreamPassword);
        // Not awaited. A QCoro task starts running when it is called, so the guide has been given
        // its source and channels before programsOf asks it below. xtreamGuideFor_ is set first,
        // so a second channel asking meanwhile does not start the same guide again.
        usePlaylistGuide(xtreamGuide_.get(), playlist, {source}, xtreamChannels_);
    }
    co_return co_await xtreamGuide_->programsOf(channelId);
}

// Produces the whole catalogue from one text: the fresh copy, a download, or after a failed
// download the outdated copy. Everything that follows works on bytes in text or body, and body is
// filled only by a download, which is how the later steps know whether there is something new to
// store.
QCoro::Task<M3uResult> ContentRepository::parseM3U(QString url) {
    const CatalogueLoadPtr load = beginLoad();
    const SavedData saved = getSavedData(ContentsType::m3u, false, load.get());
    HistoryMarks marks = HistoryMarks::read(storage_);
    const int threads = m3uThreads_;

    // The playlist stays in UTF-8 bytes throughout, whether stored or downloaded.
    std::optional<QByteArray> text;
    QByteArray body;
    FailureReason failure = FailureReason::none;
    if (saved.useStored) {
        PoolWork<std::optional<QByteArray>> decoding = runOnPool(&decodeStoredText, saved.stored);
        text = co_await decoding;
        if (!text)
            logger_.warning(QStringLiteral("stored playlist could not be read; downloading"));
    }
    if (!text) {
        const HttpResponse response =
            co_await http_.get(QUrl(url), AnswerKind::list, QStringLiteral("the playlist"));
        // An empty 200 answer is a server fault, not an empty playlist (that has "#EXTM3U").
        if (response.ok() && !response.looksLikeJson() && !response.body.isEmpty()) {
            body = response.body;
        } else {
            // Also reached by answers that came through but are empty or JSON, which a playlist
            // never is. They carry no failure of their own and are counted as notValid.
            failure = failureReasonOf(response);
            if (failure == FailureReason::none)
                failure = FailureReason::notValid;
            // An account whose login was refused gets its playlist refused too, for the same
            // reason.
            if (AppGlobals::instance().loginRefused && failure == FailureReason::refused)
                failure = FailureReason::loginFailed;
            logger_.warning(QStringLiteral("playlist download from %1 failed: %2")
                                .arg(redactedUrl(QUrl(url)), response.error.isEmpty()
                                                                 ? QStringLiteral("status %1 (%2)")
                                                                       .arg(response.status)
                                                                       .arg(response.contentType)
                                                                 : response.error));
            load->fetchFailed = true;
            // An outdated copy is still untried at this point. If useStored was set, the copy has
            // just proved unreadable and is not decoded again.
            if (!saved.useStored && !saved.stored.isEmpty()) {
                PoolWork<std::optional<QByteArray>> decoding =
                    runOnPool(&decodeStoredText, saved.stored);
                text = co_await decoding;
            }
        }
    }
    const QString sentence =
        failure == FailureReason::none
            ? QString()
            : failureSentence(QStringLiteral("load_failed_playlist"),
                              QStringLiteral("The playlist could not be loaded"), failure,
                              textLookup());
    // Neither a copy nor a download: the only way this method returns without ok.
    if (!text && body.isEmpty()) {
        M3uResult failed;
        failed.failure = failure;
        failed.failureSentence = sentence;
        co_return failed;
    }

    // The parse takes the last reference to a stored copy, and the encoding the last one to a
    // download, so their 100+ MB are freed on the workers, not between two frames of the window.
    QByteArray bytes = text ? std::move(*text) : body;
    text.reset();
    PoolWork<M3uParseWithGuide> parsing = runOnPool(&parseBytes, std::move(bytes), marks, threads);
    M3uParseWithGuide parsed = co_await parsing;
    M3uParse& parse = parsed.parse;
    // One summary, never a line per entry: a broken file may fail millions of them.
    if (!parse.failedEntries.isEmpty()) {
        QString summary = QStringLiteral("%1 of %2 playlist entries skipped: %3")
                              .arg(parse.failedEntries.size())
                              .arg(parse.entryCount)
                              .arg(parse.errorLines.join(QStringLiteral("; ")));
        if (parse.failedEntries.size() > parse.errorLines.size())
            summary += QStringLiteral("; and %1 more")
                           .arg(parse.failedEntries.size() - parse.errorLines.size());
        logger_.warning(summary);
    }
    if (parse.skipped.total() > 0)
        logger_.info(QStringLiteral("%1 of %2 playlist entries not listed: %3")
                         .arg(parse.skipped.total())
                         .arg(parse.entryCount)
                         .arg(skippedEntriesSummary(parse.skipped)));

    if (!body.isEmpty() && storage_.hasDataStorage()) {
        // Kept only now that its records were built.
        PoolWork<QByteArray> encoding = runOnPool(&encodeBytes, std::move(body));
        QByteArray encodedText = co_await encoding;
        if (!storage_.saveUtf8Data(saved.key, encodedText))
            logger_.warning(QStringLiteral("the playlist is not kept: too large for the store; the "
                                           "next start downloads it again"));
    }
    // Runs after the records were built and the store was tried. If an old copy stood in for a
    // failed download, fetchFailed is set and the date stays, so the next load tries again.
    finishLoad(load);
    // The guide follows on its own: the catalogue does not wait for a guide of hundreds of MB.
    if (storage_.hasDataStorage())
        usePlaylistGuide(guide_.get(), storage_.dataStorageName(), parsed.header.guideUrls,
                         parse.catalogue.channels);

    M3uResult result;
    result.ok = true;
    result.guideUrls = parsed.header.guideUrls;
    // Moved out only now, because the guide above takes its own copy of the channel list from this
    // catalogue.
    result.catalogue = std::move(parse.catalogue);
    result.failedEntries = std::move(parse.failedEntries);
    result.skipped = parse.skipped;
    // Can be set although ok is true: the catalogue then comes from the outdated copy, and the
    // sentence tells the user that the download failed.
    result.failure = failure;
    result.failureSentence = sentence;
    // Added after the bytes were stored, so the virtual categories never enter the copy and are
    // made in the current language on each load.
    addM3uVirtualCategories(result.catalogue, textLookup());
    co_return result;
}

} // namespace lumora
