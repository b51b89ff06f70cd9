// The playlist screen over the app's real start-up and the stand-in portal: connecting the active
// playlist only closes the screen; another one is selected first (the screen busy meanwhile,
// taking no second request) and the screen closes once that worked, or stays and says so when it
// failed, the playlist before it staying active; deleting one shows the progress dialog and tells
// how it went, the active one's neighbour taking over.
#include "app_fixture.h"
#include "repositories/storage_keys.h"
#include "repositories/util_repository.h"
#include "views/playlist/playlist_screen_model.h"

#include <QSignalSpy>

using namespace lumora;

namespace {

class PlaylistScreenModelTest : public test::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!HasFatalFailure())
            startUp();
    }
    QStringList playlistIds() {
        QStringList ids;
        for (const QVariant& p : playlists().playlistsForView())
            ids << p.toMap().value("id").toString();
        return ids;
    }
    // The id of the playlist whose address ends so.
    QString playlistEnding(const QString& end) {
        for (const QVariant& p : playlists().playlistsForView())
            if (p.toMap().value("url").toString().endsWith(end))
                return p.toMap().value("id").toString();
        return {};
    }
    UtilRepository& util() { return ServiceRegistry::instance().get<UtilRepository>(); }
    static QStringList toasts(const QSignalSpy& spy) {
        QStringList said;
        for (const auto& call : spy)
            said << call.first().toString();
        return said;
    }
};

TEST_F(PlaylistScreenModelTest, ConnectingClosesOnceTheSelectionWorkedAndStaysWhenItFailed) {
    const QString xtream = playlists().selectedPlaylistId();
    const QString m3u = playlistEnding("/m3u/demo.m3u");
    ASSERT_FALSE(m3u.isEmpty());
    ASSERT_NE(m3u, xtream);
    PlaylistScreenModel screen;
    ASSERT_TRUE(startModel(screen));
    QSignalSpy closes(&screen, &PlaylistScreenModel::closeRequested);
    QSignalSpy busy(&screen, &PlaylistScreenModel::busyChanged);
    QSignalSpy told(&util(), &UtilRepository::toastRequested);

    // The active one: nothing to select.
    screen.connectPlaylist(xtream);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(busy.isEmpty());

    // Another one: busy until it is selected; a second request meanwhile is not taken.
    closes.clear();
    screen.connectPlaylist(m3u);
    EXPECT_TRUE(screen.busy());
    screen.connectPlaylist(xtream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closes.isEmpty(); }, 12000));
    EXPECT_EQ(closes.count(), 1);
    EXPECT_FALSE(screen.busy());
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(playlists().selectedPlaylistId(), m3u);
    EXPECT_TRUE(toasts(told).filter("Failed").isEmpty()) << toasts(told).join(" | ").toStdString();
    ASSERT_TRUE(catalogueLoaded());

    // The Xtream account's login gets no answer in time: the screen stays and says so; the M3U
    // playlist stays active, its box the one history goes to and the one the next start opens.
    ASSERT_TRUE(server_->armFault("stall", "/player_api.php", "login"));
    closes.clear();
    told.clear();
    screen.connectPlaylist(xtream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.busy(); }, 12000));
    EXPECT_TRUE(closes.isEmpty());
    EXPECT_TRUE(toasts(told).contains("Failed to connect playlist"))
        << toasts(told).join(" | ").toStdString();
    EXPECT_EQ(playlists().selectedPlaylistId(), m3u);
    EXPECT_EQ(storage().dataStorageName(), m3u);
    EXPECT_EQ(storage().getCoreData(storage_keys::recentPlaylistId), m3u);
    ASSERT_TRUE(server_->clearFaults());
}

TEST_F(PlaylistScreenModelTest, DeletingTellsHowItWentAndTheNeighbourTakesOver) {
    const QStringList before = playlistIds();
    ASSERT_EQ(before.size(), 4);
    const QString active = playlists().selectedPlaylistId();
    ASSERT_EQ(active, before.first());
    PlaylistScreenModel screen;
    ASSERT_TRUE(startModel(screen));
    // The portal's web page, as the portal named it, for the device shown beside it.
    EXPECT_TRUE(screen.portalWebAddress().startsWith(server_->baseUrl()))
        << screen.portalWebAddress().toStdString();
    EXPECT_EQ(screen.deviceKey().size(), 6);
    QSignalSpy told(&util(), &UtilRepository::toastRequested);
    QSignalSpy progress(&util(), &UtilRepository::progressRequested);

    screen.deletePlaylist(active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 12000));
    EXPECT_EQ(toasts(told), QStringList{"Success to delete playlist"});
    ASSERT_EQ(progress.count(), 2);
    EXPECT_TRUE(progress.first().first().toBool());
    EXPECT_FALSE(progress.last().first().toBool());
    EXPECT_EQ(playlistIds(), before.mid(1));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return playlists().selectedPlaylistId() == before.at(1); }, 12000));
    ASSERT_TRUE(catalogueLoaded());

    // One the portal does not know: nothing changes, and the screen says it failed.
    told.clear();
    progress.clear();
    screen.deletePlaylist(active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 12000));
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(toasts(told).first().startsWith("Failed to delete"))
        << toasts(told).first().toStdString();
    EXPECT_EQ(progress.count(), 2);
    EXPECT_EQ(playlistIds(), before.mid(1));
    EXPECT_EQ(playlists().selectedPlaylistId(), before.at(1));
}

} // namespace
