// How a playlist URL is read: the three Xtream Codes URL forms, the live stream extension, the
// account API address with its encoded credentials, and the judgement of login answers.

#include "portal_test_support.h"
#include "repositories/http_client.h"
#include "repositories/playlist_repository.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

// One playlist address with the account it must read as. An empty user or password means the
// reader has to give an empty text for it, not fail, so an address without an account is a case
// like any other.
struct FormCase {
    const char* url;
    const char* host;
    const char* user;
    const char* password;
};

// Test names show the address instead of the case's bytes.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.url;
}

class UrlForms : public ::testing::TestWithParam<FormCase> {};

// A parsed result does not mean that an account was found: a plain list address also parses, with
// the whole address as its host and both credentials empty. The assertion on has_value() must come
// first, because the lines after it read through the optional.
TEST_P(UrlForms, GiveHostUserAndPassword) {
    const FormCase& c = GetParam();
    const auto source = parseXtreamSource(QString::fromUtf8(c.url));
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->host, QString::fromUtf8(c.host));
    EXPECT_EQ(source->user, QString::fromUtf8(c.user));
    EXPECT_EQ(source->password, QString::fromUtf8(c.password));
}

// Repeated keys follow two rules that are easy to mix up. The same spelling twice keeps its first
// value, so username=first&username=second gives "first". Spellings that differ only in case are
// separate entries and the later one wins, so username=a followed by UserName=c gives "c". The
// query form needs both keys: with a username alone the address falls through to the last form and
// is kept whole as the host, so no half-filled account comes out of it.
INSTANTIATE_TEST_SUITE_P(
    SourceDetection, UrlForms,
    ::testing::Values(
        // Query form: the path is dropped, the stated port kept, type and output ignored.
        FormCase{"http://tv.example.com:8080/get.php?username=alice&password=s3cret&type=m3u_plus&"
                 "output=ts",
                 "http://tv.example.com:8080", "alice", "s3cret"},
        FormCase{"https://tv.example.com/get.php?username=alice&password=s3cret",
                 "https://tv.example.com", "alice", "s3cret"},
        // Keys in any case; the later of two matching keys wins.
        FormCase{"http://h:81/get.php?USERNAME=bob&Password=pw", "http://h:81", "bob", "pw"},
        FormCase{"http://h/get.php?username=a&password=b&UserName=c", "http://h", "c", "b"},
        // An empty value is skipped, so the user stays empty.
        FormCase{"http://h/get.php?username=&password=pw", "http://h", "", "pw"},
        // One entry per distinct key, with the first value given for it.
        FormCase{"http://h/get.php?username=first&username=second&password=pw", "http://h", "first",
                 "pw"},
        // Values are percent-decoded.
        FormCase{"http://h/get.php?username=al%20ice&password=p%26ss%23w%3Fd%2F%25", "http://h",
                 "al ice", "p&ss#w?d/%"},
        // Path form: everything before "/playlist/" is the host.
        FormCase{"http://tv.example.com:25461/playlist/alice/s3cret/m3u_plus",
                 "http://tv.example.com:25461", "alice", "s3cret"},
        FormCase{"http://h/playlist/alice", "http://h", "alice", ""},
        // Anything else: the whole URL is the host.
        FormCase{"http://host/list.m3u", "http://host/list.m3u", "", ""},
        FormCase{"http://host/get.php?username=only", "http://host/get.php?username=only", "",
                 ""}));

// Only the query form can fail. Both addresses have the two keys, so they are read as URLs, and
// neither is one: the first opens a bracketed IPv6 host and never closes it, the second states
// port 99999, above the highest port 65535. The result is then empty and does not fall back to
// taking the whole text as the host.
TEST(SourceDetection, QueryFormThatIsNoValidUrlFails) {
    EXPECT_FALSE(parseXtreamSource("http://[bad/get.php?username=a&password=b").has_value());
    EXPECT_FALSE(parseXtreamSource("http://h:99999/get.php?username=a&password=b").has_value());
}

// Credentials that need no encoding must appear in the API address letter for letter, after a host
// that keeps its port but has lost get.php and its query.
TEST(SourceDetection, ApiUrlOfPlainCredentialsIsTheConcatenation) {
    const auto source =
        parseXtreamSource("http://tv.example.com:8080/"
                          "get.php?username=alice&password=s3cret&type=m3u_plus&output=ts");
    ASSERT_TRUE(source);
    EXPECT_EQ(xtreamApiUrl(*source),
              "http://tv.example.com:8080/player_api.php?username=alice&password=s3cret");
    // The host is put in front as it stands, even when it is the whole address of a plain list,
    // and empty credentials still leave both keys in the query.
    EXPECT_EQ(xtreamApiUrl({"http://host/list.m3u", "", ""}),
              "http://host/list.m3u/player_api.php?username=&password=");
}

// Each special character here would break a plain concatenation: "&type=x" would add a third pair,
// "#" would turn the rest of the password into a fragment, and the literal "%20" would come back
// as a space unless its percent sign is encoded too.
TEST(SourceDetection, SpecialCharactersInCredentialsCannotChangeTheApiUrl) {
    const QString user = QStringLiteral("us er&type=x");
    const QString password = QStringLiteral("p&ss#w?rd/%20+=ü");
    const QString api = xtreamApiUrl({QStringLiteral("http://h:8080"), user, password});
    const QUrl url(api);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.path(), "/player_api.php");
    EXPECT_FALSE(url.hasFragment());
    // Full decoding is needed to compare with the raw texts, since the default form of a query may
    // leave some characters percent-encoded. Exactly two items show that the "&" inside each value
    // did not split it.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], qMakePair(QStringLiteral("username"), user));
    EXPECT_EQ(items[1], qMakePair(QStringLiteral("password"), password));

    // A playlist URL carrying the encoded values reads back the same account.
    const QString playlist = QStringLiteral("http://h:8080/get.php?username=") +
                             QUrl::toPercentEncoding(user) +
                             "&password=" + QUrl::toPercentEncoding(password) + "&type=m3u_plus";
    // The way back: reading the playlist address decodes the values once, and building the API
    // address from them encodes them once, so the last check gets the identical text. Decoding or
    // encoding twice would show up here through the literal "%20".
    const auto source = parseXtreamSource(playlist);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->user, user);
    EXPECT_EQ(source->password, password);
    EXPECT_EQ(xtreamApiUrl(*source), api);
}

// The extension is "ts" unless some output value asks for HLS, in any letter case. With output=ts
// and output=m3u8 in one address the second decides, whatever their order in the list of pairs. A
// value has to match to its end, so "m3u8x" counts as unknown and gives "ts", yet a following
// "output=" ends a value as well as "&" does, which is why "hlsoutput=ts" still gives "m3u8".
TEST(SourceDetection, LiveExtensionFromTheOutputValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/get.php?username=a&password=b&type=m3u_plus&output=ts", "ts"},
        {"http://h/get.php?username=a&password=b&output=mpegts", "ts"},
        {"http://h/get.php?username=a&password=b&output=hls", "m3u8"},
        {"http://h/get.php?username=a&password=b&output=m3u8", "m3u8"},
        // Pairs after it do not hide it.
        {"http://h/get.php?username=a&password=b&output=m3u8&type=m3u", "m3u8"},
        {"http://h/get.php?output=HLS&type=m3u_plus#top", "m3u8"},
        // Any of several values.
        {"http://h/get.php?output=ts&username=a&output=m3u8", "m3u8"},
        {"http://h/get.php?output=hlsoutput=ts", "m3u8"},
        {"http://h/get.php?output=m3u8x&type=m3u", "ts"},
        {"http://h/get.php?output=rtmp", "ts"},
        {"http://h/list.m3u", "ts"},
    };
    for (const auto& [url, extension] : cases)
        EXPECT_EQ(liveExtensionOf(QString::fromUtf8(url)), extension) << url;
}

// Builds a response that is accepted by default in status and type, so a case states only what it
// changes. The body stays raw bytes, as it would arrive from the network.
HttpResponse answer(const char* body, const char* contentType = "application/json",
                    int status = 200) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.contentType = QString::fromLatin1(contentType);
    return r;
}

// The body decides, not its label: JSON sent as text/html is accepted, while an HTML page that
// merely contains the word user_info is not. A login holds when the status is good and user_info
// is an object whose auth, if present, is not 0 as a number or as text. A missing server_info does
// not matter.
TEST(SourceDetection, LoginAnswers) {
    struct Case {
        const char* name;
        HttpResponse response;
        bool ok;
        // Expiry is kept as the text of whole seconds whichever way it was sent, so "1924905600",
        // 1924905600 and 1.9249056E9 all give the same text. A date that cannot be used leaves
        // this empty and does not turn the login into a refusal.
        std::optional<QString> expireAt;
    };
    const Case cases[] = {
        {"full answer",
         answer(R"({"user_info":{"auth":1,"exp_date":"1924905600"},"server_info":{"url":"h"}})"),
         true, QStringLiteral("1924905600")},
        {"null exp_date", answer(R"({"user_info":{"exp_date":null},"server_info":{}})"), true,
         std::nullopt},
        {"no exp_date", answer(R"({"user_info":{},"server_info":{}})"), true, std::nullopt},
        {"refused", answer(R"({"user_info":{"auth":0}})"), false, std::nullopt},
        {"refused as text", answer(R"({"user_info":{"auth":"0"},"server_info":{}})"), false,
         std::nullopt},
        {"no server_info", answer(R"({"user_info":{"auth":1}})"), true, std::nullopt},
        {"null server_info", answer(R"({"user_info":{"auth":1},"server_info":null})"), true,
         std::nullopt},
        {"null user_info", answer(R"({"user_info":null,"server_info":{}})"), false, std::nullopt},
        {"user_info not an object", answer(R"({"user_info":"yes"})"), false, std::nullopt},
        {"numeric exp_date", answer(R"({"user_info":{"exp_date":1924905600},"server_info":{}})"),
         true, QStringLiteral("1924905600")},
        {"real exp_date", answer(R"({"user_info":{"exp_date":1.9249056E9}})"), true,
         QStringLiteral("1924905600")},
        {"boolean exp_date", answer(R"({"user_info":{"exp_date":false}})"), true, std::nullopt},
        // Past what seconds can mean, and past what a 64-bit count holds.
        {"huge exp_date", answer(R"({"user_info":{"exp_date":1e300}})"), true, std::nullopt},
        {"JSON labelled as HTML", answer(R"({"user_info":{},"server_info":{}})", "text/html"), true,
         std::nullopt},
        {"JSON labelled as nothing", answer(R"({"user_info":{}})", ""), true, std::nullopt},
        {"HTML page", answer("<html><body>user_info</body></html>", "text/html"), false,
         std::nullopt},
        {"list", answer(R"([1,2])"), false, std::nullopt},
        {"broken JSON", answer(R"({"user_info":{)"), false, std::nullopt},
        {"HTTP error", answer(R"({"user_info":{},"server_info":{}})", "application/json", 500),
         false, std::nullopt},
        {"no answer", HttpResponse{}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const LoginResult result = loginResultFrom(c.response);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_EQ(result.expireAt, c.expireAt) << c.name;
    }
}

// The account's connection counts as panels send them decide whether a refused stream is the
// account's limit.
TEST(SourceDetection, LoginConnectionCounts) {
    // The expected counts use -1 for unknown. The limit is reached when the maximum is above 0 and
    // the active count is at least as high: 2 of 1 is reached, 3 of 4 is not. The condition on the
    // maximum matters for two rows, since 5 is at least 0 and -1 is at least -1, and neither may
    // count as reached.
    struct Case {
        const char* userInfo;
        int active;
        int max;
        bool limitReached;
    };
    const Case cases[] = {
        {R"({"active_cons":"1","max_connections":"1"})", 1, 1, true},
        {R"({"active_cons":2,"max_connections":1})", 2, 1, true},
        {R"({"active_cons":"0","max_connections":"1"})", 0, 1, false},
        {R"({"active_cons":" 3 ","max_connections":"4"})", 3, 4, false},
        // 0 is no limit; a count that is no whole number is unknown.
        {R"({"active_cons":"5","max_connections":"0"})", 5, 0, false},
        {R"({"active_cons":"N/A","max_connections":"1"})", -1, 1, false},
        {R"({"active_cons":1.5,"max_connections":1})", -1, 1, false},
        {R"({"active_cons":-1,"max_connections":1})", -1, 1, false},
        {R"({"active_cons":null,"max_connections":null})", -1, -1, false},
        {R"({})", -1, -1, false},
    };
    for (const Case& c : cases) {
        // Only the inside of user_info varies. There is no auth and no server_info around it,
        // which is still a valid login, so every row must be ok: unreadable counts, or an account
        // already at its limit, do not refuse the login itself.
        const QByteArray body = QByteArray(R"({"user_info":)") + c.userInfo + "}";
        const LoginResult result = loginResultFromBody(body);
        EXPECT_TRUE(result.ok) << c.userInfo;
        EXPECT_EQ(result.activeConnections, c.active) << c.userInfo;
        EXPECT_EQ(result.maxConnections, c.max) << c.userInfo;
        EXPECT_EQ(result.connectionLimitReached(), c.limitReached) << c.userInfo;
    }
}

} // namespace
