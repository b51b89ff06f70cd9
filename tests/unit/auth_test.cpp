// Device identity and portal authentication: the request on the wire, the identifier kept
// across runs, the language choice, and every way the portal can fail, each ending with its
// own problem for the splash screen.

#include "portal_test_support.h"
#include "repositories/device_identity.h"
#include "repositories/storage_keys.h"
#include "shared/utils/logger.h"
#include "support/devserver_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;
using Kind = StartupProblem::Kind;

namespace {

// Written with braces, which getDeviceId strips before it adds its prefix.
const QString kGuid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

// Stands in for reading the machine's GUID. The lambda holds a copy of the value, so the reader
// may outlive the argument.
MachineGuidReader guid(const QString& value) {
    return [value] { return value; };
}

// ---- device identity -------------------------------------------------------------------------

TEST(DeviceIdentity, MachineIdFileBecomesAnUpperCaseGuid) {
    // The 32 digits are cut into groups of 8-4-4-4-12 and raised to upper case; the line feed at
    // the end is ignored.
    EXPECT_EQ(guidFromMachineId("3d1219c7c4c5404aaa1f6d2a48adfda4\n"),
              "3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4");
    EXPECT_EQ(guidFromMachineId(""), "");
    EXPECT_EQ(guidFromMachineId("3d1219c7c4c5404aaa1f6d2a48adfda"), "");  // 31 digits
    EXPECT_EQ(guidFromMachineId("3d1219c7c4c5404aaa1f6d2a48adfdag"), ""); // not hex
    // A text that already has its dashes is refused too: only the bare 32 digits are accepted.
    EXPECT_EQ(guidFromMachineId("3d1219c7-c4c5-404a-aa1f-6d2a48adfda4"), "");

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // Lower and upper case are mixed here to show that both count as hex digits.
    file.write("0123456789abcdef0123456789ABCDEF\n");
    // Closing writes the buffered text out, so that reading by name finds it; the file itself
    // stays until the object is destroyed.
    file.close();
    EXPECT_EQ(machineGuidFromFile(file.fileName()), "01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ(machineGuidFromFile("/nonexistent/machine-id"), "");
}

// The id is built once from the GUID, then written both to the globals and to the store, from
// where later runs take it.
TEST(DeviceIdentity, FirstRunStoresTheIdAndLaterRunsReuseIt) {
    PortalFixture f;
    EXPECT_TRUE(getDeviceId(f.storage, guid(kGuid)));
    const QString expected = QStringLiteral("WINDOWS-6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(AppGlobals::instance().deviceId, expected);
    EXPECT_EQ(f.storage.getCoreData(storage_keys::deviceId), expected);

    // The second run does not ask the machine at all.
    AppGlobals::instance().deviceId.clear();
    // Records a call of the reader. The global id was emptied first, so the value checked below
    // can only have come from the store.
    bool asked = false;
    EXPECT_TRUE(getDeviceId(f.storage, [&] {
        asked = true;
        return QStringLiteral("OTHER");
    }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(AppGlobals::instance().deviceId, expected);
}

TEST(DeviceIdentity, StoredIdIsSentUnchangedAndMissingGuidGivesThePrefixAlone) {
    PortalFixture f;
    // A stored id is taken as it is, without the prefix or any check of its form, even though a
    // GUID is at hand.
    f.storage.saveCoreData(storage_keys::deviceId, "legacy-id-7");
    f.storage.saveCoreData(storage_keys::macAddress, "00:1A:79:00:00:01");
    getDeviceId(f.storage, guid(kGuid));
    EXPECT_EQ(AppGlobals::instance().deviceId, "legacy-id-7");
    EXPECT_EQ(AppGlobals::instance().macAddress, "00:1A:79:00:00:01");

    // A second fixture with a store of its own: neither the id nor the MAC address saved in the
    // first may show up here.
    PortalFixture g;
    getDeviceId(g.storage, guid(QString()));
    EXPECT_EQ(AppGlobals::instance().deviceId, "WINDOWS-");
    // The bare prefix is stored like a full id.
    EXPECT_EQ(g.storage.getCoreData(storage_keys::deviceId), "WINDOWS-");
    EXPECT_EQ(AppGlobals::instance().macAddress, "");
}

// ---- the request on the wire ---------------------------------------------------------------

TEST(Authentication, RequestCarriesTheIdOnlyInsideTheScrambledPayload) {
    PortalFixture f;
    CannedHttpServer portal;
    // The answer is a failure on purpose: only the recorded request matters here, and load() ends
    // right after it.
    portal.reply(503, "text/plain", "down");
    // The slash added at the end must not double in the path, which is still "/authenticate"
    // below.
    AppGlobals::instance().baseUrl = portal.baseUrl() + "/";
    getDeviceId(f.storage, guid(kGuid));
    const QString id = AppGlobals::instance().deviceId;

    EXPECT_FALSE(awaitTask(f.repository.load(f.context)));
    ASSERT_EQ(portal.requests.size(), 1);
    const RecordedRequest& sent = portal.requests.first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/authenticate");
    EXPECT_TRUE(sent.headers.toLower().contains("content-type: application/json"));
    EXPECT_TRUE(sent.headers.contains("User-Agent: Lumora/"));
    // The id may appear neither in plain text nor in the Base64 form it has inside the payload.
    EXPECT_FALSE(sent.body.contains(id.toUtf8()));
    EXPECT_FALSE(sent.body.contains(id.toUtf8().toBase64()));

    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    ASSERT_EQ(body.keys(), QStringList{"data"});
    // Decoding with the fixture's encoder shows that the portal can get the payload back;
    // comparing the whole object also rules out extra fields.
    const auto payload = f.encoder.customDecode(body.value("data").toString());
    ASSERT_TRUE(payload && payload->isObject());
    EXPECT_EQ(payload->toObject(),
              (QJsonObject{{"app_device_id", QString::fromLatin1(id.toUtf8().toBase64())},
                           {"app_type", "windows"},
                           {"version", "1.0.0"}}));
}

// ---- against the stand-in portal -------------------------------------------------------------

class PortalTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test goes on against a
    // server that did not start.
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        AppGlobals::instance().baseUrl = server.baseUrl();
    }
    // Each test gets a fixture object and so a server of its own: armed faults, known devices and
    // a stopped server do not reach the next test.
    DevServerProcess server;
};

TEST_F(PortalTest, RoundTripGivesIdentityLanguagesAndPlaylists) {
    PortalFixture f;
    AppGlobals::instance().baseUrl = server.baseUrl();
    getDeviceId(f.storage, guid(kGuid));
    ASSERT_TRUE(awaitTask(f.repository.load(f.context)));
    auto& globals = AppGlobals::instance();
    EXPECT_TRUE(
        QRegularExpression("^00:1A:79(:[0-9A-F]{2}){3}$").match(globals.macAddress).hasMatch())
        << globals.macAddress.toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9]{6}$").match(globals.deviceKey).hasMatch());

    // Languages stored, English chosen for a store without a choice, its words in force.
    ASSERT_TRUE(
        waitUntil([&] { return f.context.playListBloc().state().playlists.has_value(); }, 2000));
    // The store held no choice, so the default is written back to it and not just used for this
    // run.
    EXPECT_EQ(f.storage.getCoreData(storage_keys::languageCode), "en");
    EXPECT_EQ(globals.languageCode, "en");
    EXPECT_GE(f.storage.getCoreListData().size(), 2);
    EXPECT_FALSE(LanguageStrings::data().isEmpty());

    const PlayListList playlists = *f.context.playListBloc().state().playlists;
    // Has to be an ASSERT, because the lines below index the list up to 3.
    ASSERT_EQ(playlists.size(), 4);
    EXPECT_TRUE(playlists[0].url.contains("get.php?username=demo&password=demo"));
    EXPECT_TRUE(playlists[1].url.endsWith("/m3u/demo.m3u"));
    EXPECT_TRUE(playlists[2].isProtected);
    EXPECT_TRUE(playlists[3].url.endsWith("/m3u/real-forms.m3u"));
    EXPECT_TRUE(f.context.problems.isEmpty());

    // A second run with the same store is the same device to the portal.
    const QString mac = globals.macAddress;
    const QString key = globals.deviceKey;
    globals.macAddress.clear();
    globals.deviceKey.clear();
    // A different GUID is offered on purpose. The stored id wins over it, which is why the portal
    // recognises the device and answers with the same address and key.
    getDeviceId(f.storage, guid("{00000000-0000-0000-0000-000000000000}"));
    ASSERT_TRUE(awaitTask(f.repository.load(f.context)));
    EXPECT_EQ(globals.macAddress, mac);
    EXPECT_EQ(globals.deviceKey, key);

    // Both runs go on into the selection and end on the home screen.
    EXPECT_TRUE(waitUntil([&] { return f.context.homeShownAtMs.size() == 2; }, 12000));
    EXPECT_TRUE(f.context.problems.isEmpty());
}

TEST_F(PortalTest, StoredLanguageStillOfferedIsKept) {
    PortalFixture f;
    AppGlobals::instance().baseUrl = server.baseUrl();
    // Saved before load(), since the language is chosen while the answer is applied; German
    // differs from the English default, so a lost choice would show.
    f.storage.saveCoreData(storage_keys::languageCode, "de");
    getDeviceId(f.storage, guid(kGuid));
    ASSERT_TRUE(awaitTask(f.repository.load(f.context)));
    EXPECT_EQ(AppGlobals::instance().languageCode, "de");
    EXPECT_EQ(f.storage.getCoreData(storage_keys::languageCode), "de");
    // "Filme" is the German word; "Movies" would mean the lookup had fallen back to its default.
    EXPECT_EQ(f.util.getText("movies", "Movies"), "Filme");
    EXPECT_TRUE(waitUntil([&] { return f.context.homeShownAtMs.size() == 1; }, 8000));
}

TEST_F(PortalTest, EveryFailureClassEndsWithItsProblem) {
    struct Case {
        const char* fault;
        Kind kind;
        const char* words;
    };
    // An error status is reported with its number, while an answer that arrives but cannot be
    // parsed is a kind of its own, whether it is HTML or cut short.
    const Case cases[] = {
        {"500", Kind::HttpError, "HTTP 500"},
        {"html", Kind::UnreadableAnswer, "cannot read"},
        {"truncated", Kind::UnreadableAnswer, "cannot read"},
        {"404", Kind::HttpError, "HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The server is shared by the cases of this loop, so the fault of the previous case has to
        // go before the next is armed.
        ASSERT_TRUE(server.clearFaults());
        ASSERT_TRUE(server.armFault(c.fault, "/authenticate"));
        PortalFixture f;
        AppGlobals::instance().baseUrl = server.baseUrl();
        getDeviceId(f.storage, guid(kGuid));
        EXPECT_FALSE(awaitTask(f.repository.load(f.context)));
        ASSERT_EQ(f.context.problems.size(), 1);
        EXPECT_EQ(f.context.problems[0].kind, c.kind);
        EXPECT_TRUE(f.context.problems[0].message.contains(c.words))
            << f.context.problems[0].message.toStdString();
        // The problem names the full address that was called, path included, not just the base
        // address.
        EXPECT_EQ(f.context.problems[0].portalAddress, server.baseUrl() + "/authenticate");
        // Nothing goes on: no playlists handed over, no identity taken.
        EXPECT_FALSE(f.context.playListBloc().state().playlists.has_value());
        EXPECT_EQ(AppGlobals::instance().deviceKey, "");
    }
}

TEST_F(PortalTest, PortalThatStallsTimesOutAfterFiveSeconds) {
    ASSERT_TRUE(server.armFault("stall", "/authenticate"));
    PortalFixture f;
    AppGlobals::instance().baseUrl = server.baseUrl();
    getDeviceId(f.storage, guid(kGuid));
    QElapsedTimer clock;
    // Started after the identity is set up, so that it measures the request alone.
    clock.start();
    EXPECT_FALSE(awaitTask(f.repository.load(f.context)));
    ASSERT_EQ(f.context.problems.size(), 1);
    EXPECT_EQ(f.context.problems[0].kind, Kind::TimedOut);
    // The bound lies half a second under the limit of five to allow for timer slack; an immediate
    // failure would still be caught.
    EXPECT_GE(clock.elapsed(), 4500);
}

TEST_F(PortalTest, RefusedConnectionAndMissingAddress) {
    // Read while the server is running, then used after it stops, so that the address is well
    // formed but nobody listens on it.
    const QString base = server.baseUrl();
    server.stop();
    PortalFixture f;
    AppGlobals::instance().baseUrl = base;
    getDeviceId(f.storage, guid(kGuid));
    EXPECT_FALSE(awaitTask(f.repository.load(f.context)));
    ASSERT_EQ(f.context.problems.size(), 1);
    EXPECT_EQ(f.context.problems[0].kind, Kind::Unreachable);
    EXPECT_EQ(f.context.problems[0].portalAddress, base + "/authenticate");

    PortalFixture g;
    // An empty address is its own kind of problem, told apart from a portal that does not answer.
    AppGlobals::instance().baseUrl = "";
    EXPECT_FALSE(awaitTask(g.repository.load(g.context)));
    ASSERT_EQ(g.context.problems.size(), 1);
    EXPECT_EQ(g.context.problems[0].kind, Kind::NoPortalAddress);
}

// ---- answers the stand-in portal never gives ---------------------------------------------

QByteArray scrambledAnswer(const QJsonObject& payload) {
    // Builds an answer as the portal would: compact JSON, scrambled, then wrapped as the text
    // under "data". Tests can thus choose the payload while the outer layers stay valid.
    const QString encoded = DataEncodeRepository().customEncode(
        QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    return QJsonDocument(QJsonObject{{"data", encoded}}).toJson(QJsonDocument::Compact);
}

// Serves each body with status 200, so that a refusal can only come from its content. The cases
// fail at successive layers: the "data" field, its decoding, the type of the decoded value, then a
// single field in it.
TEST(Authentication, OddAnswers) {
    struct Case {
        const char* name;
        QByteArray body;
        bool accepted;
    };
    // The last two characters of a proper encoding are replaced by "!!", so the length stays the
    // same and only the ending is wrong.
    const QString junk = DataEncodeRepository::encodeWith("{\"a\":1}", 4, "xyz").chopped(2) + "!!";
    const Case cases[] = {
        {"no data", R"({"status":true})", false},
        {"null data", R"({"data":null})", false},
        {"data not scrambled", R"({"data":"not scrambled at all"})", false},
        {"bad markers", QJsonDocument(QJsonObject{{"data", junk}}).toJson(), false},
        {"data is a list",
         QJsonDocument(QJsonObject{{"data", DataEncodeRepository::encodeWith(
                                                "[1,2,3,4,5,6,7,8,9,10]", 2, "abc")}})
             .toJson(),
         false},
        {"numeric device key", scrambledAnswer({{"device_key", 123456}, {"urls", QJsonArray{}}}),
         false},
        {"no mac address", scrambledAnswer({{"device_key", "123456"}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalFixture f;
        // getDeviceId copies this address into the globals, which gives both outcomes something to
        // show: an accepted answer clears it, a refused one leaves it.
        f.storage.saveCoreData(storage_keys::macAddress, "00:1A:79:00:00:01");
        getDeviceId(f.storage, guid(kGuid));
        CannedHttpServer portal;
        portal.reply(200, "application/json", c.body);
        AppGlobals::instance().baseUrl = portal.baseUrl();
        EXPECT_EQ(awaitTask(f.repository.load(f.context)), c.accepted);
        // The accepted answer carries no playlists either, and load() still returns true: its
        // result says that the answer could be read. Problems are therefore not checked in this
        // branch.
        if (c.accepted) {
            // An answer without "mac_address" clears the stored one from the globals.
            EXPECT_EQ(AppGlobals::instance().macAddress, "");
            EXPECT_EQ(AppGlobals::instance().deviceKey, "123456");
        } else {
            ASSERT_FALSE(f.context.problems.isEmpty());
            EXPECT_EQ(f.context.problems[0].kind, Kind::UnreadableAnswer);
            // A refused answer is not applied in part: the address from the store is still in
            // force.
            EXPECT_EQ(AppGlobals::instance().macAddress, "00:1A:79:00:00:01");
        }
    }
}

// ---- the decoded answer applied --------------------------------------------------------------

QJsonObject language(const char* code, const char* liveWord) {
    // The code doubles as the name, and a single word is enough to tell which language's map is in
    // use.
    return QJsonObject{{"code", code}, {"name", code}, {"words", QJsonObject{{"live", liveWord}}}};
}

TEST(PortalData, LanguageChoice) {
    struct Case {
        const char* name;
        const char* stored; // "" for none
        QJsonArray offered;
        const char* chosen;
        const char* liveWord; // nullptr: the default shows
    };
    // The stored code wins while it is still offered, otherwise English is chosen. In the last
    // case "en" is chosen although it is not offered, so there are no words for it and the lookup
    // shows its default.
    const Case cases[] = {
        {"no stored code",
         "",
         {language("en", "Live EN"), language("de", "Live DE")},
         "en",
         "Live EN"},
        {"stored code offered",
         "de",
         {language("en", "Live EN"), language("de", "Live DE")},
         "de",
         "Live DE"},
        {"stored code withdrawn",
         "de",
         {language("en", "Live EN"), language("fr", "Direct")},
         "en",
         "Live EN"},
        {"neither stored code nor English", "de", {language("fr", "Direct")}, "en", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalFixture f;
        // Planted so that a map left in place is noticed: "stale" must be gone even when the
        // chosen language has no words.
        LanguageStrings::replace({{"live", "stale"}});
        // Tests the first character: an empty text means that nothing is saved, which is not the
        // same as saving an empty code.
        if (*c.stored)
            f.storage.saveCoreData(storage_keys::languageCode, c.stored);
        // Calls loadData directly, without network or scrambling. The result is not checked,
        // because a payload without playlists makes it false whatever the languages are.
        awaitTask(f.repository.loadData(f.context, QJsonObject{{"languages", c.offered}}));
        EXPECT_EQ(f.storage.getCoreData(storage_keys::languageCode), c.chosen);
        EXPECT_EQ(AppGlobals::instance().languageCode, c.chosen);
        // The whole offer is stored, not only the chosen language, so that the user can switch
        // later.
        EXPECT_EQ(f.storage.getCoreListData().size(), c.offered.size());
        EXPECT_EQ(f.util.getText("live", "Live"), c.liveWord ? c.liveWord : "Live");
    }
}

// Without a "languages" field the default choice is not made at all; the saved code, the list, the
// global code and the words in force all stay as they were.
TEST(PortalData, AnswerWithoutLanguagesLeavesThemAlone) {
    PortalFixture f;
    f.storage.saveCoreData(storage_keys::languageCode, "de");
    f.storage.saveCoreListData({QVariantMap{{"code", "de"}}});
    AppGlobals::instance().languageCode = "de";
    LanguageStrings::replace({{"live", "Live DE"}});
    awaitTask(f.repository.loadData(f.context, QJsonObject{{"urls", QJsonArray{}}}));
    EXPECT_EQ(f.storage.getCoreData(storage_keys::languageCode), "de");
    EXPECT_EQ(f.storage.getCoreListData().size(), 1);
    EXPECT_EQ(AppGlobals::instance().languageCode, "de");
    EXPECT_EQ(f.util.getText("live", "Live"), "Live DE");
}

TEST(PortalData, PlaylistProblems) {
    struct Case {
        const char* name;
        QJsonObject payload;
        Kind kind;
    };
    // A missing list and an empty one both mean that the device has no playlists; a list of the
    // wrong type, or an entry whose url is not text, means that they cannot be read.
    const Case cases[] = {
        {"no urls", QJsonObject{{"portal_url", "http://portal.example/"}}, Kind::NoPlaylists},
        {"empty urls",
         QJsonObject{{"urls", QJsonArray{}}, {"portal_url", "http://portal.example/"}},
         Kind::NoPlaylists},
        {"url not text", QJsonObject{{"urls", QJsonArray{QJsonObject{{"id", 1}, {"url", true}}}}},
         Kind::UnreadablePlaylists},
        {"urls not a list", QJsonObject{{"urls", "x"}}, Kind::UnreadablePlaylists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalFixture f;
        // Differs from the payload's portal_url, so the check of portalWebAddress below shows that
        // it is taken from the answer and not from the base address.
        AppGlobals::instance().baseUrl = "http://127.0.0.1:9";
        EXPECT_FALSE(awaitTask(f.repository.loadData(f.context, c.payload)));
        ASSERT_EQ(f.context.problems.size(), 1);
        EXPECT_EQ(f.context.problems[0].kind, c.kind);
        // Only these two payloads carry a portal_url to compare with.
        if (c.kind == Kind::NoPlaylists) {
            EXPECT_EQ(f.context.problems[0].portalWebAddress, "http://portal.example/");
        }
        // Lets queued events run for a moment, so that a load started by mistake would have been
        // recorded before the check.
        pumpEvents(100);
        EXPECT_TRUE(f.context.loads.isEmpty());
    }
}

TEST(PortalData, PlaylistRecords) {
    // The portal may send the id as a number; it is kept as text, 42 becoming "42".
    const PlayListModel numeric(
        QJsonObject{{"id", 42}, {"name", "News"}, {"url", "http://a"}, {"is_protected", 1}});
    EXPECT_EQ(numeric, PlayListModel("42", "News", "http://a", true));
    // A missing id turns into the text "null", and an empty name into "Unknown", so neither field
    // is left empty.
    const PlayListModel bare(QJsonObject{{"url", "http://b"}, {"name", ""}});
    EXPECT_EQ(bare, PlayListModel("null", "Unknown", "http://b", false));
    // Protection is set by 1 as a number or as text; the JSON value true does not count, as the
    // last of these checks shows.
    EXPECT_TRUE(PlayListModel(QJsonObject{{"url", "u"}, {"is_protected", "1"}}).isProtected);
    EXPECT_FALSE(PlayListModel(QJsonObject{{"url", "u"}, {"is_protected", 0}}).isProtected);
    EXPECT_FALSE(PlayListModel(QJsonObject{{"url", "u"}, {"is_protected", true}}).isProtected);
    // The url is the one field without a default: a record lacking it throws instead of giving a
    // playlist that cannot be opened.
    EXPECT_THROW(PlayListModel(QJsonObject{{"id", 1}}), json::RecordError);
}

} // namespace
