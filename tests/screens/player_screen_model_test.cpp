// The movie and episode player screen's rules: resume question, saving the watched fraction and
// stepping, on real state holders and a headless player playing the stand-in server's media.

#include "player_screen_fixture.h"
#include "start_model.h"
#include "unit/player_test_media.h"
#include "views/contents/player_screen_model.h"

#include <QSignalSpy>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::waitFor;
namespace keys = lumora::storage_keys;

namespace {

// The id of the movie or episode the screen plays.
QString playingId(const PlayerScreenModel& m) {
    return m.episodRef().valid() ? m.episodRef().episodId() : m.contentRef().contentId();
}

class PlayerScreenModelTest : public lumora::test::PlayerScreenFixture {
protected:
    // The screen with its own headless player.
    std::unique_ptr<PlayerScreenModel> screen() {
        return std::make_unique<PlayerScreenModel>(new Player(Player::Options{.headless = true}));
    }
    // Pauses the screen's player at a whole second.
    static bool pauseAt(PlayerScreenModel& m, std::chrono::seconds at) {
        Player& p = *m.player();
        // A target time means nothing until the media is open, so the duration must be known and
        // buffering over before the seek. A timeout returns false, which the callers turn into a
        // failed assertion.
        if (!waitFor([&] { return p.durationSeconds() > 0 && !p.isBuffering(); }, 15000))
            return false;
        // Paused before seeking, so the position can't run on from the target while the test goes
        // on to save it.
        p.pause();
        p.seek(at);
        // A seek may land slightly late, so up to half a second past the target is accepted: 30s
        // passes from 30.0 to just under 30.5, still the same whole second.
        return waitFor([&] {
            return !p.isBuffering() && p.state().position >= at && p.state().position < at + 500ms;
        });
    }
};

TEST(PlayerScreenRules, SaveThresholdsAndResumeTarget) {
    struct Case {
        qint64 position, duration;
        std::optional<double> saved;
    };
    const Case cases[] = {
        {2, 100, std::nullopt},                          // 2 %: too little
        {5, 100, std::nullopt},                          // 0.05 itself is not above 0.05
        {6, 100, 0.06},                                  //
        {989, 1000, 0.989},                              // 98.9 %: saved (stored as 0.99)
        {99, 100, std::nullopt},                         // 99 %: watched to the end
        {100, 100, std::nullopt}, {10, 0, std::nullopt}, // duration unknown
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerScreenModel::savableFraction(c.position, c.duration), c.saved)
            << c.position << "/" << c.duration;
    EXPECT_EQ(PlayerScreenModel::resumeTarget(6000, 0.5), 3000); // 1:40:00 at 0.5 -> 0:50:00
    // The target is cut to a whole second, not rounded: 90 * 0.3333 is 29.997 and gives 29.
    EXPECT_EQ(PlayerScreenModel::resumeTarget(90, 0.3333), 29);
    EXPECT_EQ(PlayerScreenModel::resumeTarget(0, 0.5), 0);
}

TEST_F(PlayerScreenModelTest, ResumeQuestionComesBeforePlaybackAndSeeksToTheFixedTarget) {
    loadCatalogue("2001-0.50,");
    ASSERT_EQ(movie("2001")->progress, 0.5);
    auto m = screen();
    QSignalSpy questions(m.get(), &PlayerScreenModel::resumeQuestionRequested);
    m->setMovie(movie("2001"));
    ASSERT_TRUE(startModel(*m));
    EXPECT_EQ(m->playUrl(), server_->baseUrl() + "/movie/demo/demo/2001.mkv");
    EXPECT_EQ(m->title(), "The Signal");
    ASSERT_TRUE(waitFor([&] { return questions.count() == 1; }, 15000));
    EXPECT_EQ(questions.first().first().toLongLong(), 45); // 90 s at 0.5
    // The film waits at its first picture while the question is open.
    QTest::qWait(1500);
    EXPECT_FALSE(m->player()->isPlaying());
    EXPECT_LT(m->player()->state().position, 500ms);
    m->acceptResume();
    m->resumeQuestionClosed(); // the dialog closes after its YES
    ASSERT_TRUE(waitFor([&] { return m->player()->state().position >= 46s; }));
    EXPECT_LT(m->player()->state().position, 49s);
    EXPECT_TRUE(m->player()->isPlaying());
    QTest::qWait(500);
    EXPECT_EQ(questions.count(), 1); // once per item
}

TEST_F(PlayerScreenModelTest, ResumeQuestionClosedWithoutYesPlaysFromTheStart) {
    loadCatalogue("2001-0.50,");
    auto m = screen();
    QSignalSpy questions(m.get(), &PlayerScreenModel::resumeQuestionRequested);
    m->setMovie(movie("2001"));
    ASSERT_TRUE(startModel(*m));
    ASSERT_TRUE(waitFor([&] { return questions.count() == 1; }, 15000));
    m->resumeQuestionClosed();
    ASSERT_TRUE(waitFor([&] { return m->player()->state().position >= 1s; }));
    EXPECT_LT(m->player()->state().position, 5s);
    EXPECT_FALSE(m->awaitingResumeAnswer());
}

// A film or episode its M3U playlist marks as DRM-protected is not opened (its address plays
// here, so an opening would show): the screen says why at once, resume question or not.
TEST_F(PlayerScreenModelTest, ProtectedFilmsAndEpisodesSayWhyInsteadOfOpening) {
    AppGlobals::instance().isM3u = true;
    const QString address = server_->baseUrl() + "/m3u/movies/2003.mp4";
    for (const bool episode : {false, true}) {
        SCOPED_TRACE(episode ? "episode" : "film");
        auto m = screen();
        QSignalSpy questions(m.get(), &PlayerScreenModel::resumeQuestionRequested);
        if (episode) {
            auto e = std::make_shared<EpisodModel>();
            e->id = "15";
            e->seriesId = "DemoShow";
            e->m3uUrl = address;
            e->progress = 0.5;
            e->drmProtected = true;
            m->setEpisod(e);
        } else {
            auto film = std::make_shared<ContentModel>();
            film->id = "14";
            film->m3uUrl = address;
            film->drmProtected = true;
            m->setMovie(film);
        }
        ASSERT_TRUE(startModel(*m));
        EXPECT_EQ(m->playUrl(), address);
        EXPECT_EQ(m->player()->errorText(), "This video is protected and cannot be played");
        QTest::qWait(1000);
        EXPECT_FALSE(m->player()->isPlaying());
        EXPECT_EQ(m->player()->durationSeconds(), 0.0);
        EXPECT_EQ(questions.count(), 0);
        EXPECT_FALSE(m->awaitingResumeAnswer());
    }
    AppGlobals::instance().isM3u = false;
}

TEST_F(PlayerScreenModelTest, EveryFlushOfTheStoreWritesThePlaceReachedFirst) {
    // The exit paths (window closed, termination signals, the exit question) all flush the
    // store; the film's place must be in it although the player was never left.
    loadCatalogue();
    auto m = screen();
    m->setMovie(movie("2001"));
    ASSERT_TRUE(startModel(*m));
    ASSERT_TRUE(pauseAt(*m, 30s));
    EXPECT_FALSE(stored(keys::continueWatchMovies).contains("2001-"));
    storage.flush();
    EXPECT_TRUE(stored(keys::continueWatchMovies).startsWith("2001-0.33"))
        << stored(keys::continueWatchMovies).toStdString();
    // A closed screen writes nothing any more.
    m.reset();
    storage.saveStringData(keys::continueWatchMovies, "");
    storage.flush();
    EXPECT_EQ(stored(keys::continueWatchMovies), "");
}

TEST_F(PlayerScreenModelTest, NoQuestionWithoutProgressButAfterSteppingToOneWithProgress) {
    loadCatalogue("2003-0.30,");
    auto m = screen();
    QSignalSpy questions(m.get(), &PlayerScreenModel::resumeQuestionRequested);
    m->setMovie(movie("2001"));
    ASSERT_TRUE(startModel(*m));
    ASSERT_TRUE(waitFor([&] { return m->player()->state().position >= 2500ms; }, 15000));
    EXPECT_EQ(questions.count(), 0);

    m->skip(true);
    EXPECT_EQ(playingId(*m), "2003");
    EXPECT_EQ(m->progress(), 0.3);
    EXPECT_TRUE(m->playUrl().endsWith("/movie/demo/demo/2003.mp4"));
    ASSERT_TRUE(waitFor([&] { return questions.count() == 1; }, 15000));
    EXPECT_EQ(questions.first().first().toLongLong(), 18); // 60 s at 0.3
}

TEST_F(PlayerScreenModelTest, BackSavesOnlyBetweenTheThresholdsAndKeepsOlderEntries) {
    loadCatalogue();
    auto m = screen();
    QSignalSpy closes(m.get(), &PlayerScreenModel::closeRequested);
    m->setMovie(movie("2001"));
    ASSERT_TRUE(startModel(*m));

    ASSERT_TRUE(pauseAt(*m, 30s));
    m->back();
    EXPECT_EQ(closes.count(), 1);
    ASSERT_TRUE(waitFor([&] { return stored(keys::continueWatchMovies).startsWith("2001-0.33"); }))
        << stored(keys::continueWatchMovies).toStdString();

    // 1 s of 90: nothing written, the 0.33 stays.
    ASSERT_TRUE(pauseAt(*m, 1s));
    m->back();
    QTest::qWait(300);
    EXPECT_TRUE(stored(keys::continueWatchMovies).startsWith("2001-0.33"));

    // 89 s of 90 is 98.9 %: saved with two decimals.
    ASSERT_TRUE(pauseAt(*m, 89s));
    m->back();
    ASSERT_TRUE(waitFor([&] { return stored(keys::continueWatchMovies).startsWith("2001-0.99"); }))
        << stored(keys::continueWatchMovies).toStdString();
    EXPECT_EQ(stored(keys::continueWatchMovies).count("2001-"), 1);
}

TEST_F(PlayerScreenModelTest, SteppingStaysInTheCategoryAndStopsAtItsEnds) {
    loadCatalogue();
    auto m = screen();
    m->setMovie(movie("2010")); // last of category 11: 2001, 2003, 2010
    ASSERT_TRUE(startModel(*m));
    ASSERT_TRUE(pauseAt(*m, 20s));
    m->skip(true);
    EXPECT_EQ(playingId(*m), "2010");
    // The fraction of the movie left (or not) is saved even so.
    ASSERT_TRUE(waitFor([&] { return stored(keys::continueWatchMovies).startsWith("2010-"); }));

    m->skip(false);
    EXPECT_EQ(playingId(*m), "2003");
    EXPECT_TRUE(waitFor([&] { return stored(keys::watchedMovies).startsWith("2003,"); }))
        << stored(keys::watchedMovies).toStdString();
    m->skip(false);
    EXPECT_EQ(playingId(*m), "2001");
    m->skip(false); // first of the category
    EXPECT_EQ(playingId(*m), "2001");
    EXPECT_TRUE(m->playUrl().endsWith("/2001.mkv"));
    ASSERT_TRUE(waitFor([&] { return m->player()->isPlaying(); }, 15000));
    EXPECT_EQ(m->player()->state().playlist, QStringList{m->playUrl()});
}

// Stepping asks for the PIN where opening the card from the grid would: an adult title in an
// ordinary category asks (and a refused PIN keeps the movie playing); in an adult category,
// unlocked to reach the movie playing, the others play without asking again.
TEST_F(PlayerScreenModelTest, SteppingToAnAdultTitleAsksForThePinAsTheGridWould) {
    loadCatalogue({}, R"([
        {"stream_id":2002,"name":"Harbour of Glass","category_id":"12","container_extension":"mkv"},
        {"stream_id":2004,"name":"XXX Night","category_id":"12","container_extension":"mkv"},
        {"stream_id":2008,"name":"Velvet Hours","category_id":"15","container_extension":"mp4"},
        {"stream_id":2009,"name":"Velvet Nights","category_id":"15","container_extension":"mkv"}])",
                  R"([{"category_id":"12","category_name":"Drama"},
                      {"category_id":"15","category_name":"Adult Movies"}])");
    QSignalSpy locks(&util, &UtilRepository::lockRequested);
    auto m = screen();
    m->setMovie(movie("2002"));
    ASSERT_TRUE(startModel(*m));

    m->skip(true);
    ASSERT_EQ(locks.count(), 1);
    EXPECT_EQ(playingId(*m), "2002"); // until the PIN is given
    util.resolveRequest(locks.at(0).at(0).toInt(), false);
    EXPECT_EQ(playingId(*m), "2002");
    EXPECT_TRUE(m->playUrl().endsWith("/2002.mkv"));

    m->skip(true);
    ASSERT_EQ(locks.count(), 2);
    util.resolveRequest(locks.at(1).at(0).toInt(), true);
    EXPECT_EQ(playingId(*m), "2004");
    EXPECT_TRUE(m->playUrl().endsWith("/2004.mkv"));
    EXPECT_TRUE(waitFor([&] { return stored(keys::watchedMovies).startsWith("2004,"); }));
    m->skip(false); // the ordinary one
    EXPECT_EQ(locks.count(), 2);
    EXPECT_EQ(playingId(*m), "2002");

    auto adult = screen();
    adult->setMovie(movie("2008"));
    ASSERT_TRUE(startModel(*adult));
    adult->skip(true);
    EXPECT_EQ(locks.count(), 2);
    EXPECT_EQ(playingId(*adult), "2009");
}

TEST_F(PlayerScreenModelTest, EpisodesStepWithinTheSelectedSeasonAndFromTheList) {
    loadCatalogue();
    loadSeries();
    auto m = screen();
    QSignalSpy episodes(m.get(), &PlayerScreenModel::episodesChanged);
    m->setEpisod(episod("301103")); // last episode of season 1
    ASSERT_TRUE(startModel(*m));
    EXPECT_EQ(m->watchKey(), "301-301103");
    EXPECT_TRUE(m->playUrl().endsWith("/series/demo/demo/301103.mkv"));
    const QVariantList list = m->episodes();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toMap()["id"], "301101");

    ASSERT_TRUE(pauseAt(*m, 10s));
    m->skip(true); // no next in the season
    EXPECT_EQ(playingId(*m), "301103");
    // The resume key of an episode is "series:episode".
    ASSERT_TRUE(waitFor([&] {
        return stored(keys::continueWatchEpisods).startsWith("301:301103-0.25");
    })) << stored(keys::continueWatchEpisods).toStdString();

    m->skip(true, 0); // chosen in the episode list
    EXPECT_EQ(playingId(*m), "301101");
    ASSERT_TRUE(waitFor([&] { return episodsBloc.selectedEpisodIndex() == 0; }));
    EXPECT_EQ(m->selectedEpisodIndex(), 0);
    EXPECT_TRUE(waitFor([&] { return stored(keys::watchedEpisods).startsWith("301-301101,"); }))
        << stored(keys::watchedEpisods).toStdString();
    m->skip(true);
    EXPECT_EQ(playingId(*m), "301102");
    EXPECT_GT(episodes.count(), 0);
}

} // namespace
