// Adding, changing and deleting playlists at the stand-in portal: the requests on the wire,
// the answers' rules, the list handed over, which playlist becomes active, and the store's
// closing of a deleted playlist's box.

#include "portal_test_support.h"
#include "repositories/storage_keys.h"
#include "support/devserver_process.h"

#include <QJsonDocument>
#include <QUuid>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;

namespace {

// ---- requests and answers ----------------------------------------------------------------------

TEST(PlaylistRequests, MembersInThePortalsOrderAndEscaped) {
    // Compared as raw bytes, so member order, spacing and the escaped quotes in the name all
    // count. An empty playlist id still goes out as an empty member instead of being dropped, and
    // the M3u kind is sent as "general".
    EXPECT_EQ(editPlaylistRequest("dev-1", "00:1A:79:00:00:01", "", "My \"TV\"",
                                  "http://h/list.m3u", PlaylistKind::M3u),
              QByteArray(R"({"app_device_id":"ZGV2LTE=","app_type":"windows",)"
                         R"("mac_address":"00:1A:79:00:00:01","playlist_id":"",)"
                         R"("playlist_name":"My \"TV\"","playlist_url":"http://h/list.m3u",)"
                         R"("playlist_type":"general"})"));
    // Parsed instead of compared as bytes, since only two values matter here: a non-empty id
    // passes through unchanged and the Xtream kind is sent as "xc".
    const QJsonObject change =
        QJsonDocument::fromJson(editPlaylistRequest("d", "m", "7", "n", "u", PlaylistKind::Xtream))
            .object();
    EXPECT_EQ(change.value("playlist_id"), "7");
    EXPECT_EQ(change.value("playlist_type"), "xc");
    // A delete names the device and the playlist and nothing more; name, address and type are not
    // sent.
    EXPECT_EQ(deletePlaylistRequest("dev-1", "m", "7"),
              QByteArray(R"({"app_device_id":"ZGV2LTE=","app_type":"windows",)"
                         R"("mac_address":"m","playlist_id":"7"})"));
}

// The answers are built by hand, so the parsing rules are tested without a server or an event
// loop.
TEST(PlaylistRequests, AnswerRules) {
    const auto answer = [](int status, QByteArray type, QByteArray body) {
        HttpResponse r;
        r.status = status;
        r.contentType = QString::fromLatin1(type);
        r.body = std::move(body);
        return r;
    };
    struct DeleteCase {
        const char* name;
        HttpResponse response;
        bool deleted;
    };
    // A delete counts only when three things hold at once: a success status, a JSON content type
    // and the boolean true. So a 404 whose body says true is still a refusal, and so is a 200 with
    // the number 1.
    const DeleteCase deletes[] = {
        {"true", answer(200, "application/json", R"({"status":true})"), true},
        {"false", answer(200, "application/json", R"({"status":false})"), false},
        {"text true", answer(200, "application/json", R"({"status":"true"})"), false},
        {"number 1", answer(200, "application/json", R"({"status":1})"), false},
        {"absent", answer(200, "application/json", R"({})"), false},
        {"labelled html", answer(200, "text/html", R"({"status":true})"), false},
        {"error status", answer(404, "application/json", R"({"status":true})"), false},
    };
    for (const auto& c : deletes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deletedFrom(c.response), c.deleted);
    }
    // The portal's loose types are evened out: the number 12 becomes the id "12", and the text "1"
    // for is_protected becomes true.
    const auto saved = savedPlaylistFrom(answer(
        200, "application/json", R"({"id":12,"name":"A","url":"http://h/a","is_protected":"1"})"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, PlayListModel("12", "A", "http://h/a", true));
    // An address that is an object, a body that is an array and a 403 with a usable body each give
    // no playlist at all, not a half-filled one.
    EXPECT_FALSE(savedPlaylistFrom(answer(200, "application/json", R"({"id":1,"url":{}})")));
    EXPECT_FALSE(savedPlaylistFrom(answer(200, "application/json", R"([1])")));
    EXPECT_FALSE(savedPlaylistFrom(answer(403, "application/json", R"({"id":1,"url":"x"})")));
}

// ---- against the stand-in portal ---------------------------------------------------------------

class PlaylistChangesTest : public ::testing::Test {
protected:
    // The base address is process-wide while the server belongs to one test, so it is set anew
    // each time. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        AppGlobals::instance().baseUrl = server.baseUrl();
    }

    // A device new to the portal, with its three demo playlists handed over; nothing selected.
    void registerDevice(PortalFixture& f) {
        // The random device id gives each call its own set of playlists at the portal, so one test
        // can register several times against the same server. The MAC address and key from the
        // answer go into the globals, replacing those of the device before. The function must stay
        // void, because the ASSERT macros return from it.
        auto& globals = AppGlobals::instance();
        globals.baseUrl = server.baseUrl();
        globals.deviceId = QUuid::createUuid().toString();
        const PortalAnswer answer = awaitTask(f.repository.requestAuthentication());
        ASSERT_TRUE(answer.payload);
        globals.macAddress = answer.payload->value("mac_address").toString();
        globals.deviceKey = answer.payload->value("device_key").toString();
        PlayListList list;
        for (const QJsonValue& p : answer.payload->value("urls").toArray())
            list.append(PlayListModel(p.toObject()));
        // Tests pick playlists by position, up to index 3, and count from four: five after an add,
        // three after a delete.
        ASSERT_EQ(list.size(), 4);
        f.context.playListBloc().updatePlayList(list);
    }
    // The portal's own list for this device, as a fresh authentication reads it.
    QStringList portalTitles(PortalFixture& f) {
        // Asks the portal again and leaves the context's list untouched, so a change that was only
        // made locally does not show up here.
        QStringList titles;
        const PortalAnswer answer = awaitTask(f.repository.requestAuthentication());
        for (const QJsonValue& p : answer.payload->value("urls").toArray())
            titles.append(p.toObject().value("name").toString());
        return titles;
    }
    static QStringList ids(PortalFixture& f) {
        QStringList out;
        for (const PlayListModel& p : f.context.playlists())
            out.append(p.id);
        return out;
    }
    // Runs the selection to its end and gives its outcome; false means it was stopped.
    bool selectNow(PortalFixture& f, const QString& id) {
        return awaitTask(f.context.selectPlaylist(id));
    }

    DevServerProcess server;
};

TEST_F(PlaylistChangesTest, AddAndChangeReachThePortalAndTheList) {
    PortalFixture f;
    registerDevice(f);
    const QStringList before = ids(f);
    // The second playlist is made active, so that a wrong jump to the first or to the newly added
    // one would be seen.
    ASSERT_TRUE(selectNow(f, before[1]));
    // Loads are counted from here, after the first selection has done its own.
    const int loads = int(f.context.loads.size());

    const QString added = server.baseUrl() + "/m3u/demo.m3u?copy=1";
    EXPECT_TRUE(
        awaitTask(f.repository.editPlaylist(f.context, "", "Mine", added, PlaylistKind::M3u)));
    const PlayListList list = f.context.playlists();
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.last().title, "Mine");
    EXPECT_EQ(list.last().url, added);
    EXPECT_EQ(portalTitles(f).last(), "Mine");
    // Not the first playlist: the active one stays.
    pumpEvents(100);
    // Events have been run first, because a selection set off by the edit may only start after the
    // edit's task has ended.
    EXPECT_EQ(f.context.selectedPlaylistId(), before[1]);
    EXPECT_EQ(f.context.loads.size(), loads);

    // Changing an inactive playlist replaces it in place and selects nothing.
    EXPECT_TRUE(awaitTask(
        f.repository.editPlaylist(f.context, list.last().id, "Renamed", added, PlaylistKind::M3u)));
    EXPECT_EQ(f.context.playlists().last().title, "Renamed");
    EXPECT_EQ(ids(f), before + QStringList{list.last().id});
    pumpEvents(100);
    EXPECT_EQ(f.context.loads.size(), loads);

    // Changing the active one selects it again, so its new address is used at once.
    const QString moved = server.baseUrl() + "/m3u/demo.m3u?moved=1";
    EXPECT_TRUE(awaitTask(
        f.repository.editPlaylist(f.context, before[1], "Moved", moved, PlaylistKind::M3u)));
    // The edit's task can end before the reselection has loaded anything, hence the wait. The
    // count must be exactly one more.
    ASSERT_TRUE(waitUntil([&] { return f.context.loads.size() == loads + 1; }, 5000));
    EXPECT_EQ(f.context.loads.last(), moved);
    EXPECT_EQ(f.context.selectedPlaylistId(), before[1]);
}

TEST_F(PlaylistChangesTest, RefusedChangesLeaveTheListAlone) {
    PortalFixture f;
    registerDevice(f);
    // The whole list is kept for comparison, so a changed title or address would show as well as a
    // missing entry.
    const PlayListList list = f.context.playlists();
    const QString url = server.baseUrl() + "/m3u/demo.m3u";
    // The protected playlist, an id the portal does not know, and a non-http address.
    EXPECT_FALSE(
        awaitTask(f.repository.editPlaylist(f.context, list[2].id, "X", url, PlaylistKind::M3u)));
    EXPECT_FALSE(
        awaitTask(f.repository.editPlaylist(f.context, "999999", "X", url, PlaylistKind::M3u)));
    EXPECT_FALSE(awaitTask(
        f.repository.editPlaylist(f.context, "", "X", "file:///etc/passwd", PlaylistKind::M3u)));
    EXPECT_FALSE(awaitTask(f.repository.deletePlaylist(f.context, "999999")));
    EXPECT_EQ(f.context.playlists(), list);

    // A portal that says "status": "true" has not deleted anything.
    CannedHttpServer canned;
    // Set up only after registering, since this server has just the one fixed answer. The
    // redirected base address lasts until the next SetUp or registration.
    canned.reply(200, "application/json", R"({"status":"true"})");
    AppGlobals::instance().baseUrl = canned.baseUrl();
    EXPECT_FALSE(awaitTask(f.repository.deletePlaylist(f.context, list[0].id)));
    // Exactly one request shows that the refusal came from reading the answer, and that the delete
    // was not sent again.
    ASSERT_EQ(canned.requests.size(), 1);
    EXPECT_EQ(canned.requests[0].target, "/playlists/delete");
    EXPECT_EQ(f.context.playlists(), list);
    EXPECT_EQ(f.context.clears, 0);
}

TEST_F(PlaylistChangesTest, DeletingTheActivePlaylistSelectsItsNeighbour) {
    struct Case {
        const char* name;
        int active;   // index of the active playlist, which is deleted
        int selected; // index of the one selected after it, in the old list
    };
    // The playlist before the deleted one takes over, or the one after it when the first is
    // deleted. Deleting index 2 selects old index 1; deleting index 0 also selects old index 1,
    // which by then stands at index 0.
    const Case cases[] = {{"first", 0, 1}, {"second", 1, 0}, {"third", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture and a new device for each case, so that each starts from the full four
        // playlists.
        PortalFixture f;
        registerDevice(f);
        const QStringList before = ids(f);
        ASSERT_TRUE(selectNow(f, before[c.active]));
        EXPECT_TRUE(awaitTask(f.repository.deletePlaylist(f.context, before[c.active])));
        QStringList after = before;
        after.removeAt(c.active);
        EXPECT_EQ(ids(f), after);
        ASSERT_TRUE(
            waitUntil([&] { return f.context.selectedPlaylistId() == before[c.selected]; }, 5000));
        // The store has to follow the selection, or data would go on landing in the deleted
        // playlist's box.
        EXPECT_EQ(f.storage.dataStorageName(), before[c.selected]);
        EXPECT_EQ(portalTitles(f).size(), 3);
        // The catalogue is cleared only when no playlist is left; here a neighbour takes over.
        EXPECT_EQ(f.context.clears, 0);
    }
}

// Deletes from the end towards the active first playlist, so the selection has no reason to move
// until the very last delete.
TEST_F(PlaylistChangesTest, LastPlaylistGoneEmptiesTheCatalogueAndTheNextAddedIsSelected) {
    PortalFixture f;
    registerDevice(f);
    const QStringList before = ids(f);
    ASSERT_TRUE(selectNow(f, before[0]));
    // An inactive playlist goes without touching the selection.
    EXPECT_TRUE(awaitTask(f.repository.deletePlaylist(f.context, before[3])));
    EXPECT_TRUE(awaitTask(f.repository.deletePlaylist(f.context, before[2])));
    EXPECT_TRUE(awaitTask(f.repository.deletePlaylist(f.context, before[1])));
    EXPECT_EQ(f.context.selectedPlaylistId(), before[0]);
    EXPECT_EQ(f.context.clears, 0);
    EXPECT_TRUE(awaitTask(f.repository.deletePlaylist(f.context, before[0])));
    EXPECT_TRUE(f.context.playlists().isEmpty());
    EXPECT_EQ(f.context.clears, 1);

    // Taken after the deletes, so that only loads caused by the add are looked at below.
    const int loads = int(f.context.loads.size());
    const QString url = server.baseUrl() + "/m3u/demo.m3u";
    EXPECT_TRUE(
        awaitTask(f.repository.editPlaylist(f.context, "", "Only", url, PlaylistKind::M3u)));
    // The id is given by the portal, so it is read back from the list; value(0) yields an empty
    // entry instead of crashing if the add failed.
    const QString added = f.context.playlists().value(0).id;
    ASSERT_TRUE(waitUntil([&] { return f.context.selectedPlaylistId() == added; }, 5000));
    // Everything loaded since the count was taken: one load, of the new address.
    EXPECT_EQ(f.context.loads.mid(loads), QStringList{url});
    EXPECT_EQ(f.storage.getCoreData(storage_keys::recentPlaylistId), added);
}

TEST_F(PlaylistChangesTest, WaitingForASelectionYieldsItsOutcome) {
    PortalFixture f;
    registerDevice(f);
    const QStringList before = ids(f);
    EXPECT_TRUE(selectNow(f, before[1]));
    EXPECT_EQ(f.context.selectedPlaylistId(), before[1]);
    // A query-form address that is no URL stops the selection; the previous one stays active.
    PlayListList list = f.context.playlists();
    // Put into the local list only, as the portal is not needed for this. The bracket of the IPv6
    // host is never closed, which makes the address invalid.
    list.append(PlayListModel("bad", "Bad", "http://[::1/get.php?username=a&password=b"));
    f.context.playListBloc().updatePlayList(list);
    EXPECT_FALSE(selectNow(f, "bad"));
    EXPECT_EQ(f.context.selectedPlaylistId(), before[1]);
}

// ---- closing a box -----------------------------------------------------------------------------

TEST(StoreClosing, PendingWritesLandAndTheHeldBoxGoesOnWorking) {
    QTemporaryDir dir;
    // Held by pointer so that it can be destroyed in the middle of the test, before a second
    // repository opens the same directory.
    auto storage = std::make_unique<StorageRepository>(dir.path());
    storage->openCoreStorageNow();
    storage->openDataStorageNow("gone");
    for (int i = 0; i < 200; ++i)
        storage->saveStringData(QStringLiteral("k%1").arg(i), QString::number(i));
    // Closed right after the writes, with no flush of its own.
    storage->closeDataStorage("gone");
    // The selected playlist's box is still in use: a late write after the close lands too.
    storage->saveStringData("late", "yes");
    // Closing a box that was never opened must do no harm to the one in use.
    storage->closeDataStorage("never-opened");
    // The late write has no close after it, so it must be on disk by the time the destructor is
    // done.
    storage.reset();

    // A new repository has nothing in memory, so what it returns was really written. The first and
    // last of the 200 keys stand for the whole run.
    StorageRepository reopened(dir.path());
    reopened.openCoreStorageNow();
    reopened.openDataStorageNow("gone");
    EXPECT_EQ(reopened.getStringData("k0"), "0");
    EXPECT_EQ(reopened.getStringData("k199"), "199");
    EXPECT_EQ(reopened.getStringData("late"), "yes");
}

} // namespace
