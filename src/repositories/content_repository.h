#pragma once

#include "models/catalogue.h"
#include "models/program_model.h"
#include "platform/box_store.h"
#include "repositories/catalogue_cache.h"
#include "repositories/failure_sentences.h"
#include "repositories/http_client.h"
#include "repositories/m3u_parser.h"
#include "repositories/playlist_guide.h"
#include "repositories/program_guide.h"
#include "repositories/xtream_lists.h"
#include "shared/utils/enums.h"
#include "shared/utils/logger.h"

#include <QJsonObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

class StorageRepository;
class UtilRepository;

// "continue-watching" (movies) or "recent", then "all" and "favorites", titled in the language
// of the lookup; M3U lists name the kind in the first title.
CategoryList virtualCategories(ContentsType kind, bool withKindName, const TextLookup& text);
// Puts them at the head of every non-empty category list of a parsed playlist.
void addM3uVirtualCategories(Catalogue& catalogue, const TextLookup& text);

// A list a load could not fetch or read, told to the user in one sentence.
struct ListFailure {
    XtreamList list;
    FailureReason reason = FailureReason::none;
    QString sentence;
    bool copyShown = false; // the stored copy stands in for it
};

// One catalogue load of one playlist: the refresh decision made when it began, whether any
// list of a due refresh could not be fetched, and why.
struct CatalogueLoad {
    RefreshDecision decision;
    bool fetchFailed = false;
    QList<ListFailure> failures;
};
using CatalogueLoadPtr = std::shared_ptr<CatalogueLoad>;

// What the cache offers for one list.
struct SavedData {
    QString key;       // where a fetched copy goes; empty for kinds without a copy
    StoredText stored; // the stored copy, possibly empty
    bool useStored = false;
};

// The result of parsing an M3U playlist; `ok` false when it could not be obtained at all.
struct M3uResult {
    bool ok = false;
    Catalogue catalogue;
    QList<int> failedEntries;
    QStringList guideUrls; // from the playlist's header
    M3uSkips skipped;
    // Why the download failed: the whole playlist when `ok` is false, else the stored copy is
    // shown in its place.
    FailureReason failure = FailureReason::none;
    QString failureSentence;
};

// A JSON object answer (details, a channel's guide): an empty object when the request failed,
// with why.
struct ObjectAnswer {
    QJsonObject object;
    FailureReason failure = FailureReason::none;
};

// The catalogue's only door to the network: the Xtream Codes lists, details and guide, and M3U
// playlists, with the per-playlist copy in the playlist box. Operations never throw: failures give
// empty results. Parsing and record building run on worker threads; results come back on the
// thread that awaits.
class ContentRepository {
public:
    ContentRepository(StorageRepository& storage, UtilRepository& util);
    ~ContentRepository();

    HttpClient& httpClient() { return http_; }
    CatalogueCache& cache() { return cache_; }
    // The programme guide of the selected M3U playlist, and the XMLTV guide an Xtream account's
    // channels fall back on when their short guide is empty.
    PlaylistGuide& playlistGuide() { return *guide_; }
    PlaylistGuide& xtreamGuide() { return *xtreamGuide_; }
    // Injected by tests and benchmarks; defaults to the fastest parser built in.
    void setJsonEngine(JsonEngine engine) { engine_ = engine; }
    // Threads used to build M3U records.
    void setM3uThreads(int threads) { m3uThreads_ = threads; }

    // A load decides once whether to refresh; pass it to every list operation of that load and
    // finish it at the end. Operations called without one decide for themselves and never renew
    // the refresh date.
    CatalogueLoadPtr beginLoad();
    void finishLoad(const CatalogueLoadPtr& load);

    QCoro::Task<CategoryList> getCategories(ContentsType kind, CatalogueLoadPtr load = nullptr);
    QCoro::Task<ContentList> getContents(ContentsType kind, CatalogueLoadPtr load = nullptr);
    QCoro::Task<ChannelList> getChannels(CatalogueLoadPtr load = nullptr);
    QCoro::Task<ObjectAnswer> getDetails(ContentsType kind, QString id);
    QCoro::Task<ProgramGuide> getPrograms(QString channelId);
    // getPrograms in its two steps, for a screen that asks for many channels: the server's guide
    // of the channel (one request; for M3U the playlist's guide), and the account's XMLTV guide,
    // which may first have to be fetched and read.
    QCoro::Task<ProgramGuide> getShortPrograms(QString channelId);
    QCoro::Task<ProgramGuide> xtreamGuideOf(QString channelId);
    // Downloads (or takes from the copy) and parses a playlist; one call is one whole load.
    QCoro::Task<M3uResult> parseM3U(QString url);

    SavedData getSavedData(ContentsType kind, bool categories, CatalogueLoad* load) const;

    // "<xtreamApiUrl>&action=<action>", identifiers percent-encoded.
    static QUrl actionUrl(const QString& action);
    static QString encoded(const QString& identifier);
    TextLookup textLookup() const;

private:
    QCoro::Task<XtreamBuild> loadList(XtreamList which, ContentsType kind, bool categories,
                                      QString action, CatalogueLoadPtr load);
    QCoro::Task<ObjectAnswer> getObject(QUrl url, QString what);
    void reportSkipped(const XtreamBuild& built, XtreamList which) const;

    StorageRepository& storage_;
    UtilRepository& util_;
    HttpClient http_;
    CatalogueCache cache_;
    std::unique_ptr<PlaylistGuide> guide_;
    std::unique_ptr<PlaylistGuide> xtreamGuide_;
    ChannelList xtreamChannels_; // of the last channel list loaded, for the XMLTV fallback
    QString xtreamGuideFor_;     // the playlist the fallback guide was started for
    JsonEngine engine_;
    int m3uThreads_ = 2;
    Logger logger_;
};

} // namespace lumora
