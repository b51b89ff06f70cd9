// What real panels send inside otherwise good lists: raw control characters, PHP escapes,
// malformed UTF-8, numbers for texts, an element of the wrong shape, addresses that are not
// network streams. The list loads; only what cannot be built is skipped, counted and summarised.
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/json_repair.h"
#include "repositories/m3u_parser.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/stream_address.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/logger.h"
#include "support/hostile_server.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace lumora;

TEST(JsonRepair, MendsOnlyInsideStrings) {
    const struct {
        QByteArray in;
        const char* out; // nullptr: nothing to mend
    } cases[] = {
        {R"(["plain", 1, {"k":"v\n\u00e9"}])", nullptr},
        {"[\"a\tb\"]", R"(["a\u0009b"])"},
        {"[\"a\x01\"]", R"(["a\u0001"])"},
        {R"(["it\'s"])", R"(["it\\'s"])"},
        {R"(["\u12G4"])", R"(["\\u12G4"])"},
        {"[\"a\xFF"
         "b\"]",
         "[\"a\xEF\xBF\xBD"
         "b\"]"},
        // A cut three-byte sequence is one replacement; the byte after it is kept.
        {"[\"\xE2\x82"
         "x\"]",
         "[\"\xEF\xBF\xBD"
         "x\"]"},
        // Overlong forms and surrogates are malformed too.
        {"[\"\xC0\xAF\"]", "[\"\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        {"[\"\xED\xA0\x80\"]", "[\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        // A lone surrogate escape is malformed text; a pair is kept as it is.
        {R"(["\ud800x"])", R"(["\ufffdx"])"},
        {R"(["\udc00"])", R"(["\ufffd"])"},
        {R"(["\ud83d\ude00"])", nullptr},
        {"[\"\xEF\xBB\xBFx\"]", R"(["\ufeffx"])"},
        // Outside strings nothing changes: a broken document stays broken.
        {"[\t1,\xFF]", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> mended = json_repair::mendStrings(c.in);
        if (!c.out) {
            EXPECT_FALSE(mended.has_value()) << c.in.toStdString();
            continue;
        }
        ASSERT_TRUE(mended.has_value()) << c.in.toStdString();
        EXPECT_EQ(*mended, QByteArray(c.out)) << c.in.toStdString();
        EXPECT_FALSE(QJsonDocument::fromJson(*mended).isNull()) << mended->toStdString();
    }
}

// Both readers give one reading of what the formats leave open: the last of repeated keys wins,
// a U+FEFF inside a value is a character, one before the document is not, malformed text is
// U+FFFD.
TEST(OneReading, ListReadersAgreeOnOddValues) {
    const struct {
        QByteArray list;
        QString title;
    } cases[] = {
        {R"([{"category_id":"1","category_name":"first","category_name":"last"}])", "last"},
        {"[{\"category_id\":\"1\",\"category_name\":\"\xEF\xBB\xBFx\"}]",
         QString(QChar(0xFEFF)) + "x"},
        {R"([{"category_id":"1","category_name":"\ufeffx"}])", QString(QChar(0xFEFF)) + "x"},
        {"\xEF\xBB\xBF[{\"category_id\":\"1\",\"category_name\":\"bom\"}]", "bom"},
        {R"([{"category_id":"1","category_name":"\ud800x"}])", QString(QChar(0xFFFD)) + "x"},
        {"[{\"category_id\":\"1\",\"category_name\":\"\xC3x\"}]", QString(QChar(0xFFFD)) + "x"},
    };
    for (const auto& c : cases) {
        for (JsonEngine engine : {JsonEngine::qt, fastestJsonEngine()}) {
            const XtreamBuild b = buildXtreamList(XtreamList::movieCategories, c.list, {}, engine);
            ASSERT_TRUE(b.ok) << c.list.toStdString() << ": " << b.error.toStdString();
            ASSERT_EQ(b.categories.size(), 1);
            EXPECT_EQ(b.categories[0]->title, c.title) << c.list.toStdString();
        }
    }
    // The playlist reader: a mark before the file is dropped, one inside a name is kept.
    const QByteArray playlist = "\xEF\xBB\xBF#EXTM3U\n#EXTINF:-1,\xEF\xBB\xBFName\nhttp://h/1.ts\n";
    const M3uParse parse = parseM3uUtf8(playlist, {});
    ASSERT_EQ(parse.catalogue.channels.size(), 1);
    EXPECT_EQ(parse.catalogue.channels[0]->title, QString(QChar(0xFEFF)) + "Name");
    EXPECT_EQ(parseM3uText(QString::fromUtf8(playlist), {}).catalogue.channels[0]->title,
              QString(QChar(0xFEFF)) + "Name");
}

class TolerantListsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    std::unique_ptr<UtilRepository> util;
    std::unique_ptr<ContentRepository> repository;
    test::HostileServer server;
    QStringList warnings;

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("pl"));
        util = std::make_unique<UtilRepository>(storage);
        repository = std::make_unique<ContentRepository>(storage, *util);
        AppGlobals::instance().xtreamApiUrl =
            server.baseUrl() + QStringLiteral("/body?username=u&password=p");
        Logger::setRootLevel(LogLevel::Warning);
        Logger::setRootListener([this](const LogRecord& r) { warnings.append(r.message); });
    }
    void TearDown() override {
        Logger::setRootListener({});
        Logger::setRootLevel(LogLevel::Off);
    }
};

TEST_F(TolerantListsTest, OneBadElementCostsOnlyItself) {
    // Element 1: a raw TAB (kept in the list, shown as a space in the one-line title); 2: invalid
    // UTF-8 and a PHP escape; 3: numbers for texts; 4: an icon that is a boolean, which no rule
    // reads; 5: not an object.
    const QByteArray list =
        "[{\"stream_id\":\"1\",\"name\":\"Good\",\"category_id\":\"7\"},"
        "{\"stream_id\":\"2\",\"name\":\"Tab\there\",\"category_id\":\"7\"},"
        "{\"stream_id\":\"3\",\"name\":\"Caf\xE9 it\\'s\",\"category_id\":\"7\"},"
        "{\"stream_id\":4,\"name\":1984,\"category_id\":7,\"rating\":8},"
        "{\"stream_id\":\"5\",\"name\":\"Bad\",\"stream_icon\":true},"
        "\"stray\","
        "{\"stream_id\":\"6\",\"name\":\"Last\",\"category_id\":\"7\"}]";
    server.setBody(list, "application/json");
    for (JsonEngine engine : {JsonEngine::qt, fastestJsonEngine()}) {
        warnings.clear();
        repository->setJsonEngine(engine);
        const ContentList movies = QCoro::waitFor(repository->getContents(ContentsType::movie));
        QStringList titles;
        for (const ContentPtr& m : movies)
            titles.append(m->id + ":" + m->title + ":" + m->categoryId);
        EXPECT_EQ(titles, QStringList({"1:Good:7", "2:Tab here:7",
                                       QString::fromUtf8("3:Caf\xEF\xBF\xBD it\\'s:7"), "4:1984:7",
                                       "6:Last:7"}));
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        EXPECT_TRUE(warnings[0].startsWith("the movie list: 2 of 7 elements skipped (element 4: "))
            << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains("element 5: not an object"));
    }
}

TEST_F(TolerantListsTest, LoginWithNumericExpiryLabelledHtmlIsAnXtreamAccount) {
    DataEncodeRepository encoder;
    PlaylistRepository playlists(storage, *util, encoder);
    server.setBody(R"({"user_info":{"auth":1,"status":"Active","exp_date":1924905600}})",
                   "text/html; charset=UTF-8");
    const LoginResult login = QCoro::waitFor(
        playlists.loginAccount(server.baseUrl() + QStringLiteral("/body?username=u&password=p")));
    EXPECT_TRUE(login.ok);
    EXPECT_EQ(login.expireAt, std::optional<QString>(QStringLiteral("1924905600")));
}

TEST(StreamAddress, OnlyNetworkStreamsAreKept) {
    const struct {
        const char* url;
        bool kept;
    } cases[] = {
        {"http://h/live/1.ts", true},
        {"HTTPS://h/1.m3u8", true},
        {"rtmp://h/app/s", true},
        {"rtsp://h:554/s", true},
        {"udp://@239.0.0.1:1234", true},
        {"rtp://239.0.0.1:5004", true},
        {"srt://h:9000", true},
        {"file:///etc/passwd", false},
        {"av://lavfi:testsrc", false},
        {"lavfi://testsrc", false},
        {"edl://a.mkv,0,10", false},
        {"memory://x", false},
        {"/home/u/video.mp4", false},
        {"http:/h/1.ts", false},
        {"xhttp://h/1.ts", false},
        {"data:video/mp4;base64,AA", false},
        {"fd://3", false},
        {"https", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAllowedStreamAddress(QString::fromLatin1(c.url)), c.kept) << c.url;
        EXPECT_EQ(isAllowedStreamAddress(QByteArrayView(c.url)), c.kept) << c.url;
    }

    const QString playlist =
        QStringLiteral("#EXTM3U\n"
                       "#EXTINF:-1 group-title=\"A\",Local\nfile:///etc/passwd\n"
                       "#EXTINF:-1 group-title=\"A\",Generated\nav://lavfi:testsrc\n"
                       "#EXTINF:-1 group-title=\"A\",Edit list\nedl://http://h/1.ts,0,10\n"
                       "#EXTINF:-1 group-title=\"A\",Mentions http\nfile:///tmp/http/x.ts\n"
                       "#EXTINF:-1 group-title=\"A\",Live\nhttp://h/live/u/p/1.ts\n"
                       "#EXTINF:-1 group-title=\"A\",Rtmp\nrtmp://h/app/s\n");
    for (const M3uParse& parse :
         {parseM3uText(playlist, {}), parseM3uUtf8(playlist.toUtf8(), {})}) {
        QStringList kept;
        for (const ChannelPtr& c : parse.catalogue.channels)
            kept.append(c->id + ":" + c->m3uUrl);
        // An address without "http" is no stream of an M3U playlist (the rtmp one); the scheme
        // list then refuses the rest.
        EXPECT_EQ(kept, QStringList({"4:http://h/live/u/p/1.ts"}));
        EXPECT_TRUE(parse.catalogue.movies.isEmpty());
    }
}

TEST(M3uErrors, AFloodOfBadEntriesIsCountedNotListed) {
    // Series entries whose names carry no season: each one fails with a reason.
    QByteArray flood = "#EXTM3U\n";
    for (int i = 0; i < 20000; ++i)
        flood += "#EXTINF:-1,Show\nhttp://h/series/1.mp4\n";
    flood += "#EXTINF:-1 group-title=\"A\",Live\nhttp://h/live/1.ts\n";
    for (int threads : {1, 3}) {
        const M3uParse parse = parseM3uUtf8(flood, {}, threads);
        EXPECT_EQ(parse.entryCount, 20001);
        EXPECT_EQ(parse.failedEntries.size(), 20000);
        EXPECT_EQ(parse.skipped.noSeason, 20000);
        EXPECT_EQ(parse.errorLines.size(), m3u::kErrorLines);
        EXPECT_EQ(parse.errorLines.first(),
                  "parsing m3u error 0, no season (S and two digits) in the name \"Show\"");
        ASSERT_EQ(parse.catalogue.channels.size(), 1);
        EXPECT_EQ(parse.catalogue.channels[0]->id, "20000");
    }
}
