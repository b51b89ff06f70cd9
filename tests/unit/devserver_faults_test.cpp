// The stand-in server's fault switches: each fault by query flag, the default stall against
// the app's five-second inactivity limit, and rules armed over the admin endpoint.
#include "repositories/data_encode_repository.h"
#include "support/devserver_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using lumora::test::DevServerProcess;
using lumora::test::httpGet;
using lumora::test::HttpReply;
using lumora::test::httpRequest;

namespace {

// The query string is already begun, so a test breaks this answer by appending "&fault=..."
// directly.
const QString kCategories =
    "/player_api.php?username=demo&password=demo&action=get_live_categories";

// The server is a plain member and GoogleTest builds a new fixture for each test, so every test
// runs against its own process. Rules armed and counts used up in one test cannot reach the next.
class FaultsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no request is sent to a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }

    HttpReply get(const QString& path) { return httpGet(server.url(path)); }

    DevServerProcess server;
};

} // namespace

// One healthy answer is fetched first, and the faulted answers to the same request are compared
// with it.
TEST_F(FaultsTest, QueryFlagBreaksOneAnswer) {
    const HttpReply normal = get(kCategories);
    ASSERT_EQ(normal.status, 200);
    const QJsonArray list = QJsonDocument::fromJson(normal.body).array();
    // With an empty list the index loop further down would run zero times and prove nothing.
    ASSERT_FALSE(list.isEmpty());

    const HttpReply html = get(kCategories + "&fault=html");
    EXPECT_EQ(html.status, 200);
    EXPECT_TRUE(html.header("Content-Type").startsWith("text/html"));
    EXPECT_EQ(QJsonDocument::fromJson(html.body).array(), list) << "still valid JSON";

    const HttpReply truncated = get(kCategories + "&fault=truncated");
    EXPECT_EQ(truncated.status, 200);
    EXPECT_TRUE(truncated.header("Content-Type").startsWith("application/json"));
    EXPECT_FALSE(truncated.body.isEmpty());
    EXPECT_LT(truncated.body.size(), normal.body.size());
    // Together with the size checks this makes the body a non-empty, strictly shorter prefix of
    // the real one: cut off, not replaced by other text.
    EXPECT_TRUE(normal.body.startsWith(truncated.body));
    // fromJson gives a null document when parsing fails, as it must for an array whose closing
    // bracket is missing.
    EXPECT_TRUE(QJsonDocument::fromJson(truncated.body).isNull());

    const HttpReply object = get(kCategories + "&fault=object");
    EXPECT_EQ(object.status, 200);
    const QJsonObject keyed = QJsonDocument::fromJson(object.body).object();
    // Had the answer stayed an array, object() would give an empty object and the sizes would
    // differ here.
    ASSERT_EQ(keyed.size(), list.size());
    // Each element is keyed by its index as text, so a list of two becomes keys "0" and "1". The
    // lookup goes by key because QJsonObject orders keys as strings, which puts "10" before "2".
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(keyed.value(QString::number(i)), list.at(i));
    }
    // In an object answer the lists inside turn into objects.
    const HttpReply guide = get("/player_api.php?username=demo&password=demo&action=get_simple_"
                                "data_table&stream_id=101&fault=object");
    EXPECT_TRUE(QJsonDocument::fromJson(guide.body).object().value("epg_listings").isObject());

    EXPECT_EQ(get(kCategories + "&fault=500").status, 500);
    EXPECT_EQ(get(kCategories + "&fault=404").status, 404);
    // The flag also works outside the API, on the live and movie stream paths.
    EXPECT_EQ(get("/live/demo/demo/101.ts?fault=404").status, 404);
    EXPECT_EQ(get("/movie/demo/demo/2001.mkv?fault=500").status, 500);

    // The portal's answers fault the same way; its refusals stay plain JSON errors.
    const QString payload =
        R"({"app_device_id":"V0lORE9XUy1GQVVMVA==","app_type":"windows","version":"1.0.0"})";
    const QByteArray body =
        QJsonDocument(QJsonObject{{"data", lumora::DataEncodeRepository().customEncode(payload)}})
            .toJson(QJsonDocument::Compact);
    const HttpReply portal = httpRequest("POST", server.url("/authenticate?fault=html"), body,
                                         {{"Content-Type", "application/json"}});
    EXPECT_EQ(portal.status, 200);
    EXPECT_TRUE(portal.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(QJsonDocument::fromJson(portal.body).object().contains("data"));
    // The body lacks the "data" member, so the request is refused with 400, and the html flag on
    // the same address leaves the content type alone.
    const HttpReply refused = httpRequest("POST", server.url("/authenticate?fault=html"), "{}",
                                          {{"Content-Type", "application/json"}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.header("Content-Type").startsWith("application/json"));
    // An unknown fault name is ignored.
    EXPECT_EQ(get(kCategories + "&fault=gremlins").body, normal.body);
}

TEST_F(FaultsTest, StallSendsHeadersThenSilence) {
    const HttpReply normal = get(kCategories);
    const HttpReply stalled = get(kCategories + "&fault=stall&stall_ms=1500");
    EXPECT_EQ(stalled.status, 200);
    // A stall only delays the answer; the body still arrives whole.
    EXPECT_EQ(stalled.body, normal.body);
    // A negative header time would inflate the difference below: -1 with a total of 999 would
    // already pass as 1000.
    ASSERT_GE(stalled.msToHeaders, 0);
    // The silence asked for is 1500 ms; requiring 1000 leaves 500 ms of slack for timing on a busy
    // machine.
    EXPECT_GE(stalled.msTotal - stalled.msToHeaders, 1000) << "the body came after a silence";

    // Streams stall the same way before their first byte.
    const HttpReply file = httpGet(server.url("/images/poster1.jpg?fault=stall&stall_ms=1500"));
    EXPECT_EQ(file.status, 200);
    EXPECT_GE(file.msTotal - file.msToHeaders, 1000);
    // A JPEG file begins with these two bytes, so the image itself follows the silence.
    EXPECT_TRUE(file.body.startsWith("\xff\xd8"));
}

TEST_F(FaultsTest, DefaultStallOutlastsAFiveSecondInactivityLimit) {
    // No stall_ms is given, so the server's own default length is what gets measured.
    const HttpReply stalled = httpGet(server.url(kCategories + "&fault=stall"), 30000);
    EXPECT_EQ(stalled.status, 200);
    ASSERT_GE(stalled.msToHeaders, 0);
    EXPECT_GT(stalled.msTotal - stalled.msToHeaders, 5000);
}

TEST_F(FaultsTest, AdminRulesMatchPathActionAndCount) {
    const QString series = "/player_api.php?username=demo&password=demo&action=get_series";
    const QString movies = "/player_api.php?username=demo&password=demo&action=get_vod_streams";

    // The movie request goes first to show that a request for another action does not use up the
    // single count.
    ASSERT_TRUE(server.armFault("object", "/player_api.php", "get_series", 1));
    EXPECT_TRUE(QJsonDocument::fromJson(get(movies).body).isArray()) << "other actions untouched";
    EXPECT_TRUE(QJsonDocument::fromJson(get(series).body).isObject());
    EXPECT_TRUE(QJsonDocument::fromJson(get(series).body).isArray()) << "count 1 is used up";

    // "login" selects the request that carries no action parameter.
    ASSERT_TRUE(server.armFault("html", "/player_api.php", "login"));
    EXPECT_TRUE(get("/player_api.php?username=demo&password=demo")
                    .header("Content-Type")
                    .startsWith("text/html"));
    EXPECT_TRUE(get(movies).header("Content-Type").startsWith("application/json"));

    // Without an action or count the rule covers whatever lies under the path, and keeps working
    // after its first hit.
    ASSERT_TRUE(server.armFault("404", "/live/"));
    EXPECT_EQ(get("/live/demo/demo/101.ts").status, 404);
    EXPECT_EQ(get("/live/demo/demo/102.m3u8").status, 404);

    // Admin and health are never faulted, so a rule on "/" can still be listed and cleared.
    ASSERT_TRUE(server.armFault("500", "/"));
    EXPECT_EQ(get(movies).status, 500);
    EXPECT_EQ(get("/health").status, 200);
    const HttpReply rules = get("/admin/faults");
    EXPECT_EQ(rules.status, 200);
    // Four rules were armed, but the "object" rule left the list when its count of 1 ran out. The
    // html, 404 and 500 rules remain.
    EXPECT_EQ(QJsonDocument::fromJson(rules.body).object().value("faults").toArray().size(), 3);

    ASSERT_TRUE(server.clearFaults());
    EXPECT_EQ(get(movies).status, 200);
    const HttpReply live = httpGet(server.url("/live/demo/demo/101.m3u8"));
    EXPECT_EQ(live.status, 200);

    // In turn: an unknown fault, a path without its leading slash, a zero count, a count that is
    // no number, and no fault at all. A query flag with an unknown name is ignored, but a rule is
    // refused.
    for (const QString& bad :
         {QStringLiteral("fault=gremlins"), QStringLiteral("fault=html&path=live"),
          QStringLiteral("fault=html&count=0"), QStringLiteral("fault=html&count=x"), QString()}) {
        const HttpReply reply =
            httpRequest("POST", server.url("/admin/faults?" + bad), QByteArray());
        EXPECT_EQ(reply.status, 400) << bad.toStdString();
    }
}

// A page in a browser can send a simple cross-site POST, but no custom header without a CORS
// preflight the stand-in never allows: without the header the admin endpoints refuse.
TEST_F(FaultsTest, AdminEndpointsAnswerOnlyRequestsWithTheirHeader) {
    const QUrl arm = server.url("/admin/faults?fault=500&path=/player_api.php");
    const QList<QPair<QByteArray, QByteArray>> fromAPage{{"Content-Type", "text/plain"},
                                                         {"Origin", "http://evil.example"}};
    // The test helper adds the header unless told otherwise: a null value sends none.
    auto withoutHeader = fromAPage;
    withoutHeader.append({"X-Lumora-Admin", QByteArray()});
    // Listing and clearing need the header as much as arming does.
    for (const QByteArray method : {QByteArray("POST"), QByteArray("DELETE"), QByteArray("GET")}) {
        const HttpReply refused = httpRequest(method, arm, {}, withoutHeader);
        EXPECT_EQ(refused.status, 403) << method.toStdString();
    }
    // The refused POST carried a complete rule for this path, so a 200 proves that nothing was
    // armed.
    EXPECT_EQ(get("/player_api.php?username=demo&password=demo").status, 200);
    // The same address with the header creates the rule, so the header alone made the difference.
    EXPECT_EQ(httpRequest("POST", arm, {}, {{"X-Lumora-Admin", "1"}}).status, 201);
    EXPECT_EQ(get("/player_api.php?username=demo&password=demo").status, 500);
}
