/*
 * Checks the history lists PlayerRepository keeps in storage and the play addresses it builds.
 * Watched ids, liked ids and resume positions are comma-separated texts; the calls that change
 * them are coroutines, which QCoro::waitFor runs to their end before list() reads the stored text
 * back. The fixture opens the core store and a playlist's data store in a fresh directory for each
 * test. Login data sits in the process-wide AppGlobals, so tests that change it rely on SetUp
 * writing it again.
 */
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "support/qstring_printer.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace lumora;
namespace keys = lumora::storage_keys;

namespace {

class PlayerRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("playlist-1"));
        AppGlobals& g = AppGlobals::instance();
        g.xtreamHost = QStringLiteral("http://tv.example:8080");
        g.xtreamUser = QStringLiteral("alice");
        g.xtreamPassword = QStringLiteral("s3cret");
        g.liveExtension = QStringLiteral("ts");
    }

    QString list(const QString& key) const { return storage.getStringData(key); }

    // Declared first, so the directory exists before storage uses its path and is removed only
    // after storage has been destroyed.
    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    PlayerRepository player{util, storage};
};

} // namespace

TEST_F(PlayerRepositoryTest, WatchedPutsNewIdsInFrontOnce) {
    EXPECT_TRUE(QCoro::waitFor(player.watched(ContentsType::channel, "12")));
    EXPECT_EQ(list(keys::watchedChannels), "12,");
    EXPECT_TRUE(QCoro::waitFor(player.watched(ContentsType::channel, "15")));
    EXPECT_EQ(list(keys::watchedChannels), "15,12,");
    // Watching 12 again still succeeds but leaves the text as it is; the id does not move to the
    // front.
    EXPECT_TRUE(QCoro::waitFor(player.watched(ContentsType::channel, "12")));
    EXPECT_EQ(list(keys::watchedChannels), "15,12,");
    EXPECT_TRUE(QCoro::waitFor(player.watched(ContentsType::episod, "512-10331")));
    EXPECT_EQ(list(keys::watchedEpisods), "512-10331,");
    // Programmes and m3u entries have no watched list, which is reported as false.
    EXPECT_FALSE(QCoro::waitFor(player.watched(ContentsType::program, "1")));
    EXPECT_FALSE(QCoro::waitFor(player.watched(ContentsType::m3u, "1")));
}

TEST_F(PlayerRepositoryTest, LikedToggles) {
    // Liked ids are laid out the other way round from watched ones: they go at the end, each with
    // its comma in front.
    EXPECT_TRUE(QCoro::waitFor(player.liked(ContentsType::movie, "7")));
    EXPECT_EQ(list(keys::favoriteMovies), ",7");
    EXPECT_TRUE(QCoro::waitFor(player.liked(ContentsType::movie, "9")));
    EXPECT_EQ(list(keys::favoriteMovies), ",7,9");
    // Removing 7 from ",7,9" takes its comma along and leaves ",9". The result is true for adding
    // and removing alike, so it does not tell whether the id is now liked.
    EXPECT_TRUE(QCoro::waitFor(player.liked(ContentsType::movie, "7")));
    EXPECT_EQ(list(keys::favoriteMovies), ",9");
    EXPECT_TRUE(QCoro::waitFor(player.liked(ContentsType::series, "S1")));
    EXPECT_EQ(list(keys::favoriteSeries), ",S1");
    EXPECT_FALSE(QCoro::waitFor(player.liked(ContentsType::none, "7")));
}

TEST_F(PlayerRepositoryTest, ResumeEntriesReplaceTheirKey) {
    storage.saveStringData(keys::continueWatchMovies, "42-0.10,9-0.50");
    EXPECT_TRUE(QCoro::waitFor(player.saveToContinueWatching(ContentsType::movie, "42", 0.347)));
    // Progress is stored with two decimals, so 0.347 becomes 0.35 and replaces the old 0.10.
    EXPECT_EQ(list(keys::continueWatchMovies), "42-0.35,9-0.50");
    // An updated entry moves to the front, unlike a repeated watched id.
    EXPECT_TRUE(QCoro::waitFor(player.saveToContinueWatching(ContentsType::movie, "9", 0.05)));
    EXPECT_EQ(list(keys::continueWatchMovies), "9-0.05,42-0.35");
    EXPECT_TRUE(
        QCoro::waitFor(player.saveToContinueWatching(ContentsType::episod, "512:10331", 0.4567)));
    // The first entry of an empty list keeps a trailing comma. The dash separates key from
    // progress, and this episode key joins its own parts with a colon.
    EXPECT_EQ(list(keys::continueWatchEpisods), "512:10331-0.46,");
    // Any other kind goes to the movie list.
    EXPECT_TRUE(QCoro::waitFor(player.saveToContinueWatching(ContentsType::series, "4", 1.0)));
    EXPECT_EQ(list(keys::continueWatchMovies), "4-1.00,9-0.05,42-0.35");
}

// Only the core store is opened, so the lists have nowhere to go and each call must return false.
TEST(PlayerRepositoryNoBox, WritesNothingWithoutAPlaylistBox) {
    QTemporaryDir dir;
    StorageRepository storage(dir.path());
    storage.openCoreStorageNow();
    UtilRepository util(storage);
    PlayerRepository player(util, storage);
    EXPECT_FALSE(QCoro::waitFor(player.watched(ContentsType::movie, "1")));
    EXPECT_FALSE(QCoro::waitFor(player.liked(ContentsType::movie, "1")));
    EXPECT_FALSE(QCoro::waitFor(player.saveToContinueWatching(ContentsType::movie, "1", 0.5)));
}

TEST_F(PlayerRepositoryTest, PlayUrls) {
    EXPECT_EQ(player.getPlayUrl("movie", "7781", "mkv"),
              "http://tv.example:8080/movie/alice/s3cret/7781.mkv");
    EXPECT_EQ(player.getPlayUrl("series", "10331", "mp4"),
              "http://tv.example:8080/series/alice/s3cret/10331.mp4");
    // Live: the setting decides over the record's extension.
    EXPECT_EQ(player.getPlayUrl("live", "12", "ts"),
              "http://tv.example:8080/live/alice/s3cret/12.ts");
    // Format 2 forces m3u8 although both the record and the global extension say ts.
    storage.saveCoreData(keys::streamFormat, "2");
    EXPECT_EQ(player.getPlayUrl("live", "12", "ts"),
              "http://tv.example:8080/live/alice/s3cret/12.m3u8");
    // Format 1 forces ts, this time against m3u8 in both other places.
    storage.saveCoreData(keys::streamFormat, "1");
    AppGlobals::instance().liveExtension = "m3u8";
    EXPECT_EQ(player.getPlayUrl("live", "12", "m3u8"),
              "http://tv.example:8080/live/alice/s3cret/12.ts");
    // Format 0 falls back to the global extension, still m3u8 from the step above, and the
    // record's ts is ignored.
    storage.saveCoreData(keys::streamFormat, "0");
    EXPECT_EQ(player.getPlayUrl("live", "12", "ts"),
              "http://tv.example:8080/live/alice/s3cret/12.m3u8");

    // Credentials that would change the address are percent-encoded.
    AppGlobals::instance().xtreamUser = "bob/x";
    // A raw "/" would start a new path segment, and "?" or "#" would end the path early, so they
    // must appear as %2F, %3F and %23.
    AppGlobals::instance().xtreamPassword = "p@ss w?rd#1";
    EXPECT_EQ(player.getPlayUrl("movie", "7", "mp4"),
              "http://tv.example:8080/movie/bob%2Fx/p%40ss%20w%3Frd%231/7.mp4");
}

TEST_F(PlayerRepositoryTest, CatchUpUrl) {
    // The time is built as local time and expected back as the same local time in the address, so
    // the result does not depend on the machine's time zone.
    const QDateTime start(QDate(2024, 3, 5), QTime(21, 30, 0));
    QJsonObject o{{"description", ""},
                  {"start_timestamp", QString::number(start.toSecsSinceEpoch())},
                  {"stop_timestamp", QString::number(start.toSecsSinceEpoch() + 44 * 60 + 59)}};
    // The programme lasts 44 minutes and 59 seconds, and the address says 44: the duration is cut
    // to whole minutes, not rounded.
    const auto url = player.getProgramPlayUrl("12", ProgramModel(o));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, "http://tv.example:8080/streaming/timeshift.php?username=alice&password=s3cret"
                    "&stream=12&start=2024-03-05:21-30&duration=44");

    // The model accepts any text as a stop time, so it is the address builder that has to notice a
    // value that is no number and return nothing.
    o["stop_timestamp"] = "soon";
    EXPECT_FALSE(player.getProgramPlayUrl("12", ProgramModel(o)).has_value());
}
