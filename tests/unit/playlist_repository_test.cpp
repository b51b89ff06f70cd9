// Choosing the active playlist against the stand-in server: the remembered choice, the box,
// Xtream Codes or M3U, the account expiry, the home screen five seconds after the first
// selection, the failures that stop a selection, and what reaches the logs.

#include "platform/box_file_name.h"
#include "portal_test_support.h"
#include "repositories/device_identity.h"
#include "repositories/storage_keys.h"
#include "shared/utils/logger.h"
#include "support/devserver_process.h"

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;
using Kind = StartupProblem::Kind;

namespace {

// Hands the list to the state holder the way the authentication does.
void handOver(PortalFixture& f, PlayListList list) {
    f.context.playListBloc().updatePlayList(std::move(list));
    // Gives the state holder time to take over the list before a selection reads it through
    // TestContext::playlists(), which yields an empty list while none is set.
    pumpEvents(50);
}

// GoogleTest builds a new fixture object per test, so each test has a server process of its own
// and a fault armed in one cannot reach another.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no selection runs against a
        // server that did not start.
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // Lasts until a PortalFixture is built, whose constructor resets AppGlobals. Tests that
        // need the portal address after that set it again.
        AppGlobals::instance().baseUrl = server.baseUrl();
    }

    QString xtreamUrl() const {
        return server.baseUrl() + "/get.php?username=demo&password=demo&type=m3u_plus&output=ts";
    }
    QString m3uUrl() const { return server.baseUrl() + "/m3u/demo.m3u"; }
    // Ends in output=hls, which gives the live extension m3u8, while xtreamUrl() gives ts, so the
    // extension shows which account was selected.
    QString vipUrl() const {
        return server.baseUrl() + "/get.php?username=vip&password=vip&type=m3u_plus&output=hls";
    }
    // The order counts: without a usable asked or remembered id the selection falls back to the
    // first entry, playlist 1.
    PlayListList demoList() const {
        return {PlayListModel("1", "Demo Xtream", xtreamUrl()),
                PlayListModel("2", "Demo M3U", m3uUrl()),
                PlayListModel("3", "VIP", vipUrl(), true)};
    }
    DevServerProcess server;
};

TEST_F(SelectionTest, FirstSelectionLogsInToTheXtreamAccountAndOpensHomeAfterFiveSeconds) {
    PortalFixture f;
    // Has to follow the construction of the fixture, which has just replaced the globals set in
    // SetUp.
    AppGlobals::instance().baseUrl = server.baseUrl();
    handOver(f, demoList());
    // Taken from the clock that also stamps homeShownAtMs, and before the login, so the measured
    // delay includes the login.
    const qint64 startedAt = f.context.clock.elapsed();
    // With true as the last argument the task ends after the home screen was shown, so the checks
    // below need no further waiting.
    EXPECT_TRUE(awaitTask(f.repository.select(f.context, QString(), true)));

    auto& g = AppGlobals::instance();
    // An empty string in loads means the Xtream account held in AppGlobals is to be loaded; an M3U
    // playlist is recorded with its URL.
    EXPECT_EQ(f.context.loads, QStringList{QString()});
    EXPECT_FALSE(g.isM3u);
    EXPECT_EQ(g.xtreamHost, server.baseUrl());
    EXPECT_EQ(g.xtreamUser, "demo");
    EXPECT_EQ(g.xtreamPassword, "demo");
    EXPECT_EQ(g.xtreamApiUrl, server.baseUrl() + "/player_api.php?username=demo&password=demo");
    EXPECT_EQ(g.liveExtension, "ts");
    // The playlist id serves both as the remembered choice and as the name of the data storage, so
    // the two have to agree.
    EXPECT_EQ(f.storage.getCoreData(storage_keys::recentPlaylistId), "1");
    EXPECT_EQ(f.storage.dataStorageName(), "1");

    const PlayListState& state = f.context.playListBloc().state();
    EXPECT_EQ(state.status, PlayListProcessStatus::SELECTED);
    EXPECT_EQ(state.selectedPlaylistId, "1");
    EXPECT_EQ(f.context.userBloc().state(),
              (UserState{UserProcessStatus::EXPIRE_UPDATED, "1924905600"}));

    // Stops the test before the index below if the home screen never came, and also rejects a
    // second showing.
    ASSERT_EQ(f.context.homeShownAtMs.size(), 1);
    const qint64 delay = f.context.homeShownAtMs[0] - startedAt;
    // The lower bound allows a timer to fire up to 50 ms early; the upper one leaves a second for
    // the login and a slow machine.
    EXPECT_GE(delay, 4950);
    EXPECT_LT(delay, 6000);
    EXPECT_TRUE(f.context.problems.isEmpty());
}

TEST_F(SelectionTest, RememberedM3uPlaylistLoadsAsM3uAndDropsThePreviousExpiry) {
    PortalFixture f;
    f.storage.saveCoreData(storage_keys::recentPlaylistId, "2");
    // Seeds an expiry as if an Xtream account had been active, so that clearing it can be
    // observed.
    f.context.userBloc().updateExpired("1924905600");
    handOver(f, demoList());
    // The empty id lets the remembered one decide, here 2 instead of the first entry. The false
    // leaves out the home screen, as the last check confirms.
    EXPECT_TRUE(awaitTask(f.repository.select(f.context, QString(), false)));

    auto& g = AppGlobals::instance();
    EXPECT_EQ(f.context.loads, QStringList{m3uUrl()});
    EXPECT_TRUE(g.isM3u);
    // An M3U address has no account in it, so the whole URL takes the place of the host and the
    // credentials stay empty.
    EXPECT_EQ(g.xtreamHost, m3uUrl());
    EXPECT_EQ(g.xtreamUser, "");
    EXPECT_EQ(g.xtreamPassword, "");
    EXPECT_EQ(f.storage.dataStorageName(), "2");
    // The home screen's expiry belongs to the active playlist: an M3U playlist has none.
    ASSERT_TRUE(waitUntil([&] { return f.context.userBloc().expireAt().isEmpty(); }, 1000));
    EXPECT_EQ(f.context.userBloc().expiryText(), "Unlimited");
    EXPECT_TRUE(f.context.homeShownAtMs.isEmpty());
}

TEST_F(SelectionTest, ChoiceOfPlaylist) {
    // An empty remembered or asked id means there is none. The chosen id is the one expected in
    // the storage afterwards.
    struct Case {
        const char* name;
        const char* remembered;
        const char* asked;
        const char* chosen;
        bool isM3u;
        const char* extension;
    };
    const Case cases[] = {
        {"nothing remembered", "", "", "1", false, "ts"},
        {"remembered id no longer listed", "99", "", "1", false, "ts"},
        {"asked id wins over the remembered one", "2", "3", "3", false, "m3u8"},
        {"asked id not listed", "", "77", "1", false, "ts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case brings fresh globals and a new store, so the id remembered by one
        // case does not steer the next.
        PortalFixture f;
        AppGlobals::instance().baseUrl = server.baseUrl();
        // Tests the first character: for an empty string the key stays unset instead of being
        // saved with an empty id.
        if (*c.remembered)
            f.storage.saveCoreData(storage_keys::recentPlaylistId, c.remembered);
        handOver(f, demoList());
        EXPECT_TRUE(awaitTask(f.repository.select(f.context, c.asked, false)));
        // The outcome replaces the remembered id: 99 gives way to 1 in the second case, and 2 to 3
        // in the third.
        EXPECT_EQ(f.storage.getCoreData(storage_keys::recentPlaylistId), c.chosen);
        EXPECT_EQ(f.storage.dataStorageName(), c.chosen);
        EXPECT_EQ(AppGlobals::instance().isM3u, c.isM3u);
        // Playlist 3 asks for hls and so expects m3u8, the others ts.
        EXPECT_EQ(AppGlobals::instance().liveExtension, c.extension);
    }
}

TEST_F(SelectionTest, LoginAnswersDecideTheKind) {
    // vip: an account whose server sends "exp_date": null; a wrong password gets "user_info"
    // without "server_info".
    struct Case {
        const char* name;
        QString url;
        // True where the login does not succeed: the playlist is then treated as M3U, even if its
        // URL has the Xtream form.
        bool isM3u;
        const char* expireAt;
    };
    const Case cases[] = {
        {"null exp_date", vipUrl(), false, ""},
        {"wrong password", server.baseUrl() + "/get.php?username=demo&password=nope", true, ""},
        {"plain M3U host", server.baseUrl() + "/list.m3u", true, ""},
        {"path form", server.baseUrl() + "/playlist/demo/demo/m3u_plus", false, "1924905600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalFixture f;
        // A leftover value that differs from the expected ones, so an expiry that was neither
        // replaced nor cleared shows up.
        f.context.userBloc().updateExpired("1000");
        // Longer than the state holder's pause of 50 ms, so the seeded value has settled before
        // the selection changes it.
        pumpEvents(80);
        handOver(f, {PlayListModel("5", "P", c.url)});
        EXPECT_TRUE(awaitTask(f.repository.select(f.context, "5", false)));
        EXPECT_EQ(AppGlobals::instance().isM3u, c.isM3u);
        // After a refused login the original URL is loaded as a list, credentials included.
        EXPECT_EQ(f.context.loads, QStringList{c.isM3u ? c.url : QString()});
        // Without "exp_date" the selection clears the expiry: none is known for the newly
        // active playlist.
        EXPECT_TRUE(waitUntil(
            [&] {
                // The status alone would not do, since the seeding also goes through
                // updateExpired; the value tells the two updates apart.
                return f.context.userBloc().state().status == UserProcessStatus::EXPIRE_UPDATED &&
                       f.context.userBloc().expireAt() == c.expireAt;
            },
            1000));
        // The login alone leaves an expiry it did not get untouched.
        f.context.userBloc().updateExpired("1000");
        pumpEvents(80);
        // Logs in once more without a selection, so the result shows what login() does to the
        // expiry by itself.
        EXPECT_EQ(awaitTask(f.repository.login(f.context)), !c.isM3u);
        pumpEvents(80);
        // For vip the null date leaves 1000 in place, whereas the path form gets 1924905600 from
        // the server and overwrites it.
        EXPECT_EQ(f.context.userBloc().expireAt(), *c.expireAt ? c.expireAt : "1000");
    }
}

TEST_F(SelectionTest, FailuresStopTheSelection) {
    {
        SCOPED_TRACE("no playlist");
        PortalFixture f;
        AppGlobals::instance().baseUrl = server.baseUrl();
        handOver(f, {});
        EXPECT_FALSE(awaitTask(f.repository.select(f.context, QString(), true)));
        ASSERT_EQ(f.context.problems.size(), 1);
        EXPECT_EQ(f.context.problems[0].kind, Kind::NoPlaylists);
        EXPECT_EQ(f.context.problems[0].portalWebAddress, server.baseUrl() + "/");
        EXPECT_FALSE(f.storage.hasDataStorage());
    }
    {
        SCOPED_TRACE("query form that is no URL");
        PortalFixture f;
        handOver(f, {PlayListModel("7", "Broken", "http://[bad/get.php?username=a&password=b")});
        EXPECT_FALSE(awaitTask(f.repository.select(f.context, QString(), true)));
        ASSERT_EQ(f.context.problems.size(), 1);
        EXPECT_EQ(f.context.problems[0].kind, Kind::SelectionFailed);
        EXPECT_TRUE(f.context.problems[0].message.contains("Broken"));
        EXPECT_TRUE(f.context.loads.isEmpty());
    }
    {
        // Not a failure any more: a directory in place of the box is kept aside like a damaged
        // file, and the playlist starts with an empty box.
        SCOPED_TRACE("directory in place of the box");
        PortalFixture f;
        const QString box = QDir(f.graph.dir.path()).filePath(boxFileName("8"));
        ASSERT_TRUE(QDir().mkpath(box));
        handOver(f, {PlayListModel("8", "Blocked", xtreamUrl())});
        EXPECT_TRUE(awaitTask(f.repository.select(f.context, QString(), false)));
        EXPECT_TRUE(f.context.problems.isEmpty());
        EXPECT_TRUE(QFileInfo(box).isFile());
        EXPECT_EQ(QDir(f.graph.dir.path())
                      .entryList({boxFileName("8") + ".damaged-*"}, QDir::Dirs)
                      .size(),
                  1);
    }
    {
        // An account whose login stalls is not read as an M3U playlist.
        SCOPED_TRACE("login without an answer in time");
        ASSERT_TRUE(server.armFault("stall", "/player_api.php", "login"));
        PortalFixture f;
        handOver(f, {PlayListModel("9", "Stalled", xtreamUrl())});
        EXPECT_FALSE(awaitTask(f.repository.select(f.context, QString(), true)));
        ASSERT_EQ(f.context.problems.size(), 1);
        EXPECT_EQ(f.context.problems[0].kind, Kind::TimedOut);
        EXPECT_TRUE(f.context.problems[0].message.contains("Stalled"));
        EXPECT_TRUE(f.context.loads.isEmpty());
        EXPECT_TRUE(server.clearFaults());
    }
    pumpEvents(200);
}

TEST_F(SelectionTest, FailedSwitchPutsThePreviousPlaylistBack) {
    // From the active HLS playlist "3", a switch (as Connect makes it) to a playlist that fails
    // after its box was opened. (A box that cannot be opened no longer fails a selection: it is
    // kept aside and the playlist starts with an empty one.)
    struct Case {
        const char* name;
        PlayListModel failing;
        const char* loginFault; // armed on the account's login for the failing switch
        Kind kind;
    };
    const Case cases[] = {
        {"query form that is no URL",
         PlayListModel("7", "Broken", "http://[bad/get.php?username=a&password=b&output=ts"),
         nullptr, Kind::SelectionFailed},
        // Its account, not the one in force, would be used from then on, and its box would
        // take the history.
        {"login without an answer in time", PlayListModel("9", "Stalled", xtreamUrl()), "stall",
         Kind::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalFixture f;
        AppGlobals::instance().baseUrl = server.baseUrl();
        PlayListList list = demoList();
        list.append(c.failing);
        handOver(f, list);
        ASSERT_TRUE(awaitTask(f.context.selectPlaylist("3")));
        ASSERT_EQ(f.context.playListBloc().selectedPlaylistId(), "3");
        const QStringList loads = f.context.loads;

        if (c.loginFault)
            ASSERT_TRUE(server.armFault(c.loginFault, "/player_api.php", "login"));
        EXPECT_FALSE(awaitTask(f.context.selectPlaylist(c.failing.id)));
        EXPECT_TRUE(server.clearFaults());
        EXPECT_EQ(f.context.playListBloc().selectedPlaylistId(), "3");
        EXPECT_EQ(f.storage.getCoreData(storage_keys::recentPlaylistId), "3");
        EXPECT_EQ(f.storage.dataStorageName(), "3");
        EXPECT_EQ(AppGlobals::instance().liveExtension, "m3u8");
        EXPECT_EQ(AppGlobals::instance().xtreamUser, "vip");
        EXPECT_EQ(f.context.loads, loads);
        // History goes on into the box of the playlist still in force.
        f.storage.saveStringData("watched-channels", "101");
        ASSERT_TRUE(awaitTask(f.context.selectPlaylist("1")));
        ASSERT_TRUE(awaitTask(f.context.selectPlaylist("3")));
        EXPECT_EQ(f.storage.getStringData("watched-channels"), "101");
        // The user is told what failed and what stays.
        ASSERT_EQ(f.context.problems.size(), 1);
        EXPECT_EQ(f.context.problems[0].kind, c.kind);
        EXPECT_TRUE(f.context.problems[0].message.contains(c.failing.title));
        EXPECT_TRUE(f.context.problems[0].message.endsWith(
            QStringLiteral(" Playlist \u201CVIP\u201D stays active.")))
            << f.context.problems[0].message.toStdString();
    }
    pumpEvents(200);
}

TEST_F(SelectionTest, SwitchThroughTheStateHolderPublishesOnlyAfterTheSelection) {
    PortalFixture f;
    handOver(f, demoList());
    QList<PlayListState> seen;
    // Registered after the list was handed over, so that the states collected stem from the
    // selections below.
    f.context.playListBloc().listen([&](const PlayListState& s) {
        seen.append(s);
        // SELECTED comes only once the catalogue load has been started.
        if (s.status == PlayListProcessStatus::SELECTED) {
            // The first published state must find one load, so this fails if the state comes
            // before the load or if a further state is published in between.
            EXPECT_EQ(f.context.loads.size(), seen.size());
        }
    });
    f.context.playListBloc().selectPlayList(f.context, "2", false);
    // selectPlayList only starts the selection; nothing is published before the event loop runs.
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }, 5000));
    EXPECT_EQ(seen.last().status, PlayListProcessStatus::SELECTED);
    EXPECT_EQ(seen.last().selectedPlaylistId, "2");
    EXPECT_EQ(f.context.loads, QStringList{m3uUrl()});

    // The same playlist again, with the list unchanged: it is selected again but nobody hears.
    f.context.playListBloc().selectPlayList(f.context, "2", false);
    // No state is published this time, so the second load is the one sign that the selection ran
    // again.
    ASSERT_TRUE(waitUntil([&] { return f.context.loads.size() == 2; }, 5000));
    pumpEvents(50);
    EXPECT_EQ(seen.size(), 1);
}

TEST(Selection, CredentialsTravelEncodedAndRoundTrip) {
    struct Case {
        const char* name;
        QByteArray query;  // as written in the playlist URL
        QByteArray target; // as sent to the server
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"plain", "username=demo&password=demo", "/player_api.php?username=demo&password=demo",
         "demo", "demo"},
        {"special", "username=de%26mo&password=p%23ss%20w%2Fx%3F%25",
         "/player_api.php?username=de%26mo&password=p%23ss%20w%2Fx%3F%25", "de&mo", "p#ss w/x?%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CannedHttpServer xtream;
        // The reply has no "auth" field, which still counts as a successful login.
        xtream.reply(200, "application/json",
                     R"({"user_info":{"exp_date":"1735689600"},"server_info":{}})");
        // Declared after the server and so destroyed before it: the events pumped by the fixture's
        // destructor still find the server alive.
        PortalFixture f;
        const QString url =
            xtream.baseUrl() + "/get.php?" + QString::fromLatin1(c.query) + "&type=m3u_plus";
        handOver(f, {PlayListModel("4", "Canned", url)});
        EXPECT_TRUE(awaitTask(f.repository.select(f.context, QString(), false)));
        // Loads are merely recorded by TestContext, so the login is the one request to arrive.
        ASSERT_EQ(xtream.requests.size(), 1);
        // Compares the raw bytes. A decoded %26 would end the user name at "de" and start a new
        // parameter "mo". The type parameter of the playlist URL is not passed on.
        EXPECT_EQ(xtream.requests[0].target, c.target);
        EXPECT_EQ(AppGlobals::instance().xtreamUser, c.user);
        EXPECT_EQ(AppGlobals::instance().xtreamPassword, c.password);
        EXPECT_FALSE(AppGlobals::instance().isM3u);
    }
}

TEST_F(SelectionTest, LogsCarryNoSecrets) {
    QStringList lines;
    Logger::setRootLevel(LogLevel::All);
    // Collects the finished text of each record, which is what a reader of the log would see.
    Logger::setRootListener([&](const LogRecord& r) { lines.append(formatLogRecord(r)); });

    PortalFixture f;
    AppGlobals::instance().baseUrl = server.baseUrl();
    getDeviceId(f.storage, [] { return QStringLiteral("11111111-2222-3333-4444-555555555555"); });
    ASSERT_TRUE(awaitTask(f.repository.load(f.context)));
    // The limit has to exceed the five seconds that pass before the home screen.
    ASSERT_TRUE(waitUntil([&] { return f.context.homeShownAtMs.size() == 1; }, 10000));
    // A playlist whose credentials are easy to spot, and a failing portal.
    handOver(f, {PlayListModel("9", "Secret",
                               server.baseUrl() + "/get.php?username=Us3rN4me&password=Pa55W0rd")});
    EXPECT_TRUE(awaitTask(f.repository.select(f.context, QString(), false)));
    // Makes the portal answer with status 500, so the lines written on the failure path are
    // checked too.
    ASSERT_TRUE(server.armFault("500", "/authenticate"));
    EXPECT_FALSE(awaitTask(f.repository.load(f.context)));

    // Logging ends before the checks, so the list does not grow while it is walked.
    Logger::setRootLevel(LogLevel::Off);
    Logger::setRootListener({});
    // Without any lines the loop below would pass without having checked anything.
    ASSERT_GE(lines.size(), 3) << "the flows should log their steps";
    const QString key = AppGlobals::instance().deviceKey;
    // Every string contains the empty string, so an empty key would make each line look like a
    // leak.
    ASSERT_FALSE(key.isEmpty());
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.contains(key));
        EXPECT_FALSE(line.contains("Pa55W0rd"));
        EXPECT_FALSE(line.contains("Us3rN4me"));
        // Catches the query of any account, the demo one included, whose values are too common to
        // search for.
        EXPECT_FALSE(line.contains("password=", Qt::CaseInsensitive));
    }
}

} // namespace
