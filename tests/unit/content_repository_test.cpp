// The catalogue client against the real stand-in server on loopback: request URLs, the JSON
// content-type and status rules, the fault switches, the copy with its refresh, the guide's
// current programme, M3U downloads, and both state holders end to end.
#include "repositories/content_repository.h"
#include "repositories/json_text.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "support/devserver_process.h"
#include "support/qstring_printer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <qcoro/qcorotask.h>

using namespace lumora;
using lumora::test::DevServerProcess;
using lumora::test::httpGet;
namespace keys = lumora::storage_keys;

namespace {

// One process serves the whole suite, as starting it for each test would be slow. Faults and
// request counts therefore carry over from test to test, and SetUp and the tests have to allow for
// that.
DevServerProcess* server = nullptr;

// Each test gets its own empty store and clock but shares the server and the application globals,
// which is why SetUp sets both back to a known state.
class ContentRepositoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new DevServerProcess;
        ASSERT_TRUE(server->start()) << server->error().toStdString();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server && server->running());
        // A test that armed a fault may have ended early, and the fault would otherwise still hit
        // this one.
        server->clearFaults();
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("pl"));
        useAccount();
        AppGlobals::instance().isM3u = false;
        // The lambda looks at the member each time, so changing now is enough to age the copies.
        repository.cache().setClock([this] { return now; });
    }

    static void useAccount(const QString& extra = {}) {
        // The extra text becomes part of the base address, and the action is added behind it. A
        // fault or filter given here thus applies to all API requests that follow, including those
        // of rawList.
        AppGlobals::instance().xtreamApiUrl =
            server->baseUrl() + QStringLiteral("/player_api.php?username=demo&password=demo") +
            extra;
    }
    // The server's own answer, read past the client.
    static QJsonArray rawList(const QString& action) {
        // An answer that is not a JSON list comes out as an empty array, so tests that rely on
        // this reference check first that it holds something.
        return QJsonDocument::fromJson(
                   httpGet(QUrl(AppGlobals::instance().xtreamApiUrl + "&action=" + action)).body)
            .array();
    }
    template <class List> static QStringList ids(const List& list) {
        QStringList out;
        for (const auto& r : list)
            out.append(r->id);
        return out;
    }

    // One whole load of the six lists, as the catalogue state holder makes it.
    Catalogue load() {
        // All six requests share one load object, so they follow one refresh decision and any
        // failure among them is noted in the same place. finishLoad has to come last, because only
        // then is it known whether the date may be renewed.
        const CatalogueLoadPtr l = repository.beginLoad();
        Catalogue c;
        c.movieCategories = QCoro::waitFor(repository.getCategories(ContentsType::movie, l));
        c.seriesCategories = QCoro::waitFor(repository.getCategories(ContentsType::series, l));
        c.channelCategories = QCoro::waitFor(repository.getCategories(ContentsType::channel, l));
        c.movies = QCoro::waitFor(repository.getContents(ContentsType::movie, l));
        c.series = QCoro::waitFor(repository.getContents(ContentsType::series, l));
        c.channels = QCoro::waitFor(repository.getChannels(l));
        repository.finishLoad(l);
        // The load object is gone when this helper returns, so the flag is copied out for the test
        // to check.
        lastLoadFailed = l->fetchFailed;
        return c;
    }
    QString date() const { return storage.getStringData(keys::savedContentUpdateDate); }

    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    ContentRepository repository{storage, util};
    // A quarter past the hour, which shows that the stamp drops the minutes: it reads "2024-05-02
    // 10".
    QDateTime now = QDateTime(QDate(2024, 5, 2), QTime(10, 15));
    bool lastLoadFailed = false;
};

} // namespace

TEST_F(ContentRepositoryTest, LoadsTheAccountAndKeepsWhatItGot) {
    const QJsonArray rawMovies = rawList("get_vod_streams");
    const QJsonArray rawCategories = rawList("get_vod_categories");
    ASSERT_FALSE(rawMovies.isEmpty());

    const Catalogue c = load();
    EXPECT_FALSE(lastLoadFailed);
    // The client puts three built-in categories in front of the server's, so the server's first
    // one is found at index 3.
    ASSERT_EQ(c.movieCategories.size(), rawCategories.size() + 3);
    EXPECT_EQ(ids(c.movieCategories.first(3)),
              QStringList({"continue-watching", "all", "favorites"}));
    EXPECT_EQ(c.movieCategories[0]->title, "Resume to Watch");
    EXPECT_EQ(c.seriesCategories[0]->id, "recent");
    EXPECT_EQ(c.channelCategories[0]->title, "Recently Viewed");
    EXPECT_EQ(c.movieCategories[3]->title, rawCategories[0].toObject()["category_name"].toString());

    ASSERT_EQ(c.movies.size(), rawMovies.size());
    const QJsonObject first = rawMovies[0].toObject();
    const ContentModel& movie = *c.movies[0];
    // The server sends the id as a JSON number, while the model holds it as text. Marks and
    // requests work with the text form.
    EXPECT_EQ(movie.id, QString::number(first["stream_id"].toInteger()));
    EXPECT_EQ(movie.title, first["name"].toString());
    EXPECT_EQ(movie.icon, first["stream_icon"].toString());
    EXPECT_EQ(movie.rating, first["rating"].toString());
    EXPECT_EQ(movie.extension, first["container_extension"].toString());
    EXPECT_EQ(movie.added, first["added"].toString());
    EXPECT_EQ(movie.categoryId, first["category_id"].toString());
    EXPECT_EQ(c.series.size(), rawList("get_series").size());
    EXPECT_EQ(c.channels.size(), rawList("get_live_streams").size());
    EXPECT_TRUE(std::any_of(c.channels.begin(), c.channels.end(),
                            [](const ChannelPtr& ch) { return ch->hasArchive; }));

    // The copies are the server's own texts, and the refresh is recorded.
    const QByteArray rawBody =
        httpGet(QUrl(AppGlobals::instance().xtreamApiUrl + "&action=get_vod_streams")).body;
    // The copy is the answer as received, not a list written out again from the models, so fields
    // that the models ignore are kept as well.
    EXPECT_EQ(storage.getStringData(keys::savedMovies), QString::fromUtf8(rawBody));
    for (const QString& key :
         {keys::savedMovieCategories, keys::savedSeriesCategories, keys::savedChannelCategories,
          keys::savedSeries, keys::savedChannels})
        EXPECT_FALSE(storage.getStringData(key).isEmpty()) << key.toStdString();
    EXPECT_EQ(date(), "2024-05-02 10");
}

TEST_F(ContentRepositoryTest, MarksAndResumeFractions) {
    storage.saveStringData(keys::favoriteMovies, ",2002");
    // The marks have to be in the store before load(), since the records come back from it with
    // their flags already set.
    storage.saveStringData(keys::watchedMovies, "2003,");
    // 20011's entry comes first and must not be taken for 2001.
    storage.saveStringData(keys::continueWatchMovies, "20011-0.50,2001-0.35");
    storage.saveStringData(keys::favoriteChannels, ",101");
    const Catalogue c = load();
    for (const ContentPtr& m : c.movies) {
        EXPECT_EQ(m->liked, m->id == "2002") << m->id.toStdString();
        EXPECT_EQ(m->watched, m->id == "2003") << m->id.toStdString();
        // Film 20011 has 2001 as a prefix. A plain text search for 2001 would hit the first entry
        // and give 0.5 instead of 0.35.
        EXPECT_DOUBLE_EQ(m->progress, m->id == "2001" ? 0.35 : m->id == "20011" ? 0.5 : 0.0);
    }
    for (const ChannelPtr& ch : c.channels)
        EXPECT_EQ(ch->liked, ch->id == "101");
}

// Every way a server answer can be unusable gives empty lists, keeps nothing and marks the load;
// details and the guide come back empty with the reason the user is told.
TEST_F(ContentRepositoryTest, UnusableAnswers) {
    const std::map<std::string, FailureReason> reasons{{"500", FailureReason::refused},
                                                       {"404", FailureReason::refused},
                                                       {"truncated", FailureReason::notValid}};
    for (const char* fault : {"500", "404", "truncated", "object"}) {
        useAccount(QStringLiteral("&fault=") + fault);
        const Catalogue c = load();
        EXPECT_TRUE(c.isEmpty()) << fault;
        EXPECT_TRUE(lastLoadFailed) << fault;
        EXPECT_TRUE(storage.getStringData(keys::savedMovies).isEmpty()) << fault;
        EXPECT_TRUE(storage.getStringData(keys::savedMovieCategories).isEmpty()) << fault;
        EXPECT_TRUE(date().isEmpty()) << fault;
        if (QByteArray(fault) == "object")
            continue; // only lists change shape
        const ObjectAnswer details =
            QCoro::waitFor(repository.getDetails(ContentsType::series, "301"));
        EXPECT_TRUE(details.object.isEmpty()) << fault;
        EXPECT_EQ(details.failure, reasons.at(fault)) << fault;
        const ProgramGuide guide = QCoro::waitFor(repository.getPrograms("101"));
        EXPECT_TRUE(guide.isEmpty()) << fault;
        EXPECT_EQ(guide.failure, reasons.at(fault)) << fault;
    }
}

// PHP panels label JSON as text/html: the lists, the details and the guide are read by their
// shape, as the login is.
TEST_F(ContentRepositoryTest, JsonLabelledAsHtmlIsRead) {
    useAccount(QStringLiteral("&fault=html"));
    const Catalogue c = load();
    EXPECT_FALSE(c.movies.isEmpty());
    EXPECT_FALSE(c.channels.isEmpty());
    EXPECT_FALSE(lastLoadFailed);
    EXPECT_FALSE(storage.getStringData(keys::savedMovies).isEmpty());
    const ObjectAnswer details = QCoro::waitFor(repository.getDetails(ContentsType::series, "301"));
    EXPECT_FALSE(details.object.isEmpty());
    EXPECT_EQ(details.failure, FailureReason::none);
    const ProgramGuide guide = QCoro::waitFor(repository.getPrograms("101"));
    EXPECT_FALSE(guide.isEmpty());
    EXPECT_EQ(guide.failure, FailureReason::none);
}

TEST_F(ContentRepositoryTest, SilentServerTimesOut) {
    repository.httpClient().setInactivityTimeoutMs(300);
    useAccount("&fault=stall&stall_ms=4000");
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(QCoro::waitFor(repository.getContents(ContentsType::movie)).isEmpty());
    // The server stays silent for 4000 ms and the client gives up after 300. A limit of 3000 lies
    // between the two, so the test passes only if the client ended the wait itself.
    EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(ContentRepositoryTest, EmptyAnswerIsNeverKept) {
    // This first load fills the store, so that there is an old copy which the empty answer has to
    // remove.
    ASSERT_FALSE(load().movies.isEmpty());
    ASSERT_FALSE(storage.getStringData(keys::savedMovies).isEmpty());
    // A category that holds nothing: the list answer is [].
    useAccount("&category_id=999999");
    // Two days are past the default period of one, so the load below asks the server again.
    now = now.addDays(2);
    const CatalogueLoadPtr l = repository.beginLoad();
    EXPECT_TRUE(QCoro::waitFor(repository.getContents(ContentsType::movie, l)).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(repository.getCategories(ContentsType::movie, l)).size() > 3);
    // An empty list is a valid answer and not a failure, so it does not hold back the date.
    EXPECT_FALSE(l->fetchFailed);
    // The old copy is gone too, so the next load asks again rather than showing stale items.
    EXPECT_TRUE(storage.getStringData(keys::savedMovies).isEmpty());
}

TEST_F(ContentRepositoryTest, RefreshDecidedOncePerLoad) {
    const Catalogue first = load();
    ASSERT_FALSE(first.movies.isEmpty());
    ASSERT_EQ(date(), "2024-05-02 10");

    // Within the period the copy is used even though the server now fails everything.
    ASSERT_TRUE(server->armFault("500", "/player_api.php"));
    // The stamp says 10:00 on 2 May and the clock now shows 09:15 on 3 May. That is 23 whole
    // hours, one short of the period.
    now = now.addSecs(23 * 3600);
    Catalogue fresh = load();
    EXPECT_EQ(ids(fresh.movies), ids(first.movies));
    EXPECT_EQ(ids(fresh.channels), ids(first.channels));
    EXPECT_FALSE(lastLoadFailed);

    // Due, and the server fails: the copies still load and the date stays for the next load.
    now = now.addSecs(3600);
    Catalogue fallback = load();
    EXPECT_EQ(ids(fallback.movies), ids(first.movies));
    EXPECT_EQ(ids(fallback.seriesCategories), ids(first.seriesCategories));
    EXPECT_TRUE(lastLoadFailed);
    // Keeping the old date leaves the next load due as well. A renewed one would hide the failure
    // for another day.
    EXPECT_EQ(date(), "2024-05-02 10");

    // The server is back: every list is fetched again and the date renewed.
    ASSERT_TRUE(server->clearFaults());
    storage.saveStringData(keys::savedSeries, "[]"); // proves the copy is replaced
    now = now.addSecs(3600);
    Catalogue renewed = load();
    EXPECT_FALSE(lastLoadFailed);
    EXPECT_EQ(ids(renewed.series), ids(first.series));
    // The clock has reached 11:15 on 3 May, and the stamp follows the load's time, not the old
    // date plus a period.
    EXPECT_EQ(date(), "2024-05-03 11");

    // Period 0: every load fetches.
    storage.saveCoreData(keys::contentUpdatePeriod, "0");
    // The date was renewed a moment ago and the clock has not moved, so with a longer period no
    // request would be sent. Only the series request is made to fail, and the flag shows that it
    // was really sent.
    ASSERT_TRUE(server->armFault("500", "/player_api.php", "get_series"));
    load();
    EXPECT_TRUE(lastLoadFailed);
}

TEST_F(ContentRepositoryTest, CurrentProgramme) {
    // Read straight from the server as the reference for the number, ids and times of the
    // programmes.
    const QJsonArray listings =
        QJsonDocument::fromJson(httpGet(QUrl(AppGlobals::instance().xtreamApiUrl +
                                             "&action=get_simple_data_table&stream_id=101"))
                                    .body)
            .object()["epg_listings"]
            .toArray();
    ASSERT_GT(listings.size(), 10);
    // A programme of today (the server's guide runs from six days ago to tomorrow).
    const QDate today = QDate::currentDate();
    QJsonObject todays;
    // Takes the first programme that starts today, in local time, at one o'clock or later. The
    // guide moves with the real date, so no fixed programme could be named here.
    for (const QJsonValue& v : listings) {
        const qint64 start = v.toObject()["start_timestamp"].toString().toLongLong();
        if (QDateTime::fromSecsSinceEpoch(start).date() == today &&
            QDateTime::fromSecsSinceEpoch(start).time().hour() >= 1) {
            todays = v.toObject();
            break;
        }
    }
    ASSERT_FALSE(todays.isEmpty());
    const qint64 start = todays["start_timestamp"].toString().toLongLong();
    const qint64 stop = todays["stop_timestamp"].toString().toLongLong();

    // Halfway between start and stop is inside the programme whatever its length.
    now = QDateTime::fromSecsSinceEpoch((start + stop) / 2);
    ProgramGuide guide = QCoro::waitFor(repository.getPrograms("101"));
    ASSERT_TRUE(guide.programs.has_value());
    // The guide comes back whole. The clock affects only which entry is marked as current.
    EXPECT_EQ(guide.programs->size(), listings.size());
    ASSERT_TRUE(guide.currentProgram);
    EXPECT_EQ(guide.currentProgram->id, todays["id"].toString());
    EXPECT_EQ(guide.currentProgram->title, todays["title"].toString()); // kept base-64

    // At the very second one programme ends and the next begins, the one beginning is on air.
    now = QDateTime::fromSecsSinceEpoch(start);
    // The start second belongs to a programme and the stop second does not. With both included,
    // two programmes would match at this moment.
    guide = QCoro::waitFor(repository.getPrograms("101"));
    ASSERT_TRUE(guide.currentProgram);
    EXPECT_EQ(guide.currentProgram->id, todays["id"].toString());
    // Just after midnight a programme is on air, whichever day it started.
    now = today.startOfDay().addSecs(600);
    guide = QCoro::waitFor(repository.getPrograms("101"));
    ASSERT_TRUE(guide.currentProgram);
    // Ten past midnight may fall in a programme that began yesterday, so the check is on the
    // interval itself and not on a date or a known id.
    EXPECT_LE(guide.currentProgram->start.toLongLong(), now.toSecsSinceEpoch());
    EXPECT_GT(guide.currentProgram->stop.toLongLong(), now.toSecsSinceEpoch());
    // Far outside the guide.
    now = today.addDays(5).startOfDay().addSecs(3600 * 12);
    guide = QCoro::waitFor(repository.getPrograms("101"));
    // The list is still there when nothing is on air, so callers have to test currentProgram
    // separately.
    EXPECT_TRUE(guide.programs.has_value());
    EXPECT_FALSE(guide.currentProgram);
}

// An M3U playlist has no Xtream API: asking for a guide sends nothing.
TEST_F(ContentRepositoryTest, NoGuideRequestForM3u) {
    AppGlobals::instance().isM3u = true;
    // The server counts across the whole suite, so only the difference before and after the call
    // says anything.
    const int before = server->requestCount("/player_api.php");
    EXPECT_TRUE(QCoro::waitFor(repository.getPrograms("101")).isEmpty());
    EXPECT_EQ(server->requestCount("/player_api.php"), before);
    AppGlobals::instance().isM3u = false;
}

TEST_F(ContentRepositoryTest, DetailsAndTheirAddresses) {
    EXPECT_EQ(ContentRepository::actionUrl("get_series_info&series_id=" +
                                           ContentRepository::encoded("77"))
                  .toString(),
              AppGlobals::instance().xtreamApiUrl + "&action=get_series_info&series_id=77");
    EXPECT_EQ(ContentRepository::encoded("7&x=1"), "7%26x%3D1");

    const QJsonObject series =
        QCoro::waitFor(repository.getDetails(ContentsType::series, "301")).object;
    EXPECT_TRUE(series.contains("seasons"));
    EXPECT_TRUE(series.contains("episodes"));
    const QJsonObject movie =
        QCoro::waitFor(repository.getDetails(ContentsType::movie, "2001")).object;
    EXPECT_TRUE(movie.contains("info"));
    // An id that tries to add a parameter stays one value: the server knows no such film.
    const QJsonObject smuggled =
        QCoro::waitFor(repository.getDetails(ContentsType::movie, "2001&x=1")).object;
    EXPECT_TRUE(smuggled.value("info").isArray()) << QJsonDocument(smuggled).toJson().constData();
}

TEST_F(ContentRepositoryTest, M3uDownloadAndCopy) {
    const QString url = server->baseUrl() + "/m3u/demo.m3u";
    // Fetched past the client, to compare the stored copy with the bytes the server really sent.
    const QByteArray raw = httpGet(QUrl(url)).body;
    M3uResult first = QCoro::waitFor(repository.parseM3U(url));
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.catalogue.channels.isEmpty());
    EXPECT_FALSE(first.catalogue.movies.isEmpty());
    EXPECT_FALSE(first.catalogue.series.isEmpty());
    EXPECT_EQ(first.catalogue.movieCategories[0]->title, "Resume to Watch Movies");
    EXPECT_EQ(first.catalogue.seriesCategories[0]->title, "Recently Viewed Series");
    // The copy decodes to exactly the downloaded text.
    EXPECT_EQ(json_text::decodeString(storage.getStoredText(keys::savedM3uData).read()), raw);
    EXPECT_EQ(date(), "2024-05-02 10");

    // Within the period the copy is parsed, even with the server failing.
    ASSERT_TRUE(server->armFault("500", "/m3u/"));
    M3uResult again = QCoro::waitFor(repository.parseM3U(url));
    ASSERT_TRUE(again.ok);
    // The server now answers with an error, so the same channels can only come from the copy.
    EXPECT_EQ(ids(again.catalogue.channels), ids(first.catalogue.channels));

    // A JSON answer is no playlist.
    storage.openDataStorageNow(QStringLiteral("other"));
    // The playlist just opened has no copy, so a refused answer cannot be covered by an older one.
    // The text must not be kept either, or later loads would try to parse it.
    EXPECT_FALSE(QCoro::waitFor(repository.parseM3U(AppGlobals::instance().xtreamApiUrl)).ok);
    EXPECT_TRUE(storage.getStringData(keys::savedM3uData).isEmpty());
}

TEST_F(ContentRepositoryTest, AccountExportAsM3u) {
    const M3uResult r = QCoro::waitFor(repository.parseM3U(
        server->baseUrl() + "/get.php?username=demo&password=demo&type=m3u_plus&output=ts"));
    ASSERT_TRUE(r.ok);
    // The export and the API describe the same account, so the API lists serve as the expected
    // counts.
    EXPECT_EQ(r.catalogue.channels.size(), rawList("get_live_streams").size());
    EXPECT_EQ(r.catalogue.movies.size(), rawList("get_vod_streams").size());
    // No entry of the export may be left over as unparsed. The counts above cover channels and
    // films only, so this is the check that also reaches series entries.
    EXPECT_TRUE(r.failedEntries.isEmpty());
    for (const ChannelPtr& ch : r.catalogue.channels)
        EXPECT_TRUE(ch->m3uUrl.startsWith(server->baseUrl())) << ch->m3uUrl.toStdString();
}

TEST_F(ContentRepositoryTest, RefreshAsksForTheSixListsAtOnce) {
    // The movie list is held back past the client's patience. Asked for one after another, the
    // series and channel lists would only be asked for once it gave up; asked for at once, all
    // six requests reach the server while the movie list is still silent.
    repository.httpClient().setInactivityTimeoutMs(3000);
    ASSERT_TRUE(server->armFault("stall", "/player_api.php", "get_vod_streams", 1));
    const int before = server->requestCount("/player_api.php");
    PlayerRepository player(util, storage);
    ContentBloc catalogue(player, storage, repository);
    catalogue.loadContents();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return server->requestCount("/player_api.php") - before == 6 &&
                   catalogue.state().status == ContentProcessStatus::LOADING;
        },
        2500));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
    // Each list stands on its own: the one that failed is empty, the others are built, and the
    // date waits for a refresh that gets every list.
    EXPECT_TRUE(catalogue.state().movies.isEmpty());
    EXPECT_EQ(catalogue.state().series.size(), rawList("get_series").size());
    EXPECT_EQ(catalogue.state().channels.size(), rawList("get_live_streams").size());
    EXPECT_EQ(catalogue.state().channelTitles->size(), catalogue.state().channels.size());
    EXPECT_TRUE(date().isEmpty());
}

TEST_F(ContentRepositoryTest, StateHoldersEndToEnd) {
    PlayerRepository player(util, storage);
    ContentBloc catalogue(player, storage, repository);
    catalogue.loadContents();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
    EXPECT_EQ(catalogue.state().movies.size(), rawList("get_vod_streams").size());
    EXPECT_EQ(catalogue.state().movieTitles->size(), catalogue.state().movies.size());

    // Second load, now from the copy (the lists build at once).
    catalogue.loadContents();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
    EXPECT_EQ(catalogue.state().series.size(), rawList("get_series").size());

    const ContentPtr series = catalogue.state().series[0];
    const QJsonObject details =
        QCoro::waitFor(repository.getDetails(ContentsType::series, series->id)).object;
    EpisodsBloc episods(util, player, storage);
    episods.loadEpisods(series, details);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return episods.state().status == EpisodsProcessStatus::LOADED; }, 5000));
    qsizetype expected = 0;
    const QJsonObject groups = details["episodes"].toObject();
    for (const QString& key : groups.keys())
        expected += groups[key].toArray().size();
    EXPECT_EQ(episods.state().episods.size(), expected);
    EXPECT_EQ(episods.state().seasons.size(), groups.size());

    catalogue.loadContents(server->baseUrl() + "/m3u/demo.m3u");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
    EXPECT_FALSE(catalogue.state().channels.isEmpty());
    EXPECT_TRUE(catalogue.state().channels[0]->m3uUrl.startsWith(server->baseUrl()));
}

// Every way a list can fail reaches its section as one sentence with the reason; the other
// sections load; Retry after the fault loads the list and the sentence goes.
TEST_F(ContentRepositoryTest, EachFailedListIsToldInItsSection) {
    struct Case {
        const char* name;
        const char* fault;  // armed on one list of the account
        const char* action; // that list
        AnswerLimits limits;
        int inactivityMs;
        const char* expected;
    };
    // The channel list is the largest of the demo account's: under a bound just below it, the
    // others still load.
    const qint64 channelBytes =
        httpGet(QUrl(AppGlobals::instance().xtreamApiUrl + "&action=get_live_streams")).body.size();
    const AnswerLimits normal = HttpClient::defaultLimits(AnswerKind::list);
    const Case cases[] = {
        {"error status", "500", "get_vod_streams", normal, 5000,
         "The movie list could not be loaded: the server refused the request"},
        {"not found", "404", "get_series", normal, 5000,
         "The series list could not be loaded: the server refused the request"},
        {"cut short", "truncated", "get_vod_streams", normal, 5000,
         "The movie list could not be loaded: the server's answer was not valid"},
        {"silent", "stall", "get_series_categories", normal, 1000,
         "The series categories could not be loaded: the server did not answer"},
        {"past the deadline",
         "stall",
         "get_vod_streams",
         {normal.maxBytes, 1500},
         5000,
         "The movie list could not be loaded: the server's answer came too slowly"},
        {"too large",
         "",
         "get_live_streams",
         {channelBytes - 1, 0},
         5000,
         "The channel list could not be loaded: the server's answer was too large"},
    };
    PlayerRepository player(util, storage);
    ContentBloc catalogue(player, storage, repository);
    auto loaded = [&] {
        return QTest::qWaitFor(
            [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 15000);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage.saveStringData(keys::savedContentUpdateDate, QString()); // a refresh is due
        for (const QString& key : {keys::savedMovies, keys::savedSeries, keys::savedChannels,
                                   keys::savedSeriesCategories, keys::savedMovieCategories})
            storage.saveStringData(key, QString()); // and no copy stands in
        repository.httpClient().setLimits(AnswerKind::list, c.limits);
        repository.httpClient().setInactivityTimeoutMs(c.inactivityMs);
        if (*c.fault)
            ASSERT_TRUE(server->armFault(c.fault, "/player_api.php", c.action));
        catalogue.loadContents();
        ASSERT_TRUE(loaded());
        const ContentState& s = catalogue.state();
        const QByteArray action(c.action);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(s.movieFailure, action.startsWith("get_vod") ? expected : QString());
        EXPECT_EQ(s.seriesFailure, action.startsWith("get_series") ? expected : QString());
        EXPECT_EQ(s.channelFailure, action.startsWith("get_live") ? expected : QString());
        EXPECT_EQ(s.refreshNotice, "");

        server->clearFaults();
        repository.httpClient().setLimits(AnswerKind::list, normal);
        repository.httpClient().setInactivityTimeoutMs(5000);
        catalogue.retryLoad();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(catalogue.state().movieFailure, "");
        EXPECT_EQ(catalogue.state().seriesFailure, "");
        EXPECT_EQ(catalogue.state().channelFailure, "");
        EXPECT_FALSE(catalogue.state().movies.isEmpty());
        EXPECT_FALSE(catalogue.state().series.isEmpty());
        EXPECT_FALSE(catalogue.state().channels.isEmpty());
    }

    // A server that is gone: each section tells its first list.
    AppGlobals::instance().xtreamApiUrl =
        QStringLiteral("http://127.0.0.1:1/player_api.php?username=demo&password=demo");
    storage.saveStringData(keys::savedContentUpdateDate, QString());
    for (const QString& key :
         {keys::savedMovieCategories, keys::savedSeriesCategories, keys::savedChannelCategories,
          keys::savedMovies, keys::savedSeries, keys::savedChannels})
        storage.saveStringData(key, QString());
    catalogue.retryLoad();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(catalogue.state().movieFailure,
              "The movie categories could not be loaded: the server did not answer");
    EXPECT_EQ(catalogue.state().seriesFailure,
              "The series categories could not be loaded: the server did not answer");
    EXPECT_EQ(catalogue.state().channelFailure,
              "The channel categories could not be loaded: the server did not answer");
}

// A refresh that cannot fetch keeps the stored lists and says so once; no section fails.
TEST_F(ContentRepositoryTest, AFailedRefreshShowsTheCopyAndSaysSoOnce) {
    PlayerRepository player(util, storage);
    ContentBloc catalogue(player, storage, repository);
    catalogue.loadContents();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
    EXPECT_EQ(catalogue.takeRefreshNotice(), "");
    const qsizetype movies = catalogue.state().movies.size();

    now = now.addDays(2);
    ASSERT_TRUE(server->armFault("500", "/player_api.php", "get_live_streams"));
    catalogue.loadContents();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
    EXPECT_EQ(catalogue.state().movies.size(), movies);
    EXPECT_FALSE(catalogue.state().channels.isEmpty());
    EXPECT_EQ(catalogue.state().channelFailure, "");
    EXPECT_EQ(catalogue.takeRefreshNotice(),
              "The catalogue could not be refreshed: the server refused the request. The lists "
              "of the last update are shown.");
    EXPECT_EQ(catalogue.takeRefreshNotice(), "");
}

// An M3U playlist that cannot be downloaded fails every section with one sentence; an account
// whose login was refused says that.
TEST_F(ContentRepositoryTest, AFailedPlaylistIsToldInEverySection) {
    PlayerRepository player(util, storage);
    ContentBloc catalogue(player, storage, repository);
    const struct {
        QString url;
        bool loginRefused;
        const char* expected;
    } cases[] = {
        {server->baseUrl() + "/m3u/demo.m3u?fault=500", false,
         "The playlist could not be loaded: the server refused the request"},
        {server->baseUrl() + "/get.php?username=demo&password=wrong&type=m3u_plus", true,
         "The playlist could not be loaded: the login was refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        AppGlobals::instance().isM3u = true;
        AppGlobals::instance().loginRefused = c.loginRefused;
        storage.saveStringData(keys::savedContentUpdateDate, QString());
        catalogue.loadContents(c.url);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return catalogue.state().status == ContentProcessStatus::LOADED; }, 10000));
        const ContentState& s = catalogue.state();
        EXPECT_EQ(s.movieFailure, c.expected);
        EXPECT_EQ(s.seriesFailure, c.expected);
        EXPECT_EQ(s.channelFailure, c.expected);
    }
    AppGlobals::instance().loginRefused = false;
    AppGlobals::instance().isM3u = false;
}
