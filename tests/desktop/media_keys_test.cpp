// The desktop's media controls (MPRIS, here Debian's playerctl) on the real program playing a
// live channel from the stand-in server: what they show, pause and resume, next channel, Raise
// and Quit with the store written out.

#include "desktop/desktop_session.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;
namespace keys = lumora::storage_keys;

namespace {

struct Channel {
    QString id;
    QString name;
};

// The demo account's channels in the server's order, which "All" keeps.
QList<Channel> serverChannels(const DevServerProcess& server) {
    const HttpReply reply = httpGet(server.url(
        QStringLiteral("/player_api.php?username=demo&password=demo&action=get_live_streams")));
    QList<Channel> channels;
    for (const QJsonValue& v : QJsonDocument::fromJson(reply.body).array()) {
        const QJsonObject o = v.toObject();
        channels.append(
            {QString::number(o.value("stream_id").toInt()), o.value("name").toString()});
    }
    return channels;
}

// The title of the programme on air now on a channel, from the server's guide.
QString onAirTitle(const DevServerProcess& server, const QString& channelId) {
    const HttpReply reply =
        httpGet(server.url(QStringLiteral("/player_api.php?username=demo&password=demo&action="
                                          "get_simple_data_table&stream_id=") +
                           channelId));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonArray listings =
        QJsonDocument::fromJson(reply.body).object().value("epg_listings").toArray();
    for (const QJsonValue& v : listings) {
        const QJsonObject o = v.toObject();
        if (o.value("start_timestamp").toString().toLongLong() < now &&
            now < o.value("stop_timestamp").toString().toLongLong())
            return QString::fromUtf8(QByteArray::fromBase64(o.value("title").toString().toUtf8()));
    }
    return {};
}

double position() {
    return playerctl({QStringLiteral("position")}).toDouble();
}

QString metadata(const char* key) {
    return playerctl({QStringLiteral("metadata"), QString::fromLatin1(key)});
}

} // namespace

TEST(MediaKeys, PlayerctlSteersTheLivePreviewAndQuitKeepsTheStore) {
    const QString missing = missingForDesktopSession();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QString why;
    const auto server = startBuildPortal(why);
    if (!server)
        GTEST_SKIP() << why.toStdString();
    const QList<Channel> channels = serverChannels(*server);
    ASSERT_GE(channels.size(), 3);

    QTemporaryDir home;
    DesktopApp app(home.path());
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("HomeScreen"))) << app.output().toStdString();

    // Present before anything plays, with nothing to show.
    EXPECT_TRUE(runTool(QStringLiteral("playerctl"), {QStringLiteral("-l")})
                    .out.split('\n')
                    .contains(QStringLiteral("Lumora")));
    EXPECT_EQ(playerctl({QStringLiteral("status")}), "Stopped");
    // Raise gives the window the keyboard (the keys below depend on it).
    ASSERT_TRUE(callMprisRoot(QStringLiteral("Raise")));
    const QStringList windows =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Lumora$")})
            .out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(windows.isEmpty());
    QString focused;
    EXPECT_TRUE(waitUntil([&] {
        focused = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).out;
        return windows.contains(focused);
    })) << focused.toStdString()
        << " has the focus, not one of " << windows.join(' ').toStdString();
    ASSERT_TRUE(openLivePreview(app)) << app.output().toStdString();

    // The playing channel and, once its guide is in, the programme on air.
    const QString programme = onAirTitle(*server, channels[0].id);
    ASSERT_FALSE(programme.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return metadata("xesam:title") == programme; }))
        << metadata("xesam:title").toStdString() << " instead of " << programme.toStdString();
    EXPECT_EQ(metadata("xesam:artist"), channels[0].name);
    EXPECT_TRUE(metadata("mpris:artUrl").startsWith(server->baseUrl()));

    // play-pause pauses: the position stands still; again, and it moves on.
    playerctl({QStringLiteral("play-pause")});
    ASSERT_TRUE(waitUntil([] { return playerctl({QStringLiteral("status")}) == "Paused"; }));
    const double paused = position();
    QTest::qWait(1500);
    EXPECT_NEAR(position(), paused, 0.05);
    playerctl({QStringLiteral("play-pause")});
    ASSERT_TRUE(waitUntil([] { return playerctl({QStringLiteral("status")}) == "Playing"; }));
    EXPECT_TRUE(waitUntil([&] { return position() > paused + 1.0; }, 10000))
        << "position " << position() << " after resuming at " << paused;

    // next is the bar's next button: the following channel plays.
    playerctl({QStringLiteral("next")});
    EXPECT_TRUE(waitUntil([&] { return metadata("xesam:artist") == channels[1].name; }))
        << metadata("xesam:artist").toStdString();
    ASSERT_TRUE(waitUntil([] { return playerctl({QStringLiteral("status")}) == "Playing"; }, 30000))
        << playerctl({QStringLiteral("status")}).toStdString() << "\n"
        << app.output().toStdString();

    // Quit right after a next: the channel it recorded as watched is in the store afterwards.
    playerctl({QStringLiteral("next")});
    ASSERT_TRUE(callMprisRoot(QStringLiteral("Quit")));
    ASSERT_EQ(app.waitForExit(), 0) << app.output().toStdString();

    StorageRepository storage(QDir(home.path()).filePath(QStringLiteral("Lumora")));
    storage.openCoreStorageNow();
    const QString playlistId = storage.getCoreData(keys::recentPlaylistId);
    ASSERT_FALSE(playlistId.isEmpty());
    storage.openDataStorageNow(playlistId);
    const QStringList watched =
        storage.getStringData(keys::watchedChannels).split(QLatin1Char(','));
    ASSERT_FALSE(watched.isEmpty());
    EXPECT_EQ(watched.first(), channels[2].id) << watched.join(',').toStdString();
    EXPECT_TRUE(watched.contains(channels[1].id)) << watched.join(',').toStdString();
}
