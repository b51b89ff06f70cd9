/*
 * Exercises the rules that choose between a stored catalogue copy and a new download, with the API
 * address pointed at a port that answers nothing, so a list with items in it can only have come
 * from storage. The tests write copies and a refresh date into a temporary store, set a fake
 * clock, then run a load: beginLoad takes the decision, the getters follow it and note failed
 * fetches on the load object, and finishLoad stamps the date or leaves it. The JSON string
 * encoding that holds the M3U copy is tested here too, on odd bytes and malformed literals.
 */
#include "repositories/catalogue_cache.h"
#include "repositories/content_repository.h"
#include "repositories/json_text.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "support/qstring_printer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace lumora;
namespace keys = lumora::storage_keys;

namespace {

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2024, 5, day), QTime(hour, minute));
}

// Nothing listens on port 1 of the loopback: every request there fails at once.
const QString deadHost = QStringLiteral("http://127.0.0.1:1");

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("pl-a"));
        // The clock reads the member on each call, so a test moves time just by assigning now,
        // even in the middle of a load.
        repository.cache().setClock([this] { return now; });
        AppGlobals::instance().xtreamApiUrl =
            deadHost + QStringLiteral("/player_api.php?username=u&password=p");
    }
    void setDate(const QString& date) {
        storage.saveStringData(keys::savedContentUpdateDate, date);
    }
    QString date() const { return storage.getStringData(keys::savedContentUpdateDate); }

    QTemporaryDir dir;
    // Declaration order matters from here on: each object is built from the ones above it, and
    // destruction runs in reverse, so the temporary directory goes last.
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    ContentRepository repository{storage, util};
    QDateTime now = at(2, 10);
};

} // namespace

TEST_F(CacheTest, RefreshDecision) {
    struct Case {
        const char* period;
        const char* stored;
        QDateTime now;
        bool due;
    };
    // The stored date has whole hours only, and age is counted in whole hours against the period
    // in days. With an empty period, 10:00 to 09:59 the next day is 23 hours and still fresh, and
    // one minute later it is 24 and due. Period 2 moves that edge to 48 hours.
    const Case cases[] = {
        {"", "2024-05-01 10", at(2, 9, 59), false}, // 23 whole hours
        {"", "2024-05-01 10", at(2, 10, 0), true},  // 24
        {"1", "2024-05-01 10", at(2, 10, 0), true},
        {"2", "2024-05-01 10", at(3, 9, 59), false},
        {"2", "2024-05-01 10", at(3, 10, 0), true},
        {"0", "2024-05-02 10", at(2, 10, 0), true}, // every load refreshes
        {"x", "2024-05-01 10", at(2, 9, 0), false}, // unreadable period: one day
        {"1", "", at(2, 9, 0), true},               // never refreshed
        {"1", "yesterday", at(2, 9, 0), true},      // unreadable date
        {"1", "2024-05-09 10", at(2, 9, 0), true},  // date ahead of the clock
    };
    for (const Case& k : cases) {
        storage.saveCoreData(keys::contentUpdatePeriod, k.period);
        setDate(k.stored);
        now = k.now;
        const RefreshDecision d = repository.cache().decide();
        EXPECT_EQ(d.refreshDue, k.due)
            << k.period << " / " << k.stored << " / " << k.now.toString().toStdString();
        // The decision also carries the open playlist, which is what later ties a load to the box
        // it began on.
        EXPECT_EQ(d.playlistId, "pl-a");
    }
}

TEST_F(CacheTest, DateBelongsToEachPlaylist) {
    setDate("2024-05-02 09");
    // Stamped at 09 with the clock at 10:00, so pl-a is one hour old.
    EXPECT_FALSE(repository.cache().decide().refreshDue);
    storage.openDataStorageNow(QStringLiteral("pl-b"));
    // Opening another data box switches the date that is read. pl-b has none, which counts as due.
    EXPECT_TRUE(repository.cache().decide().refreshDue);

    // A load that began on pl-a does not stamp pl-b.
    storage.openDataStorageNow(QStringLiteral("pl-a"));
    // Without a date the load below is due, so finishLoad has a refresh to record.
    setDate("");
    const CatalogueLoadPtr load = repository.beginLoad();
    storage.openDataStorageNow(QStringLiteral("pl-b"));
    repository.finishLoad(load);
    EXPECT_EQ(storage.getStringData(keys::savedContentUpdateDate), "");
    storage.openDataStorageNow(QStringLiteral("pl-a"));
    // The same load object is finished a second time, now with its own playlist open, and this
    // time the stamp is written from the clock: 2 May 10:00 becomes "2024-05-02 10".
    repository.finishLoad(load);
    EXPECT_EQ(date(), "2024-05-02 10");
}

TEST_F(CacheTest, SavedDataFollowsTheLoadsDecision) {
    // An empty JSON list is still a non-empty entry, so it counts as a stored copy. The series
    // entry below was never written and does not.
    storage.saveStringData(keys::savedMovies, "[]");
    setDate("2024-05-02 09");
    CatalogueLoadPtr load = repository.beginLoad();
    EXPECT_TRUE(repository.getSavedData(ContentsType::movie, false, load.get()).useStored);
    EXPECT_EQ(repository.getSavedData(ContentsType::movie, false, load.get()).key, "saved-movies");
    // An empty entry is fetched whatever the date.
    EXPECT_FALSE(repository.getSavedData(ContentsType::series, false, load.get()).useStored);
    EXPECT_EQ(repository.getSavedData(ContentsType::channel, true, load.get()).key,
              "saved-channel-categories");
    // M3U has one key for the whole text, so asking for its categories does not lead to a separate
    // entry.
    EXPECT_EQ(repository.getSavedData(ContentsType::m3u, true, load.get()).key, "saved-m3u-data");
    EXPECT_TRUE(repository.getSavedData(ContentsType::program, false, load.get()).key.isEmpty());

    // The decision stands for the whole load even if the date changes under it.
    setDate("2024-04-01 09");
    EXPECT_TRUE(repository.getSavedData(ContentsType::movie, false, load.get()).useStored);
    // Without a load the call decides for itself from the date now in the store, a month old, and
    // so rejects the same copy that the load still accepts.
    EXPECT_FALSE(repository.getSavedData(ContentsType::movie, false, nullptr).useStored);
}

TEST_F(CacheTest, FreshCopyIsUsedWithoutTheNetwork) {
    const QByteArray movies = R"([{"stream_id":5,"name":"Kept","category_id":"1"}])";
    storage.saveStringData(keys::savedMovies, QString::fromUtf8(movies));
    setDate("2024-05-02 08");
    const CatalogueLoadPtr load = repository.beginLoad();
    const ContentList got = QCoro::waitFor(repository.getContents(ContentsType::movie, load));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0]->title, "Kept");
    repository.finishLoad(load);
    // The clock stands at 10, so a stamp by finishLoad would have changed the hour. A load served
    // from copies must not make them look newer than they are.
    EXPECT_EQ(date(), "2024-05-02 08");
}

TEST_F(CacheTest, FailedRefreshFallsBackAndKeepsTheDate) {
    storage.saveStringData(keys::savedMovies,
                           R"([{"stream_id":5,"name":"Old copy","category_id":"1"}])");
    storage.saveStringData(keys::savedMovieCategories,
                           R"([{"category_id":1,"category_name":"A"}])");
    // Twelve days before the clock, far past the one-day default.
    setDate("2024-04-20 10");
    const CatalogueLoadPtr load = repository.beginLoad();
    ASSERT_TRUE(load->decision.refreshDue);
    const ContentList movies = QCoro::waitFor(repository.getContents(ContentsType::movie, load));
    const CategoryList categories =
        QCoro::waitFor(repository.getCategories(ContentsType::movie, load));
    ASSERT_EQ(movies.size(), 1);
    EXPECT_EQ(movies[0]->title, "Old copy");
    // Three built-in categories come before the stored ones, so a single stored entry gives four
    // and sits at index 3.
    ASSERT_EQ(categories.size(), 4);
    EXPECT_EQ(categories[0]->id, "continue-watching");
    EXPECT_EQ(categories[3]->title, "A");
    // The flag is set although the caller got usable data from the copy. It is what makes
    // finishLoad keep the old date, so that the next load tries again.
    EXPECT_TRUE(load->fetchFailed);
    // Nothing to fall back on: an empty list, not a failure of the others.
    EXPECT_TRUE(QCoro::waitFor(repository.getChannels(load)).isEmpty());
    repository.finishLoad(load);
    EXPECT_EQ(date(), "2024-04-20 10");
}

TEST_F(CacheTest, UnreadableCopyIsFetchedAgain) {
    // The date is fresh, so only the content of the copy, an object where a list is expected, can
    // send this load to the network.
    storage.saveStringData(keys::savedMovies, R"({"stream_id":5,"stream_icon":7})");
    setDate("2024-05-02 08");
    const CatalogueLoadPtr load = repository.beginLoad();
    EXPECT_TRUE(QCoro::waitFor(repository.getContents(ContentsType::movie, load)).isEmpty());
    // It tried the network (and failed), so this load does not count as a refresh.
    EXPECT_TRUE(load->fetchFailed);
}

TEST_F(CacheTest, M3uCopyDecodesToTheDownloadedText) {
    // The text mixes CRLF and LF line ends, quotes, backslashes and a tab, all of which need
    // escaping inside a JSON string.
    const QString playlist = QStringLiteral(
        "#EXTM3U\r\n#EXTINF:-1 tvg-name=\"Kanal \\\"Eins\\\"\" group-title=\"TV\",K1\r\n"
        "http://live.example/live/1.ts\r\n#EXTINF:-1 "
        "tvg-name=\"Tab\there\",x\nhttp://x/movie/2.mp4\n");
    const QString stored = json_text::encodeString(playlist);
    EXPECT_EQ(json_text::decodeString(stored.toUtf8()), playlist.toUtf8());
    // The UTF-8 form is exactly the UTF-8 of the text form, and decodes to the text as read:
    // BOM dropped, malformed bytes replaced.
    for (const QByteArray& bytes :
         {playlist.toUtf8(), QByteArray("\xEF\xBB\xBF#EXTM3U\r\n\x01\"\\é€😀"),
          QByteArray("bad \xC3 byte \xFF and \xE2\x82 cut"), QByteArray("x\x1f\"\\/y"),
          QByteArray(300, 'a') + "\"" + QByteArray(17, 'b') + "\n", QByteArray()}) {
        // One overload takes raw bytes and the other decoded text. They must agree byte for byte,
        // or a copy would depend on which one wrote it.
        EXPECT_EQ(json_text::encodeString(QByteArrayView(bytes)),
                  json_text::encodeString(QString::fromUtf8(bytes)).toUtf8())
            << bytes.toHex().constData();
        EXPECT_EQ(json_text::decodeString(json_text::encodeString(QByteArrayView(bytes))),
                  QString::fromUtf8(bytes).toUtf8());
    }
    const struct {
        const char* json;
        const char* text;
    } decoded[] = {
        {" \"a\\u00e9\\n\\/\" ", "aé\n/"},
        {"\"\\ud83d\\ude00 \\u20AC\"", "😀 €"}, // a surrogate pair is one character
        {"\"\\ud83d x\"", "\xEF\xBF\xBD x"},   // a lone surrogate is U+FFFD
    };
    for (const auto& c : decoded) {
        EXPECT_EQ(json_text::decodeString(c.json), QByteArray(c.text)) << c.json;
        EXPECT_EQ(json_text::decodeStringInPlace(c.json), QByteArray(c.text)) << c.json;
    }
    for (const char* bad :
         {"", "\"open", "\"bad\\x\"", "\"raw\ncontrol\"", "\"a\"b\"", "[\"a\"]", "\"\\u12\""}) {
        EXPECT_FALSE(json_text::decodeString(bad).has_value()) << bad;
        EXPECT_FALSE(json_text::decodeStringInPlace(bad).has_value()) << bad;
    }
    // Over its own bytes, with escapes of every length among long runs; a shared input is left as
    // it was.
    const QByteArray mixed =
        QByteArray(5000, 'r') + "\\n\\u00e9\\ud83d\\ude00\\\\\\\"" + QByteArray(70, 's') + "\\/\\t";
    const QByteArray literal = "\"" + mixed + "\"";
    const QByteArray kept = literal;
    EXPECT_EQ(json_text::decodeStringInPlace(literal), json_text::decodeString(literal));
    EXPECT_EQ(json_text::decodeStringInPlace(QByteArray(literal)),
              QByteArray(5000, 'r') + "\n\xC3\xA9\xF0\x9F\x98\x80\\\"" + QByteArray(70, 's') +
                  "/\t");
    EXPECT_EQ(literal, kept);

    storage.saveStringData(keys::savedM3uData, stored);
    setDate("2024-05-02 08");
    // The date is two hours old, so the stored text is parsed and the dead address is not needed.
    M3uResult fresh = QCoro::waitFor(repository.parseM3U(deadHost + "/get.php"));
    ASSERT_TRUE(fresh.ok);
    // The two entries are told apart by their addresses: the one under /live/ becomes a channel,
    // the one under /movie/ a film.
    ASSERT_EQ(fresh.catalogue.channels.size(), 1);
    // M3U has no escapes: the name ends at the first quote, backslash included.
    EXPECT_EQ(fresh.catalogue.channels[0]->title, "Kanal \\");
    EXPECT_EQ(fresh.catalogue.channels[0]->m3uUrl, "http://live.example/live/1.ts");
    EXPECT_EQ(fresh.catalogue.movies.size(), 1);
    EXPECT_EQ(fresh.catalogue.movieCategories[0]->title, "Resume to Watch Movies");
    EXPECT_EQ(fresh.catalogue.channelCategories[0]->title, "Recently Viewed");

    // Due, and the download fails: the copy still loads and the date waits for the next load.
    setDate("2024-04-01 08");
    M3uResult due = QCoro::waitFor(repository.parseM3U(deadHost + "/get.php"));
    ASSERT_TRUE(due.ok);
    EXPECT_EQ(due.catalogue.channels.size(), 1);
    EXPECT_EQ(date(), "2024-04-01 08");

    storage.saveStringData(keys::savedM3uData, "");
    // Still due, but now there is no copy behind the failed download, so the result is reported as
    // not ok.
    EXPECT_FALSE(QCoro::waitFor(repository.parseM3U(deadHost + "/get.php")).ok);
}

TEST_F(CacheTest, KindsWithoutAListGiveNothing) {
    EXPECT_TRUE(QCoro::waitFor(repository.getCategories(ContentsType::episod)).isEmpty());
    // Channels have their own getter, getChannels, so asking getContents for them yields an empty
    // list.
    EXPECT_TRUE(QCoro::waitFor(repository.getContents(ContentsType::channel)).isEmpty());
}
