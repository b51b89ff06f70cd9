// The splash screen's start-up over the real portal flow and the stand-in server: a start-up that
// cannot go on says what went wrong and where it asked, and waits for Retry (nothing retries by
// itself, and Retry while one runs asks nothing more); a device without playlists shows its
// identity, and the first playlist added from there ends the start-up on the home screen.
#include "app_fixture.h"
#include "repositories/playlist_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace {

class SplashModelTest : public test::AppFixture {
protected:
    bool phaseIs(const SplashModel& splash, SplashModel::Phase phase, int timeoutMs = 15000) {
        return QTest::qWaitFor([&] { return splash.phase() == phase; }, timeoutMs);
    }
    QJsonObject credentials() const {
        return {{"mac_address", AppGlobals::instance().macAddress},
                {"device_key", AppGlobals::instance().deviceKey}};
    }
    // Deletes the device's playlists through the portal's web page API.
    void deletePlaylists() {
        const auto listing = test::httpPostJson(server_->url("/web/api/login"),
                                                QJsonDocument(credentials()).toJson());
        ASSERT_EQ(listing.status, 200);
        for (const QJsonValue& p :
             QJsonDocument::fromJson(listing.body).object().value("playlists").toArray()) {
            QJsonObject request = credentials();
            request.insert("playlist_id", p.toObject().value("id"));
            ASSERT_EQ(test::httpPostJson(server_->url("/web/api/playlists/delete"),
                                         QJsonDocument(request).toJson())
                          .status,
                      200);
        }
    }
};

TEST_F(SplashModelTest, AFailureSaysWhatAndWhereAndWaitsForRetry) {
    const struct {
        const char* what;
        const char* fault; // armed on /authenticate; null: the server is stopped
        const char* kind;
        const char* said; // in the message
    } cases[] = {
        {"no server", nullptr, "unreachable", "cannot reach"},
        {"HTTP 500", "500", "httpError", "HTTP 500"},
        {"a web page instead of the answer", "html", "unreadableAnswer", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault)
            ASSERT_TRUE(server_->armFault(c.fault, "/authenticate"));
        else
            server_->stop();
        QSignalSpy screens(app_->navigator(), &Navigator::replaceAllRequested);
        SplashModel splash;
        EXPECT_EQ(splash.phase(), SplashModel::Idle);
        ASSERT_TRUE(startModel(splash));
        ASSERT_TRUE(phaseIs(splash, SplashModel::Failed));
        EXPECT_EQ(splash.problemKind(), c.kind);
        EXPECT_TRUE(splash.message().contains(QLatin1String(c.said)))
            << splash.message().toStdString();
        EXPECT_TRUE(splash.portalAddress().contains("/authenticate"))
            << splash.portalAddress().toStdString();

        // Well again: nothing happens until Retry; Retry twice asks the portal once.
        if (c.fault)
            ASSERT_TRUE(server_->clearFaults());
        else
            ASSERT_TRUE(server_->restart());
        const int asked = server_->requestCount("/authenticate");
        QTest::qWait(1000);
        EXPECT_EQ(splash.phase(), SplashModel::Failed);
        EXPECT_EQ(server_->requestCount("/authenticate"), asked);
        QSignalSpy changes(&splash, &SplashModel::changed);
        splash.retry();
        splash.retry();
        EXPECT_EQ(splash.phase(), SplashModel::Working);
        EXPECT_EQ(changes.count(), 1);
        EXPECT_TRUE(splash.problemKind().isEmpty());
        ASSERT_TRUE(homeAskedFor(screens));
        EXPECT_FALSE(playlists().selectedPlaylistId().isEmpty());
        EXPECT_EQ(server_->requestCount("/authenticate"), asked + 1);
        EXPECT_EQ(splash.phase(), SplashModel::Working); // the home screen replaces it
        ASSERT_TRUE(catalogueLoaded());
    }
}

TEST_F(SplashModelTest, ADeviceWithoutPlaylistsShowsItselfAndItsFirstPlaylistEndsTheStartUp) {
    startUp(); // the portal knows the device from here on
    deletePlaylists();
    SplashModel splash;
    ASSERT_TRUE(startModel(splash));
    ASSERT_TRUE(phaseIs(splash, SplashModel::NoPlaylists));
    EXPECT_EQ(splash.problemKind(), "noPlaylists");
    // What the user types on the portal's web page.
    EXPECT_EQ(splash.macAddress(), AppGlobals::instance().macAddress);
    EXPECT_EQ(splash.deviceKey(), AppGlobals::instance().deviceKey);
    EXPECT_EQ(splash.deviceKey().size(), 6);
    EXPECT_TRUE(splash.portalWebAddress().startsWith("http://127.0.0.1:"))
        << splash.portalWebAddress().toStdString();

    // The form opened from here adds the first playlist; its selection ends the start-up.
    QSignalSpy screens(app_->navigator(), &Navigator::replaceAllRequested);
    auto& repository = ServiceRegistry::instance().get<PlaylistRepository>();
    ASSERT_TRUE(QCoro::waitFor(repository.editPlaylist(
        *app_, QString(), "Home M3U", server_->baseUrl() + "/m3u/demo.m3u", PlaylistKind::M3u)));
    ASSERT_TRUE(phaseIs(splash, SplashModel::Idle));
    EXPECT_TRUE(homeAskedFor(screens));
    EXPECT_FALSE(playlists().selectedPlaylistId().isEmpty());
    ASSERT_TRUE(catalogueLoaded());
}

} // namespace
