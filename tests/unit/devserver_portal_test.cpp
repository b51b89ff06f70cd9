// The stand-in portal over real HTTP: the scrambled round trip with the app's own encoder, the
// device registry surviving a restart, the web page's API, and hostile input.
#include "repositories/data_encode_repository.h"
#include "support/devserver_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

using lumora::DataEncodeRepository;
using lumora::test::DevServerProcess;
using lumora::test::httpGet;
using lumora::test::httpPostJson;
using lumora::test::HttpReply;

namespace {

// Runs a local server process and checks its portal over real HTTP. A request payload becomes
// compact JSON, is encoded by the app's own DataEncodeRepository and travels as text under "data";
// the authentication answer comes back encoded the same way, while the playlist and web page
// answers are read as plain JSON. Tests start by authenticating a device, because that answer
// supplies the MAC, device key and playlist ids that the later requests need. Playlist order
// matters throughout, since entries are picked by index.
QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The text is turned into UTF-8 first, so ids outside ASCII keep their characters; the base64
// result is plain ASCII, which fromLatin1 takes over without loss.
QString base64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// Two layers: the payload is serialised and encoded as one string, then that string becomes the
// "data" value of a second, readable JSON object.
QByteArray scrambled(const QJsonObject& payload) {
    return compact(QJsonObject{
        {"data", DataEncodeRepository().customEncode(QString::fromUtf8(compact(payload)))}});
}

// A body that is not JSON, or is a JSON list, gives an empty object here, so a bad answer shows up
// as missing keys in the caller's checks.
QJsonObject jsonObject(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

// GoogleTest builds a new fixture object for each test, so each test starts its own
// DevServerProcess.
class PortalTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can take a started
    // server for granted.
    void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }

    // The body is sent as given; callers scramble it themselves, which lets the hostile input test
    // send broken bodies through the same helper.
    HttpReply post(const QString& path, const QByteArray& body) {
        return httpPostJson(server.url(path), body);
    }

    // The decoded authentication answer of a device.
    QJsonObject authenticate(const QString& deviceId) {
        // The device id is base64 inside the payload, before the whole payload is encoded;
        // app_type and version stay plain text there.
        const HttpReply reply = post("/authenticate", scrambled(QJsonObject{
                                                          {"app_device_id", base64(deviceId)},
                                                          {"app_type", "windows"},
                                                          {"version", "1.0.0"},
                                                      }));
        // The checks are EXPECT, not ASSERT, because ASSERT can't be used in a function that
        // returns a value. After a failure the code runs on and has to cope with a bad answer.
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_TRUE(reply.header("Content-Type").startsWith("application/json"));
        const QJsonValue data = jsonObject(reply.body).value("data");
        EXPECT_TRUE(data.isString());
        const auto decoded = DataEncodeRepository().customDecode(data.toString());
        EXPECT_TRUE(decoded && decoded->isObject());
        // A failed decode gives an empty object, so the caller goes on with an empty MAC and no
        // playlists and fails on its own checks instead of reading an empty result.
        return decoded ? decoded->toObject() : QJsonObject();
    }

    // An empty id asks for a new playlist, a filled one for a change to that playlist. The id goes
    // out as text although the server's answers carry it as a number.
    QJsonObject playlistRequest(const QString& deviceId, const QString& mac, const QString& id,
                                const QString& name, const QString& url, const QString& type) {
        return QJsonObject{{"app_device_id", base64(deviceId)},
                           {"app_type", "windows"},
                           {"mac_address", mac},
                           {"playlist_id", id},
                           {"playlist_name", name},
                           {"playlist_url", url},
                           {"playlist_type", type}};
    }

    // The device id, the MAC and the playlist id together select what is deleted, so a test can
    // get any one of them wrong separately.
    QJsonObject deleteRequest(const QString& deviceId, const QString& mac, const QString& id) {
        return QJsonObject{{"app_device_id", base64(deviceId)},
                           {"app_type", "windows"},
                           {"mac_address", mac},
                           {"playlist_id", id}};
    }

    DevServerProcess server;
};

// Keeps the order of the list, so comparing the result checks order as well as content. An entry
// without a name adds an empty string and still counts towards the length.
QStringList names(const QJsonArray& urls) {
    QStringList out;
    for (const QJsonValue& v : urls) {
        out << v.toObject().value("name").toString();
    }
    return out;
}

} // namespace

TEST_F(PortalTest, NewDeviceGetsIdentityLanguagesAndFourPlaylists) {
    const QJsonObject answer = authenticate("WINDOWS-4C4C4544-0042");
    // The anchors make the whole text match: a fixed prefix, then three pairs of upper-case hex
    // digits. 00:1A:79:0F:22:C3 passes, the same address in lower case does not.
    EXPECT_TRUE(QRegularExpression("^00:1A:79:[0-9A-F]{2}:[0-9A-F]{2}:[0-9A-F]{2}$")
                    .match(answer.value("mac_address").toString())
                    .hasMatch())
        << answer.value("mac_address").toString().toStdString();
    // The key is text, not a number, so leading zeros count: "004217" is a valid key.
    EXPECT_TRUE(
        QRegularExpression("^[0-9]{6}$").match(answer.value("device_key").toString()).hasMatch());

    const QJsonArray urls = answer.value("urls").toArray();
    // The checks below read indexes 0 to 3, so there is no point in going on with another size.
    ASSERT_EQ(urls.size(), 4);
    const QJsonObject xtream = urls.at(0).toObject();
    EXPECT_EQ(xtream.value("url").toString(),
              server.baseUrl() + "/get.php?username=demo&password=demo&type=m3u_plus&output=ts");
    // The flag has to be a number. toInt() gives 0 for a JSON true, so a boolean flag would fail
    // at the protected entry below, where 1 is expected.
    EXPECT_EQ(xtream.value("is_protected").toInt(), 0);
    // Other tests read ids with toInteger(), which would give 0 for an id sent as text.
    EXPECT_TRUE(xtream.value("id").isDouble());
    const QString m3u = urls.at(1).toObject().value("url").toString();
    EXPECT_EQ(m3u, server.baseUrl() + "/m3u/demo.m3u");
    EXPECT_EQ(urls.at(2).toObject().value("is_protected").toInt(), 1);
    EXPECT_EQ(urls.at(3).toObject().value("url").toString(),
              server.baseUrl() + "/m3u/real-forms.m3u");
    EXPECT_EQ(httpGet(server.url("/m3u/real-forms.m3u")).status, 200);

    // Every seeded address is served by this same server.
    const HttpReply login = httpGet(server.url("/player_api.php?username=demo&password=demo"));
    EXPECT_EQ(jsonObject(login.body).value("user_info").toObject().value("auth").toInt(), 1);
    // Fetches the address exactly as the answer gave it, so this also proves that the address can
    // be used as it stands.
    const HttpReply playlist = httpGet(QUrl(m3u));
    EXPECT_EQ(playlist.status, 200);
    EXPECT_TRUE(playlist.body.startsWith("#EXTM3U"));

    // A second device gets its own identity; the first keeps its own on a second contact.
    const QJsonObject again = authenticate("WINDOWS-4C4C4544-0042");
    EXPECT_EQ(again.value("mac_address"), answer.value("mac_address"));
    EXPECT_EQ(again.value("device_key"), answer.value("device_key"));
    EXPECT_NE(authenticate("WINDOWS-OTHER").value("mac_address"), answer.value("mac_address"));
}

TEST_F(PortalTest, BothLanguagesTranslateEveryTextKey) {
    const QJsonArray languages = authenticate("WINDOWS-LANG").value("languages").toArray();
    // The order is fixed too: English at index 0, German at index 1.
    ASSERT_EQ(languages.size(), 2);
    const QJsonObject en = languages.at(0).toObject();
    const QJsonObject de = languages.at(1).toObject();
    EXPECT_EQ(en.value("code").toString(), "en");
    EXPECT_EQ(de.value("code").toString(), "de");
    EXPECT_FALSE(de.value("name").toString().isEmpty());
    const QJsonObject enWords = en.value("words").toObject();
    const QJsonObject deWords = de.value("words").toObject();
    // The exact count is pinned, so adding or removing a text key on the server means changing
    // this number as well.
    EXPECT_EQ(enWords.size(), 129);
    // QJsonObject::keys() is sorted, so this compares the two key sets whatever order they were
    // sent in, and finds a key missing on either side.
    EXPECT_EQ(enWords.keys(), deWords.keys());
    for (const QString& key : deWords.keys()) {
        EXPECT_TRUE(deWords.value(key).isString() && !deWords.value(key).toString().isEmpty())
            << key.toStdString();
    }
    // Keys whose spelling the app depends on.
    for (const char* key : {"a-z", "z-a", "clear_history_sereis", "delelte_playlist",
                            "playlsit_title", "subtitel_color", "_12_hour_format"}) {
        // Looking in the German words is enough, because the key sets were compared above.
        EXPECT_TRUE(deWords.contains(QLatin1String(key))) << key;
    }
    EXPECT_EQ(deWords.value("live_tv").toString(), "Live-TV");
}

TEST_F(PortalTest, AddEditDeleteArePersistedAcrossRestart) {
    const QString device = "WINDOWS-ROUNDTRIP";
    const QJsonObject first = authenticate(device);
    const QString mac = first.value("mac_address").toString();
    const QJsonArray seeded = first.value("urls").toArray();

    // The empty playlist id makes this an add; the answer is the saved playlist with the id the
    // server gave it.
    HttpReply added =
        post("/playlists", scrambled(playlistRequest(
                               device, mac, "", "Family",
                               "http://example.invalid:8080/get.php?username=u&password=p", "xc")));
    // Fatal, because the edit below needs the id from this answer.
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    const QJsonObject saved = jsonObject(added.body);
    EXPECT_EQ(saved.value("name").toString(), "Family");
    EXPECT_EQ(saved.value("url").toString(),
              "http://example.invalid:8080/get.php?username=u&password=p");
    EXPECT_EQ(saved.value("is_protected").toInt(), 0);
    const QString newId = QString::number(saved.value("id").toInteger());

    // The same path with an id edits in place. Name, address and type all change, and the id must
    // come back unchanged.
    const HttpReply edited = post(
        "/playlists", scrambled(playlistRequest(device, mac, newId, "Family HD",
                                                "http://example.invalid/list.m3u", "general")));
    ASSERT_EQ(edited.status, 200) << edited.body.toStdString();
    EXPECT_EQ(jsonObject(edited.body).value("name").toString(), "Family HD");
    EXPECT_EQ(QString::number(jsonObject(edited.body).value("id").toInteger()), newId);

    // Index 1 is the plain M3U playlist, which is why that name is missing from the list expected
    // after the restart.
    const QString m3uId = QString::number(seeded.at(1).toObject().value("id").toInteger());
    const HttpReply deleted =
        post("/playlists/delete", scrambled(deleteRequest(device, mac, m3uId)));
    ASSERT_EQ(deleted.status, 200);
    // Comparing with QJsonValue(true) is strict about type: 1 or "true" would fail.
    EXPECT_EQ(jsonObject(deleted.body).value("status"), QJsonValue(true));

    // From here on the answers can't come from the first process's memory; identity and playlists
    // must have been stored.
    ASSERT_TRUE(server.restart()) << server.error().toStdString();
    const QJsonObject after = authenticate(device);
    EXPECT_EQ(after.value("mac_address").toString(), mac);
    EXPECT_EQ(after.value("device_key"), first.value("device_key"));
    // Four seeded playlists plus one added minus one deleted leaves four. The added one stays
    // last, under its edited name, so its address is checked at index 3.
    EXPECT_EQ(names(after.value("urls").toArray()),
              (QStringList{"Lumora Demo (Xtream)", "Lumora VIP", "Lumora Demo (M3U, mixed forms)",
                           "Family HD"}));
    EXPECT_EQ(after.value("urls").toArray().at(3).toObject().value("url").toString(),
              "http://example.invalid/list.m3u");

    // Deleting twice: the second time the playlist is unknown.
    const HttpReply again = post("/playlists/delete", scrambled(deleteRequest(device, mac, m3uId)));
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(jsonObject(again.body).value("status"), QJsonValue(false));
}

TEST_F(PortalTest, PlaylistRequestsCheckDeviceMacAndPlaylist) {
    const QString device = "WINDOWS-CHECKS";
    const QJsonObject auth = authenticate(device);
    const QString mac = auth.value("mac_address").toString();
    // Index 2 is the protected playlist among the seeded ones.
    const QString protectedId =
        QString::number(auth.value("urls").toArray().at(2).toObject().value("id").toInteger());
    // A real id that belongs to a second device, so the cases using it test ownership and not just
    // whether the id exists.
    const QString otherDevicePlaylist = QString::number(authenticate("WINDOWS-NEIGHBOUR")
                                                            .value("urls")
                                                            .toArray()
                                                            .at(0)
                                                            .toObject()
                                                            .value("id")
                                                            .toInteger());
    const QString url = "http://example.invalid/a.m3u";

    struct Case {
        const char* why;
        const char* path;
        QJsonObject payload;
        int status;
    };
    // The codes follow a pattern: 404 for an unknown device or a playlist that isn't this
    // device's, 403 for a wrong MAC or an edit of a protected playlist, 400 for bad field values.
    // The name in the "empty name" case is one space, so a blank name counts as empty. The last
    // case names a playlist that may be deleted, so its 403 can only come from the MAC.
    const Case cases[] = {
        {"unknown device", "/playlists",
         playlistRequest("WINDOWS-NOBODY", mac, "", "n", url, "general"), 404},
        {"MAC of another device", "/playlists",
         playlistRequest(device, "00:1A:79:00:00:00", "", "n", url, "general"), 403},
        {"protected playlist", "/playlists",
         playlistRequest(device, mac, protectedId, "n", url, "general"), 403},
        {"playlist of another device", "/playlists",
         playlistRequest(device, mac, otherDevicePlaylist, "n", url, "general"), 404},
        {"id not a number", "/playlists", playlistRequest(device, mac, "abc", "n", url, "general"),
         404},
        {"empty name", "/playlists", playlistRequest(device, mac, "", " ", url, "general"), 400},
        {"script address", "/playlists",
         playlistRequest(device, mac, "", "n", "javascript:alert(1)", "general"), 400},
        {"no host", "/playlists", playlistRequest(device, mac, "", "n", "http://", "general"), 400},
        {"unknown type", "/playlists", playlistRequest(device, mac, "", "n", url, "stalker"), 400},
        {"delete of another device's playlist", "/playlists/delete",
         deleteRequest(device, mac, otherDevicePlaylist), 404},
        {"delete with wrong MAC", "/playlists/delete",
         deleteRequest(device, "00:1A:79:00:00:01", protectedId), 403},
    };
    for (const Case& c : cases) {
        const HttpReply reply = post(c.path, scrambled(c.payload));
        EXPECT_EQ(reply.status, c.status) << c.why << ": " << reply.body.toStdString();
        EXPECT_TRUE(jsonObject(reply.body).contains("error")) << c.why;
    }
    // None of those changed anything; a protected playlist can still be deleted.
    EXPECT_EQ(authenticate(device).value("urls").toArray().size(), 4);
    // Protection blocks editing but not deleting: this id got 403 as an edit in the table and is
    // accepted here with the right MAC.
    const HttpReply deleted =
        post("/playlists/delete", scrambled(deleteRequest(device, mac, protectedId)));
    EXPECT_EQ(deleted.status, 200);
}

TEST_F(PortalTest, HostileInputGets4xxAndTheServerKeepsServing) {
    const QString device = "WINDOWS-HOSTILE";
    const QString mac = authenticate(device).value("mac_address").toString();
    // Puts text under "data" without encoding it, to break the encoding layer itself.
    const auto raw = [](const QByteArray& data) {
        return compact(QJsonObject{{"data", QString::fromLatin1(data)}});
    };
    // Encodes properly but takes any text, so the fault lies in the decoded payload and not in the
    // encoding.
    const auto scrambledText = [](const QString& text) {
        return compact(QJsonObject{{"data", DataEncodeRepository().customEncode(text)}});
    };
    struct Case {
        const char* why;
        const char* path;
        QByteArray body;
    };
    // The cases work inwards: the outer JSON, the type of "data", its encoding, the decoded
    // payload, then single fields. The last body is 2 * 1024 * 1024 = 2097152 bytes, refused for
    // its size.
    const Case cases[] = {
        {"not JSON", "/authenticate", "{{{"},
        {"a JSON list", "/authenticate", "[1,2]"},
        {"no data", "/authenticate", "{}"},
        {"data not text", "/authenticate", R"({"data": 42})"},
        {"data too short", "/authenticate", raw("a")},
        {"marker outside alphabet", "/authenticate", raw("eyJhIjoxfQ==-_")},
        {"payload not JSON", "/authenticate", scrambledText("this is not json at all")},
        {"payload a list", "/authenticate", scrambledText(R"(["app_device_id"])")},
        {"device id missing", "/authenticate", scrambled(QJsonObject{{"app_type", "windows"}})},
        {"device id not base64", "/authenticate", scrambled(QJsonObject{{"app_device_id", "***"}})},
        {"device id a number", "/authenticate", scrambled(QJsonObject{{"app_device_id", 7}})},
        {"device id too long", "/authenticate",
         scrambled(QJsonObject{{"app_device_id", base64(QString(600, 'x'))}})},
        {"playlists: not JSON", "/playlists", "\xff\xfe\x00"},
        {"delete: id a list", "/playlists/delete",
         scrambled(QJsonObject{{"app_device_id", base64(device)},
                               {"mac_address", mac},
                               {"playlist_id", QJsonArray{1}}})},
        {"body over the limit", "/authenticate", QByteArray(2 * 1024 * 1024, '{')},
    };
    for (const Case& c : cases) {
        const HttpReply reply = post(c.path, c.body);
        // Any 4xx will do, as the exact code is not part of the rule; a 5xx fails, and so does a
        // reply without an "error" key.
        EXPECT_GE(reply.status, 400) << c.why << ": " << reply.body.toStdString();
        EXPECT_LT(reply.status, 500) << c.why << ": " << reply.body.toStdString();
        EXPECT_TRUE(jsonObject(reply.body).contains("error"))
            << c.why << ": " << reply.body.toStdString();
    }

    // Not HTTP at all.
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(server.port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Sized from the literal: it holds a NUL, and a count written by hand read past its end.
    static constexpr char notHttp[] = "\x16\x03\x01\x02\x00 garbage\r\n\r\n";
    // The length must be passed, because write() with a bare pointer would stop at the inner NUL
    // after 4 bytes. The array has 18 bytes, and leaving out the closing NUL sends 17.
    socket.write(notHttp, sizeof notHttp - 1);
    socket.waitForBytesWritten(2000);
    // The result is ignored on purpose of the check: a reply, a closed connection or three seconds
    // of silence are equally fine, as long as the server still answers below.
    socket.waitForReadyRead(3000);
    socket.close();

    // Text that looks like SQL is only ever data.
    const QString sneaky = "x'); DROP TABLE playlists; --";
    const HttpReply stored =
        post("/playlists", scrambled(playlistRequest(device, mac, "", sneaky,
                                                     "http://example.invalid/x.m3u", "general")));
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(jsonObject(stored.body).value("name").toString(), sneaky);

    EXPECT_EQ(httpGet(server.url("/health")).status, 200);
    EXPECT_TRUE(server.running());
    // Four seeded playlists plus the one with the SQL-like name make five, so the table is intact
    // and no refused request added anything.
    EXPECT_EQ(authenticate(device).value("urls").toArray().size(), 5);
}

TEST_F(PortalTest, WebPageManagesOnlyTheDeviceWhoseKeyMatches) {
    const QJsonObject auth = authenticate("WINDOWS-WEB");
    const QString mac = auth.value("mac_address").toString();
    const QString key = auth.value("device_key").toString();
    // Registers a second device whose list is checked at the end, to show that the web requests
    // left it alone.
    authenticate("WINDOWS-WEB-NEIGHBOUR");

    const HttpReply page = httpGet(server.url("/"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(page.body.contains("Device key"));

    // The page's API takes plain JSON, without the scrambling the app's requests use.
    const auto web = [&](const char* path, QJsonObject body) {
        return httpPostJson(server.url(path), compact(body));
    };
    // A wrong pair, the right key with another MAC, or nothing at all shows nothing.
    for (const QJsonObject& wrong :
         {QJsonObject{{"mac_address", mac}, {"device_key", "000000"}},
          QJsonObject{{"mac_address", "00:1A:79:00:00:00"}, {"device_key", key}}, QJsonObject{}}) {
        const HttpReply reply = web("/web/api/login", wrong);
        EXPECT_EQ(reply.status, 401);
        // A refusal must not leak the list: the word "demo" appears in the seeded addresses and
        // would give them away.
        EXPECT_FALSE(reply.body.contains("playlists"));
        EXPECT_FALSE(reply.body.contains("demo"));
    }

    // The lower-case MAC must be accepted, so letter case does not matter at sign-in. One wrong
    // login above used this MAC, which stays below the limit of five.
    const QJsonObject login{{"mac_address", mac.toLower()}, {"device_key", key}};
    const HttpReply listed = web("/web/api/login", login);
    ASSERT_EQ(listed.status, 200) << listed.body.toStdString();
    const QJsonArray playlists = jsonObject(listed.body).value("playlists").toArray();
    ASSERT_EQ(playlists.size(), 4);
    // The key itself must be absent, not merely empty.
    EXPECT_FALSE(playlists.at(2).toObject().contains("url")) << "protected addresses stay hidden";

    // Add, edit and delete each start from a copy of the login object, because each request
    // carries the MAC and key again.
    QJsonObject add = login;
    add.insert("name", "Via web");
    add.insert("kind", "xc");
    add.insert("server", "http://example.invalid:8080/");
    add.insert("username", "me");
    // The & must arrive as %26 in the built address; left as it is, it would end the password at
    // "p" and begin another parameter. The slash at the end of the server address must not be
    // doubled either.
    add.insert("password", "p&ss");
    const HttpReply afterAdd = web("/web/api/playlists", add);
    ASSERT_EQ(afterAdd.status, 200) << afterAdd.body.toStdString();
    // The answer to a change is the whole list, with the new playlist last.
    const QJsonObject created =
        jsonObject(afterAdd.body).value("playlists").toArray().last().toObject();
    EXPECT_EQ(
        created.value("url").toString(),
        "http://example.invalid:8080/get.php?username=me&password=p%26ss&type=m3u_plus&output=ts");

    QJsonObject edit = login;
    // A playlist_id turns the same request into an edit. It is passed on here as the JSON value
    // received, and kind "m3u" takes one url in place of server, username and password.
    edit.insert("playlist_id", created.value("id"));
    edit.insert("name", "Via web, M3U");
    edit.insert("kind", "m3u");
    edit.insert("url", "http://example.invalid/web.m3u");
    EXPECT_EQ(web("/web/api/playlists", edit).status, 200);

    // Same fields as the edit that was just accepted, with another id, so the 403 comes from the
    // protected playlist and nothing else.
    QJsonObject editProtected = edit;
    editProtected.insert("playlist_id", playlists.at(2).toObject().value("id"));
    EXPECT_EQ(web("/web/api/playlists", editProtected).status, 403);

    QJsonObject remove = login;
    remove.insert("playlist_id", playlists.at(0).toObject().value("id"));
    const HttpReply afterDelete = web("/web/api/playlists/delete", remove);
    ASSERT_EQ(afterDelete.status, 200);

    // The app sees the same registry.
    EXPECT_EQ(names(authenticate("WINDOWS-WEB").value("urls").toArray()),
              (QStringList{"Lumora Demo (M3U)", "Lumora VIP", "Lumora Demo (M3U, mixed forms)",
                           "Via web, M3U"}));
    EXPECT_EQ(authenticate("WINDOWS-WEB-NEIGHBOUR").value("urls").toArray().size(), 4);
}

// Guessing keys is slow: five wrong keys for one MAC lock that MAC (its right key too), other
// devices still sign in; fifty wrong keys in all lock every MAC. Both for a minute.
TEST_F(PortalTest, WebPageLimitsWrongKeysPerMacAndInAll) {
    const QJsonObject first = authenticate("WINDOWS-GUESSED");
    const QJsonObject second = authenticate("WINDOWS-BYSTANDER");
    const auto login = [&](const QString& mac, const QString& key) {
        return httpPostJson(server.url("/web/api/login"),
                            compact(QJsonObject{{"mac_address", mac}, {"device_key", key}}));
    };
    const QString mac = first.value("mac_address").toString();
    const QString key = first.value("device_key").toString();
    // A device key could happen to be 000000, so the wrong key is chosen to differ from the real
    // one.
    const QString wrong = key == "000000" ? "111111" : "000000";
    // Even rounds send the MAC in lower case, odd rounds as given. The lock below comes after five
    // failures only if both spellings count towards the same MAC.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(login(i % 2 ? mac : mac.toLower(), wrong).status, 401) << i;
    const HttpReply locked = login(mac, wrong);
    EXPECT_EQ(locked.status, 429);
    // A missing or non-numeric header reads as 0, so this also checks that a wait is given.
    EXPECT_GE(locked.header("Retry-After").toInt(), 1);
    // The right key must be refused as well, otherwise a guesser would still learn from the answer
    // when a key fits.
    const HttpReply rightButLocked = login(mac, key);
    EXPECT_EQ(rightButLocked.status, 429);
    EXPECT_FALSE(rightButLocked.body.contains("playlists"));
    EXPECT_EQ(
        login(second.value("mac_address").toString(), second.value("device_key").toString()).status,
        200);

    // Each round uses a new MAC, from 00:1A:79:FF:00:00 to 00:1A:79:FF:44:00, so the limit per MAC
    // is never reached. With the five failures above this makes 50. Each round must still get 401,
    // so the attempts refused with 429 above can't have counted, or the total would be reached
    // before the loop ends.
    for (int i = 0; i < 45; ++i)
        ASSERT_EQ(login(QStringLiteral("00:1A:79:FF:%1:00").arg(i, 2, 10, QLatin1Char('0')), wrong)
                      .status,
                  401)
            << i;
    // The same correct login that got 200 before the loop is now refused, which shows the lock for
    // all MACs.
    EXPECT_EQ(
        login(second.value("mac_address").toString(), second.value("device_key").toString()).status,
        429);
    // The app's own portal requests are not the page's: the device still authenticates.
    EXPECT_EQ(authenticate("WINDOWS-BYSTANDER").value("mac_address"), second.value("mac_address"));
}
