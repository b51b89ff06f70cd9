// The video view drawing real frames through mpv's render API under X (Xvfb), its letterbox,
// and the hand-over of the picture between two views of one player.

#include "player/player.h"
#include "player/view/screen_awake.h"
#include "player/view/video_view.h"
#include "unit/player_test_media.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::waitFor;

namespace {

// Number of distinct colours in a rectangle of the picture (sampled every 2 pixels).
int colourCount(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    // QRect's bottom() and right() are the last pixels inside, hence the <=. QRect(180, 20, 280,
    // 200) is read at x 180 to 458 and y 20 to 218, which makes 140 x 100 samples.
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours.size();
}

// True when no sampled pixel has a grey value above 8, which leaves room for near-black video
// levels. The window's red has a grey value of 87, so a spot the view left unpainted fails the
// check.
bool allBlack(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            if (qGray(image.pixel(x, y)) > 8)
                return false;
    return true;
}

const char* windowQml = R"(
import QtQuick
import Lumora
Window {
    width: 640; height: 240; visible: true
    color: "red"
    property alias player: mp
    property alias normal: normal
    property alias fullLoader: full
    MediaPlayer { id: mp }
    VideoView { id: normal; anchors.fill: parent; player: mp }
    // Over the picture: drawn after it.
    Rectangle { x: 300; y: 100; width: 20; height: 20; color: "lime" }
    // Stands in for the full-screen page: a second view of the same player on top.
    Loader {
        id: full
        anchors.fill: parent
        active: false
        sourceComponent: VideoView { player: mp }
    }
}
)";

class VideoViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Player::setLocalFilesAllowed(true); // the media is generated on disk
        dir_ = new QTemporaryDir;
        QString error;
        movie_ = lumora::test::makeMovie(QDir(dir_->path()), 30, &error);
        ASSERT_FALSE(movie_.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite() { delete dir_; }

    // Builds a new engine, window and player for each test, while the movie is shared by the
    // suite. A QML error makes create() return null, and the assertion on window_ then prints the
    // component's error text.
    void SetUp() override {
        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine_.get());
        component.setData(windowQml, QUrl());
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window_) << component.errorString().toStdString();
        ASSERT_EQ(window_->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        player_ = window_->property("player").value<Player*>();
        normal_ = window_->property("normal").value<VideoView*>();
        ASSERT_TRUE(player_ && normal_);
        ASSERT_FALSE(player_->isHeadless());
    }
    void TearDown() override {
        // The window and the objects in it were created by the engine, so they have to go before
        // it. player_ and normal_ point into that window and are dangling from here on.
        window_.reset();
        engine_.reset();
    }

    // Null while the loader is inactive, because it has no item then. Call it again after
    // setFullShown(true) rather than keeping an earlier result.
    VideoView* fullView() {
        auto* loader = window_->property("fullLoader").value<QQuickItem*>();
        return loader ? loader->property("item").value<VideoView*>() : nullptr;
    }
    // A Loader is synchronous unless told otherwise, so the second view exists as soon as this
    // returns with true. Passing false releases that view.
    void setFullShown(bool shown) {
        window_->property("fullLoader").value<QObject*>()->setProperty("active", shown);
    }
    // Waits until the view has drawn a few more frames, then grabs the window.
    QImage grabAfterFrames(VideoView* view, int more = 5) {
        // The target counts from the frames drawn so far, so frames from before the call don't
        // satisfy it. A timeout is recorded with EXPECT, since ASSERT can't be used in a function
        // that returns a value, and the window is grabbed all the same.
        const int target = view->framesDrawn() + more;
        EXPECT_TRUE(waitFor([&] { return view->framesDrawn() >= target; }))
            << "frames " << view->framesDrawn();
        return window_->grabWindow();
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString movie_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    Player* player_ = nullptr;
    VideoView* normal_ = nullptr;
};

TEST_F(VideoViewTest, DrawsFramesLetterboxedOnBlack) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    player_->openUrl(movie_);
    ASSERT_TRUE(waitFor([&] { return player_->isPlaying() && player_->state().position > 300ms; }))
        << player_->errorText().toStdString();
    EXPECT_TRUE(normal_->isActive());
    const QImage shot = grabAfterFrames(normal_);
    shot.save(QStringLiteral(LUMORA_BINARY_DIR "/video_view_letterbox.png"));
    // A 4:3 picture in a 640 x 240 view: 320 wide in the middle, black bars of 160 each side.
    EXPECT_GT(colourCount(shot, QRect(180, 20, 280, 200)), 20);
    EXPECT_TRUE(allBlack(shot, QRect(0, 0, 150, 240)));
    EXPECT_TRUE(allBlack(shot, QRect(490, 0, 150, 240)));
    // The whole window's picture is drawn straight into it, under what lies above it.
    EXPECT_GT(normal_->framesDrawnDirect(), 0);
    EXPECT_EQ(shot.pixel(310, 110) & 0xFFFFFF, 0x00FF00u);
    // Playing keeps the screen awake; pausing lets it sleep.
    EXPECT_EQ(ScreenAwake::holders(), 1);
    player_->pause();
    ASSERT_TRUE(waitFor([&] { return !player_->isPlaying(); }));
    EXPECT_EQ(ScreenAwake::holders(), 0);
}

TEST_F(VideoViewTest, SecondViewTakesOverWithoutRestartAndHandsBack) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Both spies exist before the movie opens, so an end or an error at any point from the opening
    // to the last check is counted.
    QSignalSpy ends(player_, &Player::endOfFile);
    QSignalSpy errors(player_, &Player::errorOccurred);
    player_->openUrl(movie_);
    ASSERT_TRUE(waitFor([&] { return player_->state().position > 1s; }));
    grabAfterFrames(normal_);

    // Position must never jump back: a restarted stream would begin again at 0.
    auto lowest = player_->state().position;
    QObject::connect(player_, &Player::positionChanged,
                     [&](qint64 us) { lowest = std::min(lowest, std::chrono::microseconds{us}); });
    // A fixed copy to compare with at the end. lowest can only fall, so even a short jump back
    // that playback has since made up for leaves it below this value.
    const auto before = lowest;

    setFullShown(true);
    VideoView* full = fullView();
    ASSERT_TRUE(full);
    ASSERT_TRUE(waitFor([&] { return full->isActive(); }));
    EXPECT_FALSE(normal_->isActive());
    // Taken once the new view is active. The later check allows one frame more, for a draw that
    // was already under way at the hand-over.
    const int normalFrames = normal_->framesDrawn();
    // The very first frames of the new view already show the picture.
    const QImage first = grabAfterFrames(full, 1);
    EXPECT_GT(colourCount(first, QRect(180, 20, 280, 200)), 20);
    const QImage later = grabAfterFrames(full, 10);
    later.save(QStringLiteral(LUMORA_BINARY_DIR "/video_view_handover.png"));
    EXPECT_GT(colourCount(later, QRect(180, 20, 280, 200)), 20);
    EXPECT_LE(normal_->framesDrawn(), normalFrames + 1); // the hidden view stops drawing

    setFullShown(false);
    // Nothing is called on the first view here: removing the second one has to be enough for it to
    // become active again.
    ASSERT_TRUE(waitFor([&] { return normal_->isActive(); }));
    const QImage back = grabAfterFrames(normal_, 10);
    EXPECT_GT(colourCount(back, QRect(180, 20, 280, 200)), 20);

    EXPECT_GE(lowest, before);
    EXPECT_GT(player_->state().position, before);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(ends.count(), 0);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(VideoViewTest, DisposingThePlayerLeavesBlackAndFreesEverything) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    player_->openUrl(movie_);
    ASSERT_TRUE(waitFor([&] { return player_->state().position > 300ms; }));
    grabAfterFrames(normal_);
    player_->dispose();
    EXPECT_FALSE(normal_->isActive());
    EXPECT_EQ(ScreenAwake::holders(), 0);
    QTest::qWait(300);
    const QImage shot = window_->grabWindow();
    // Black all round the square that lies over the view.
    EXPECT_TRUE(allBlack(shot, QRect(0, 0, 290, 240)));
    EXPECT_TRUE(allBlack(shot, QRect(330, 0, 310, 240)));
}

TEST_F(VideoViewTest, OpenBeforeFirstFrameIsHeldUntilTheRenderContextExists) {
    // Opening at once, before the window was ever drawn: the load waits for the render context
    // instead of failing.
    player_->openUrl(movie_);
    EXPECT_TRUE(player_->isLoadHeld());
    ASSERT_TRUE(waitFor([&] { return player_->isPlaying(); }))
        << player_->errorText().toStdString();
    EXPECT_FALSE(player_->isLoadHeld());
    EXPECT_GT(colourCount(grabAfterFrames(normal_), QRect(180, 20, 280, 200)), 20);
}

// A view smaller than its window (the live preview): the picture in its own rectangle, upright,
// with what lies beside it kept and what lies over it drawn on top.
TEST(VideoViewInPlace, PictureDrawnInItsRectangleUnderWhatCoversIt) {
    Player::setLocalFilesAllowed(true);
    QTemporaryDir dir;
    QString error;
    const QString movie = lumora::test::makeMovie(QDir(dir.path()), 30, &error);
    ASSERT_FALSE(movie.isEmpty()) << error.toStdString();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Lumora
Window {
    width: 640; height: 360; visible: true
    color: "red"
    property alias player: mp
    property alias view: view
    MediaPlayer { id: mp }
    VideoView { id: view; x: 160; y: 60; width: 320; height: 240; player: mp }
    Rectangle { x: 160; y: 60; width: 40; height: 40; color: "lime" }
}
)",
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* player = window->property("player").value<Player*>();
    auto* view = window->property("view").value<VideoView*>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    player->openUrl(movie);
    ASSERT_TRUE(waitFor([&] { return player->isPlaying() && player->state().position > 300ms; }))
        << player->errorText().toStdString();
    const int target = view->framesDrawn() + 5;
    ASSERT_TRUE(waitFor([&] { return view->framesDrawn() >= target; }));
    const QImage shot = window->grabWindow();
    shot.save(QStringLiteral(LUMORA_BINARY_DIR "/video_view_in_place.png"));

    EXPECT_EQ(view->framesDrawnDirect(), 0);
    EXPECT_GT(colourCount(shot, QRect(210, 110, 260, 180)), 20);
    // Around the view the window is untouched; the square over it is drawn after the picture.
    for (const QRect& beside : {QRect(0, 0, 150, 360), QRect(490, 0, 150, 360),
                                QRect(160, 0, 320, 50), QRect(160, 310, 320, 50)}) {
        for (int y = beside.top(); y <= beside.bottom(); y += 7)
            for (int x = beside.left(); x <= beside.right(); x += 7)
                ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFF, 0xFF0000u) << x << "," << y;
    }
    EXPECT_EQ(shot.pixel(170, 70) & 0xFFFFFF, 0x00FF00u);
    // Upright: the pattern's colour bars at the top, its rainbow strip near the bottom.
    // A row through the bars holds some 20-40 colours (sampled every other pixel), one through
    // the strip about 160.
    EXPECT_LT(colourCount(shot, QRect(160, 60 + 60, 320, 1)), 60);
    EXPECT_GT(colourCount(shot, QRect(160, 60 + 195, 320, 1)), 100);
}

} // namespace
