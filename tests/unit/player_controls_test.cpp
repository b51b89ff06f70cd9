// PlayerRepository's player controls: seek table, volume steps and the track choosers, on a real
// headless player where the player is involved.

#include "player/player.h"
#include "player_test_media.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "support/qstring_printer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::waitFor;
using std::chrono::microseconds;

namespace {

// A language of nullopt makes an untagged track. The last member is left empty.
MediaTrack track(QString id, std::optional<QString> language) {
    return {std::move(id), std::move(language), {}};
}

// Puts the automatic and the "off" entries in front, as a player's own lists have them, so they
// take rows 0 and 1 and real languages start at row 2.
QList<MediaTrack> withPseudo(QList<MediaTrack> tracks) {
    return QList<MediaTrack>{MediaTrack::autoTrack(), MediaTrack::noTrack()} + tracks;
}

// Records what the control bar would show.
struct RecordingHost : TrackChooserHost {
    std::optional<TrackChooser> shown;
    std::function<void(int)> choose;
    // Stores the callback without running it, so the test can act as the user: choose(n) confirms
    // row n and choose(-1) cancels.
    void showTrackChooser(const TrackChooser& c, std::function<void(int)> f) override {
        shown = c;
        choose = std::move(f);
    }
};

// The media files are static and made once for the whole suite, while storage and repository are
// new for each test. Members are constructed in declaration order, which matters because util
// takes storage and repository takes both.
class PlayerControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Player::setLocalFilesAllowed(true); // the media is generated on disk
        dir_ = new QTemporaryDir;
        QString error;
        movie_ = lumora::test::makeMovie(QDir(dir_->path()), 40, &error);
        ASSERT_FALSE(movie_.isEmpty()) << error.toStdString();
        untagged_ = lumora::test::makeUntaggedSubtitleClip(QDir(dir_->path()), 3, &error);
        ASSERT_FALSE(untagged_.isEmpty()) << error.toStdString();
    }
    // Deleting the directory object also removes the generated files from disk.
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override { storage.openCoreStorageNow(); }

    // Plays the file, waits for its tracks, and pauses at the given place.
    bool pausedAt(Player& p, const QString& file, microseconds at) {
        p.openUrl(file);
        // The list includes the automatic and "off" entries, so a size above 2 means at least one
        // real subtitle track has arrived. The file must therefore have one, or the wait fails.
        if (!waitFor([&] { return p.isPlaying() && p.state().subtitleTracks.size() > 2; }))
            return false;
        p.pause();
        p.seek(at);
        // Pause and seek take effect later, so wait until the player has settled within 100 ms of
        // the target. Callers must check the result, as a timeout only returns false.
        return waitFor([&] {
            return !p.isPlaying() && !p.isBuffering() && p.state().position >= at - 100ms &&
                   p.state().position <= at + 100ms;
        });
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString movie_;
    static inline QString untagged_;
    QTemporaryDir storeDir;
    StorageRepository storage{storeDir.path()};
    UtilRepository util{storage};
    PlayerRepository repository{util, storage};
};

TEST_F(PlayerControlsTest, SeekTable) {
    struct Case {
        microseconds position, duration, forward, back;
    };
    // Forward adds 30 s and stops at the duration; back subtracts 30 s and stops at zero. From 45
    // s of 100 s that gives 75 s and 15 s, and 29.9 s of 60 s lands at 59.9 s, just short of the
    // end.
    const Case cases[] = {
        {40s, 60s, 60s, 10s},        // less than 30 s left: to the end
        {20s, 60s, 50s, 0s},         // back below 30 s: to the start
        {30s, 60s, 60s, 0s},         // exactly 30 s left and exactly 30 s in
        {29900ms, 60s, 59900ms, 0s}, //
        {45s, 100s, 75s, 15s},       //
        {0s, 0s, 0s, 0s},            // nothing known yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerRepository::seekForwardTarget(c.position, c.duration), c.forward)
            << c.position.count() << " of " << c.duration.count();
        EXPECT_EQ(PlayerRepository::seekPreviewTarget(c.position), c.back) << c.position.count();
    }
}

TEST_F(PlayerControlsTest, SeekStepsMoveARealPlayer) {
    Player p;
    // Starting at 2 s leaves room for a full step: forward lands at 32 s and back returns to 2 s.
    // The second step back would go below zero and must stop at the start.
    ASSERT_TRUE(pausedAt(p, movie_, 2s));
    repository.seekForward(p);
    ASSERT_TRUE(waitFor([&] { return p.state().position >= 31900ms; }));
    // The wait only proves the lower bound, so overshooting the target needs its own check.
    EXPECT_LE(p.state().position, 32100ms);
    repository.seekPreview(p);
    ASSERT_TRUE(waitFor([&] { return p.state().position <= 2100ms; }));
    EXPECT_GE(p.state().position, 1900ms);
    repository.seekPreview(p);
    ASSERT_TRUE(waitFor([&] { return p.state().position <= 100ms; }));
}

TEST_F(PlayerControlsTest, VolumeStepsByTenWithinThePlayersRange) {
    Player p;
    repository.volumUp(p);
    EXPECT_EQ(p.volume(), 100);
    repository.volumDown(p);
    repository.volumDown(p);
    EXPECT_EQ(p.volume(), 80);
    // Twelve steps down from 80 would reach -40 without a floor at zero.
    for (int i = 0; i < 12; ++i)
        repository.volumDown(p);
    EXPECT_EQ(p.volume(), 0);
    // One step up must give 10 at once, which shows that the surplus steps down were not stored
    // up.
    repository.volumUp(p);
    EXPECT_EQ(p.volume(), 10);
}

TEST_F(PlayerControlsTest, ChoiceRows) {
    struct Case {
        const char* name;
        QList<MediaTrack> tracks;
        QStringList labels;
    };
    // One row is made for each language tag, and a second track with the same tag adds none. A
    // repeated automatic entry adds no row either.
    const Case cases[] = {
        {"one per language",
         withPseudo({track("1", "eng"), track("2", "eng"), track("3", "ger")}),
         {"AUTO", "OFF", "ENG", "GER"}},
        {"untagged never offered", withPseudo({track("1", std::nullopt)}), {"AUTO", "OFF"}},
        {"untagged among tagged",
         withPseudo({track("1", std::nullopt), track("2", "fre")}),
         {"AUTO", "OFF", "FRE"}},
        {"pseudo-tracks once",
         withPseudo({MediaTrack::autoTrack(), track("4", "spa")}),
         {"AUTO", "OFF", "SPA"}},
    };
    for (const Case& c : cases) {
        const auto choices = PlayerRepository::trackChoices(c.tracks);
        // The caller passes "Off" and "Auto" in mixed case, and the labels come out in capitals
        // like the language tags.
        EXPECT_EQ(PlayerRepository::choiceLabels(choices, "Off", "Auto"), c.labels) << c.name;
    }
}

TEST_F(PlayerControlsTest, ChooserSizePreselectionAndScroll) {
    PlayerSnapshot s;
    s.subtitleTracks = withPseudo({track("1", "eng"), track("2", "eng"), track("3", "ger")});

    struct Case {
        QString current;
        int selected;
    };
    // The rows are auto, off, track 1 for "eng" and track 3 for "ger". Track 2 lost its row to
    // track 1, so when it is the current track nothing is preselected and the result is -1.
    for (const Case& c : {Case{"auto", 0}, Case{"no", 1}, Case{"3", 3}, Case{"2", -1}}) {
        // The current track carries no language here, so the preselection has to work from the id.
        s.subtitleTrack = track(c.current, std::nullopt);
        const auto chooser = repository.subtitleChooser(s);
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->selected, c.selected) << c.current.toStdString();
        EXPECT_EQ(chooser->title, "Subtitle");
        EXPECT_EQ(chooser->width, 400);
        // The height follows the number of rows: four give 400 here, and the two rows of the
        // untagged clip give 300 further down.
        EXPECT_EQ(chooser->height, 400);
        EXPECT_EQ(chooser->firstVisibleRow, 0);
    }

    // Twelve languages: the dialog stops growing at 600 and a row past 7 scrolls into view.
    QList<MediaTrack> many;
    for (int i = 0; i < 12; ++i)
        many << track(QString::number(i + 1), QStringLiteral("l%1").arg(i));
    s.audioTracks = withPseudo(many);
    // Id 8 is the eighth language, and the two entries in front move it from row 7 to row 9,
    // counted from zero.
    s.audioTrack = track("8", std::nullopt); // row 9
    const auto audio = repository.audioChooser(s);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->title, "Audio Track");
    EXPECT_EQ(audio->height, 600);
    EXPECT_EQ(audio->selected, 9);
    // Row 9 is shown with three rows above it, so the view starts at row 6.
    EXPECT_EQ(audio->firstVisibleRow, 6);
    s.audioTrack = track("6", std::nullopt); // row 7: no scrolling yet
    EXPECT_EQ(repository.audioChooser(s)->firstVisibleRow, 0);
}

TEST_F(PlayerControlsTest, ChoosersOnARealMovieRunTheActionWithTheConfirmedTrack) {
    Player p;
    ASSERT_TRUE(pausedAt(p, movie_, 1s));
    RecordingHost host;
    std::optional<MediaTrack> chosen;
    repository.setSubtitle(host, p, [&](const MediaTrack& t) { chosen = t; });
    ASSERT_TRUE(host.shown);
    EXPECT_EQ(host.shown->labels, (QStringList{"AUTO", "OFF", "ENG", "GER"}));
    EXPECT_EQ(host.shown->height, 400);
    EXPECT_EQ(host.shown->selected, 0); // "auto" until the user picks
    // Row 3 is "GER". The action receives the track behind the row, with its id and language, and
    // not the row number.
    host.choose(3);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, "3");
    EXPECT_EQ(chosen->language, QString("ger"));

    // Cleared so that the check after the cancelled choice cannot be met by the earlier track.
    chosen.reset();
    repository.setAutioTrack(host, p, [&](const MediaTrack& t) { chosen = t; });
    EXPECT_EQ(host.shown->labels, (QStringList{"AUTO", "OFF", "ENG", "GER"}));
    host.choose(-1); // cancelled
    EXPECT_FALSE(chosen);
}

TEST_F(PlayerControlsTest, UntaggedSubtitleOffersAutoAndOffAndNoAudioGivesAToast) {
    Player p;
    ASSERT_TRUE(pausedAt(p, untagged_, 1s));
    RecordingHost host;
    // The repository reports through util, so its signal is watched here. The spy keeps counting
    // over the whole test, hence the totals 0, 1 and 2.
    QSignalSpy toasts(&util, &UtilRepository::toastRequested);
    repository.setSubtitle(host, p, [](const MediaTrack&) {});
    // An untagged track gets no row of its own but still counts as a subtitle, so the chooser
    // opens and no toast appears.
    ASSERT_TRUE(host.shown);
    EXPECT_EQ(host.shown->labels, (QStringList{"AUTO", "OFF"}));
    EXPECT_EQ(host.shown->height, 300);
    EXPECT_EQ(toasts.count(), 0);

    // Forget the subtitle chooser, so that a value found here later could only come from the audio
    // call.
    host.shown.reset();
    repository.setAutioTrack(host, p, [](const MediaTrack&) {});
    EXPECT_FALSE(host.shown);
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.first().first().toString(), "No Audio Track exists");

    Player idle; // nothing loaded: only the pseudo-tracks
    repository.setSubtitle(host, idle, [](const MediaTrack&) {});
    EXPECT_FALSE(host.shown);
    ASSERT_EQ(toasts.count(), 2);
    EXPECT_EQ(toasts.last().first().toString(), "No Subtitles exists");
}

} // namespace
