// The player screen in a real window under X: real video frames from the stand-in server, the
// controls on pointer movement and their 7-second hide, full screen and back without a restart,
// and the stop question. Screenshots land in the build directory.

#include "player/player.h"
#include "player/view/video_view.h"
#include "repositories/catalogue_cache.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "screens/graph_services.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "support/app_graph.h"
#include "support/media_server_suite.h"
#include "unit/player_test_media.h"
#include "views/common/player_control_bar_model.h"
#include "views/contents/player_screen_model.h"
#include "views/my_app.h"
#include "views/screen/screen_services.h"

#include <QJsonDocument>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::AppGraph;
using lumora::test::DevServerProcess;
using lumora::test::MediaServerSuite;
using lumora::test::servicesOf;
using lumora::test::waitFor;
namespace keys = lumora::storage_keys;

namespace {

// Counts distinct RGB values on a grid of every third pixel in both directions, with alpha masked
// off. QRect's bottom() and right() are the last row and column inside it, so the loops include
// them: a 1080 x 520 area gives 360 x 174 samples. The area must lie within the image. A uniform
// picture gives 1, which is why callers ask for more than 50.
int colourCount(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours.size();
}

// The stack starts with an empty Item, so depth 1 means that no screen is open. The navigator only
// emits requests: the Connections turn them into push and pop, and each depth change is reported
// back to it. The page pushed by openLive() bypasses the navigator's request and is returned to
// the caller.
const char* rootQml = R"(
import QtQuick
import QtQuick.Controls
import Lumora
ApplicationWindow {
    width: 1280; height: 720; visible: true; color: "black"
    function openLive(url) { return stack.push(live, { url: url }) }
    // A live preview as the channels screen shows one: a small picture with the channel bar.
    Component {
        id: live
        Item {
            property string url
            property alias player: mp
            MediaPlayer { id: mp }
            PlayerVideo {
                objectName: "preview"
                x: 40; y: 40; width: 480; height: 270
                player: mp
                controls: Component {
                    PlayerControlBar { player: mp; contentType: ContentsType.Channel; watchKey: "101" }
                }
            }
            Component.onCompleted: mp.openUrl(url)
        }
    }
    property alias stack: stack
    StackView {
        id: stack; anchors.fill: parent; focus: true; initialItem: Item {}
        onDepthChanged: MyApp.navigator.screenShown(depth)
    }
    Connections {
        target: MyApp.navigator
        function onPushRequested(screen, properties) { stack.push(screen, properties) }
        function onPopRequested() { stack.pop() }
    }
    DialogHost { z: 100 }
}
)";

// Wraps an object in a shared_ptr whose deleter does nothing, so the registry can hold it while
// the fixture keeps ownership. The object must outlive every copy of the pointer, so TearDown
// resets the registry before the fixture's members go.
template <class T> std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(&object, [](T*) {});
}

// Each test gets a fresh object graph, a seeded catalogue and a visible window. Tests open screens
// through the navigator or the root QML's openLive(), then act with synthetic pointer and key
// events.
class PlayerScreenTest : public MediaServerSuite {
protected:
    void SetUp() override {
        MediaServerSuite::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it has to be
        // checked here before server_ is used.
        if (HasFatalFailure())
            return;
        // The storage has to be open before the catalogue is written to it below.
        storage.openDataStorageNow("pl");
        AppGlobals& g = AppGlobals::instance();
        // Host and login become part of the stream addresses: the episode test expects a path with
        // /demo/demo/ in it.
        g.xtreamHost = server_->baseUrl();
        g.xtreamUser = "demo";
        g.xtreamPassword = "demo";
        g.isM3u = false;
        auto& registry = ServiceRegistry::instance();
        // The registry is one instance for the whole process, so entries from an earlier test are
        // dropped before this fixture's repositories go in.
        registry.reset();
        registry.registerSingleton<UtilRepository>(unowned(util));
        registry.registerSingleton<PlayerRepository>(unowned(repository));

        // The catalogue is written to storage before loadContents() is called. It has one category
        // with two movies; series and channels are empty JSON arrays.
        storage.saveStringData(keys::savedContentUpdateDate,
                               CatalogueCache::dateText(QDateTime::currentDateTime()));
        storage.saveStringData(keys::savedMovieCategories,
                               R"([{"category_id":"11","category_name":"Action"}])");
        for (const QString& k : {keys::savedSeriesCategories, keys::savedChannelCategories,
                                 keys::savedSeries, keys::savedChannels})
            storage.saveStringData(k, "[]");
        storage.saveStringData(keys::savedMovies, R"([
            {"stream_id":2001,"name":"The Signal","category_id":"11","container_extension":"mkv"},
            {"stream_id":2003,"name":"Northern Lights Express","category_id":"11","container_extension":"mp4"}])");
        contentBloc.loadContents();
        // Loading finishes through the event loop, so the wait keeps it running. The tests look
        // their records up in this state and would find none before LOADED.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return contentBloc.state().status == ContentProcessStatus::LOADED; }, 5000));

        engine.addImportPath("qrc:/");
        QQmlComponent component(&engine);
        component.setData(rootQml, QUrl());
        // The cast gives null both when the QML fails to load and when its root is not a window;
        // in the first case errorString() tells why.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        // Grabbing pictures and sending pointer events need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // The window goes first, while the engine and the services its items use still exist. The
        // registry follows because its pointers do not own the repositories.
        window.reset();
        ServiceRegistry::instance().reset();
    }

    // The record of the state with this id.
    template <class List> static auto recordOf(const List& records, const QString& id) {
        // A linear search for the first match. With no match the result is a default-constructed
        // element, so a wrong id shows up later, when the record is used.
        for (const auto& record : records)
            if (record->id == id)
                return record;
        return typename List::value_type();
    }
    // The screen the navigator opened, once its push transition has run (the stack takes no
    // input while it runs).
    QQuickItem* shownAfter(bool opened) {
        // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function
        // that returns a value. After a failure the code goes on, so callers check the returned
        // item themselves.
        EXPECT_TRUE(opened);
        auto* stack = window->property("stack").value<QQuickItem*>();
        EXPECT_TRUE(waitFor([&] { return !stack->property("busy").toBool(); }));
        return stack->property("currentItem").value<QQuickItem*>();
    }
    // Searches all levels below the given object by objectName and gives null when nothing
    // matches. The starting object matters: the normal bar and the full-screen bar use the same
    // names, so a search has to start from the right bar.
    QQuickItem* find(QObject* under, const char* name) {
        return under->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    // Clicks an item in the middle.
    void click(QQuickItem* item) {
        // The item's centre is mapped to scene coordinates, which are the window's. The item has
        // to be visible and laid out already; the move comes before the press so that hover
        // handling sees the pointer arrive.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseMove(window.get(), centre.toPoint());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    QString shot(const char* name) {
        // The name is filled into a fixed pattern, so a later run overwrites the picture. The
        // result of the save is not checked: screenshots are for looking at and do not decide a
        // test.
        const QString path = QStringLiteral(LUMORA_BINARY_DIR "/player_screen_%1.png").arg(name);
        window->grabWindow().save(path);
        return path;
    }

    // Members are built in this order and destroyed in reverse. The graph comes first because the
    // references below bind to its parts and the services are made from it; the window comes after
    // the engine so that it is destroyed before it.
    AppGraph graph;
    StorageRepository& storage = graph.storage;
    UtilRepository& util = graph.util;
    PlayerRepository& repository = graph.player;
    ContentRepository& content = graph.content;
    ContentBloc& contentBloc = graph.contentBloc;
    EpisodsBloc& episodsBloc = graph.episodsBloc;
    ScopedScreenServices services{servicesOf(graph)};
    MyApp app;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// A single playback runs through all the steps, so each relies on the state the one before left:
// controls hidden, then full screen entered and left, then the stop question that closes the
// screen.
TEST_F(PlayerScreenTest, PlaysControlsFullScreenAndStop) {
    QQuickItem* screen = shownAfter(
        app.navigator()->playMovie(ContentRef(recordOf(contentBloc.state().movies, "2001"))));
    ASSERT_TRUE(screen);
    auto* model = screen->property("screenModel").value<PlayerScreenModel*>();
    ASSERT_TRUE(model);
    Player* player = model->player();
    // Attached before playback is awaited, so an end of file at any later step, the full-screen
    // switch included, is counted.
    QSignalSpy ends(player, &Player::endOfFile);
    // The 20 seconds cover opening the stream as well as playing the first two seconds of it.
    ASSERT_TRUE(waitFor([&] { return player->state().position >= 2s; }, 20000))
        << player->errorText().toStdString();
    auto* view = screen->findChild<VideoView*>();
    ASSERT_TRUE(view);
    // The position can advance without a picture, so drawn frames are awaited separately before
    // the window is grabbed.
    ASSERT_TRUE(waitFor([&] { return view->framesDrawn() > 20; }));

    // Real frames: the 16:9 picture fills the 1280 x 720 window and is not uniform.
    const QImage frame = window->grabWindow();
    // The area leaves 100 pixels free on each side, so it ends at x 1179 and y 619. A plain black
    // window would count 1 colour.
    EXPECT_GT(colourCount(frame, QRect(100, 100, 1080, 520)), 50);
    shot("playing");

    auto* video = screen->property("video").value<QQuickItem*>();
    ASSERT_TRUE(video);
    QQuickItem* bar = video->property("controlsItem").value<QQuickItem*>();
    ASSERT_TRUE(bar);
    QQuickItem* topBar = find(bar, "topBar");
    QQuickItem* bottomPanel = find(bar, "bottomPanel");
    ASSERT_TRUE(topBar && bottomPanel);
    // The pointer may have been over the window from the start: let the controls go first.
    QTest::mouseMove(window.get(), QPoint(640, 360));
    // The limit is 9 seconds because the hide itself takes 7 after the last movement.
    ASSERT_TRUE(waitFor([&] { return !topBar->isVisible(); }, 9000));

    // Pointer movement shows the controls; 7 seconds later they are gone.
    QTest::mouseMove(window.get(), QPoint(600, 300));
    QTest::mouseMove(window.get(), QPoint(640, 360));
    ASSERT_TRUE(waitFor([&] { return topBar->isVisible() && bottomPanel->isVisible(); }, 2000));
    // The clock starts once the controls are seen, a little after the movement that restarted
    // their countdown. The lower bound of 6500 ms allows for that delay, and the 300 ms wait below
    // is part of the measured time.
    QElapsedTimer shown;
    shown.start();
    QTest::qWait(300);
    shot("controls");
    ASSERT_TRUE(waitFor([&] { return !topBar->isVisible(); }, 9000));
    EXPECT_GE(shown.elapsed(), 6500);
    EXPECT_FALSE(bottomPanel->isVisible());

    // Full screen: a page over the window with its own bar; the stream goes on.
    const auto before = player->state().position;
    QTest::mouseMove(window.get(), QPoint(500, 300));
    ASSERT_TRUE(waitFor([&] { return bottomPanel->isVisible(); }, 2000));
    click(find(bar, "fullScreenButton"));
    QQuickItem* page = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The page lies over the whole window, so it is searched from the window's content item
        // and not from the screen. It appears some time after the click, hence the new search on
        // each poll.
        page = window->contentItem()->findChild<QQuickItem*>("fullScreenPage");
        return page != nullptr;
    }));
    auto* pageView = page->findChild<VideoView*>();
    ASSERT_TRUE(pageView);
    ASSERT_TRUE(waitFor([&] { return pageView->isActive() && pageView->framesDrawn() > 10; }));
    // Both views show the same player, but only one may be active: the page's view takes the
    // picture over and the screen's view gets it back on leaving.
    EXPECT_FALSE(view->isActive());
    EXPECT_GT(colourCount(window->grabWindow(), QRect(100, 100, 1080, 520)), 50);
    QQuickItem* pageBar = page->property("controlsItem").value<QQuickItem*>();
    // From here the page's own bar has to be used; the buttons of the screen's bar lie beneath the
    // page.
    ASSERT_TRUE(pageBar && pageBar != bar);
    QTest::mouseMove(window.get(), QPoint(640, 300));
    QTest::mouseMove(window.get(), QPoint(660, 320));
    ASSERT_TRUE(waitFor([&] { return find(pageBar, "topBar")->isVisible(); }, 2000));
    shot("fullscreen");
    click(find(pageBar, "leaveFullScreen"));
    ASSERT_TRUE(waitFor([&] { return view->isActive(); }));
    ASSERT_TRUE(waitFor([&] { return player->state().position >= before + 1s; }));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends.count(), 0);

    // Escape asks "Stop Playback?"; YES leaves and saves how far we got.
    bar->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QQuickItem* yes = nullptr;
    QTest::qWait(500);
    shot("after_escape");
    ASSERT_TRUE(waitFor([&] {
        // The dialog is created on demand, so the button is looked up again on each poll and may
        // be null at first.
        yes = window->findChild<QQuickItem*>("yesButton");
        return yes && yes->isVisible();
    }));
    QTest::qWait(300);
    shot("stop_question");
    // Set before the click, while the player surely exists. It turns null when the player is
    // destroyed, which a raw pointer could not show.
    QPointer<Player> alive(player);
    click(yes);
    auto* stack = window->property("stack").value<QQuickItem*>();
    // Depth 1 leaves just the empty initial item, so the player screen has been popped.
    ASSERT_TRUE(waitFor([&] { return stack->property("depth").toInt() == 1; }));
    ASSERT_TRUE(waitFor([&] {
        // The entry has to begin with the movie's id, a dash and a number below 1, such as
        // 2001-0.05.
        return storage.getStringData(keys::continueWatchMovies).startsWith("2001-0.");
    })) << storage.getStringData(keys::continueWatchMovies).toStdString();
    // Closing the screen disposed its player.
    EXPECT_TRUE(waitFor([&] { return alive.isNull(); }));
}

// Starts on the third episode, changes to the second through the list, and then opens the subtitle
// chooser on that one. The same screen and model serve throughout.
TEST_F(PlayerScreenTest, EpisodeListAndSubtitleChooser) {
    const auto reply = lumora::test::httpGet(server_->url(
        "/player_api.php?username=demo&password=demo&action=get_series_info&series_id=301"));
    ASSERT_EQ(reply.status, 200);
    episodsBloc.loadEpisods(std::make_shared<ContentModel>(QJsonObject{
                                {"id", "301"}, {"category_id", "21"}, {"title", "Harbour Lights"}}),
                            QJsonDocument::fromJson(reply.body).object());
    ASSERT_TRUE(
        waitFor([&] { return episodsBloc.state().status == EpisodsProcessStatus::LOADED; }));
    // Index 2 counts from 0 and belongs to episode 301103, the one played below. The list is later
    // expected to highlight the same index.
    episodsBloc.selectEpisod(false, 2);
    ASSERT_TRUE(waitFor([&] { return episodsBloc.selectedEpisodIndex() == 2; }));

    QQuickItem* screen = shownAfter(
        app.navigator()->playEpisod(EpisodRef(recordOf(episodsBloc.state().episods, "301103"))));
    ASSERT_TRUE(screen);
    auto* model = screen->property("screenModel").value<PlayerScreenModel*>();
    ASSERT_TRUE(waitFor([&] { return model->player()->isPlaying(); }, 20000));
    auto* video = screen->property("video").value<QQuickItem*>();
    QQuickItem* bar = video->property("controlsItem").value<QQuickItem*>();

    // The episodes button opens the list with the playing episode highlighted.
    QTest::mouseMove(window.get(), QPoint(600, 300));
    QTest::mouseMove(window.get(), QPoint(620, 320));
    QQuickItem* episodesButton = find(bar, "episodesButton");
    ASSERT_TRUE(waitFor([&] { return episodesButton->isVisible(); }, 2000));
    click(episodesButton);
    QQuickItem* list = find(screen, "episodList");
    // Visibility alone is not enough: the keys sent next reach the list only once it has active
    // focus.
    ASSERT_TRUE(waitFor([&] { return list->isVisible() && list->hasActiveFocus(); }));
    EXPECT_EQ(list->property("highlighted").toInt(), 2);
    QTest::qWait(500);
    shot("episodes");

    // Escape closes without a change; Left then Enter plays the episode before.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(model->episodRef().episodId(), "301103");
    // The controls may have hidden while the list was open, so the pointer moves again before the
    // button is clicked.
    QTest::mouseMove(window.get(), QPoint(600, 300));
    QTest::mouseMove(window.get(), QPoint(640, 340));
    ASSERT_TRUE(waitFor([&] { return episodesButton->isVisible(); }, 2000));
    click(episodesButton);
    ASSERT_TRUE(waitFor([&] { return list->isVisible() && list->hasActiveFocus(); }));
    // Left moves just the highlight, from 2 to 1; Return is what makes the model change to episode
    // 301102.
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(list->property("highlighted").toInt(), 1);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(model->episodRef().episodId(), "301102");
    EXPECT_TRUE(model->playUrl().endsWith("/series/demo/demo/301102.mkv"));
    // The new episode has to be opened from its own address, so it gets the same 20 seconds as the
    // first.
    ASSERT_TRUE(waitFor([&] { return model->player()->isPlaying(); }, 20000));

    // The subtitle button opens the chooser: AUTO, OFF, ENG, with AUTO ticked.
    ASSERT_TRUE(waitFor([&] { return model->player()->state().subtitleTracks.size() == 3; }));
    QTest::mouseMove(window.get(), QPoint(600, 300));
    QTest::mouseMove(window.get(), QPoint(640, 340));
    QQuickItem* subtitleButton = find(bar, "subtitleButton");
    ASSERT_TRUE(waitFor([&] { return subtitleButton->isVisible(); }, 2000));
    click(subtitleButton);
    // The host destroys a dialog once it closed.
    QPointer<QQuickItem> ok;
    ASSERT_TRUE(waitFor([&] {
        ok = window->findChild<QQuickItem*>("okButton");
        return ok && ok->isVisible();
    }));
    QTest::qWait(400);
    shot("subtitle_chooser");
    QQuickItem* rows = window->findChild<QQuickItem*>("choiceList");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->property("count").toInt(), 3);
    // OK is pressed without choosing another row, so the track must still be "auto" afterwards.
    click(ok);
    // Either a destroyed or a hidden button counts as closed. The null test comes first because
    // the pointer clears itself when the dialog goes.
    EXPECT_TRUE(waitFor([&] { return !ok || !ok->isVisible(); }));
    EXPECT_EQ(model->player()->state().subtitleTrack.id, "auto");
}

// Plays a channel in the small preview, where the bar stays hidden and a click opens full screen,
// then returns to the preview with the stream still running.
TEST_F(PlayerScreenTest, LivePreviewOpensFullScreenWithChannelInformation) {
    QVariant result;
    // Functions written in QML take and return QVariant when called from C++, so both the address
    // and the result are passed as one. The result is the item that stack.push() created.
    QMetaObject::invokeMethod(window.get(), "openLive", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, server_->url("/live/demo/demo/101.ts").toString()));
    auto* screen = result.value<QQuickItem*>();
    ASSERT_TRUE(screen);
    auto* stack = window->property("stack").value<QQuickItem*>();
    ASSERT_TRUE(waitFor([&] { return !stack->property("busy").toBool(); }));
    auto* player = screen->property("player").value<Player*>();
    ASSERT_TRUE(waitFor([&] { return player->isPlaying(); }, 20000));

    // The guide of the channel: one programme on air now, one after it.
    const QDateTime now = QDateTime::currentDateTime();
    // Builds a programme in the form of the guide's JSON: the title in Base64 and the times as
    // text holding seconds since the epoch.
    auto programme = [](const QDateTime& start, int minutes, const char* title) {
        return std::make_shared<ProgramModel>(QJsonObject{
            {"id", "1"},
            {"title", QString::fromLatin1(QByteArray(title).toBase64())},
            {"start_timestamp", QString::number(start.toSecsSinceEpoch())},
            {"stop_timestamp", QString::number(start.addSecs(minutes * 60).toSecsSinceEpoch())},
            {"description", ""}});
    };
    auto channel = std::make_shared<ChannelModel>(
        QJsonObject{{"stream_id", 101},
                    {"name", "Lumora News"},
                    {"stream_icon", server_->url("/images/logo1.png").toString()}});
    channel->programs = ProgramList{programme(now.addSecs(-900), 30, "Morning News"),
                                    programme(now.addSecs(900), 60, "Weather Hour")};
    QQuickItem* preview = screen->findChild<QQuickItem*>("preview");
    ASSERT_TRUE(preview);
    QQuickItem* bar = preview->property("controlsItem").value<QQuickItem*>();
    // The preview's QML gives its bar no channel, so the test sets it on the bar's model directly.
    bar->property("controlModel").value<PlayerControlBarModel*>()->setChannel(channel);

    // In the preview no controls are drawn, whatever the pointer does.
    QTest::mouseMove(window.get(), QPoint(200, 150));
    QTest::mouseMove(window.get(), QPoint(220, 160));
    QTest::qWait(300);
    EXPECT_FALSE(find(bar, "bottomPanel")->isVisible());
    EXPECT_FALSE(find(bar, "topBar")->isVisible());
    shot("live_preview");
    // Escape belongs to the channels screen: no stop question.
    bar->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::qWait(300);
    auto* yes = window->findChild<QQuickItem*>("yesButton");
    // The button may be missing altogether or exist unseen; both mean that no question was asked.
    EXPECT_TRUE(!yes || !yes->isVisible());

    // A click anywhere on the preview opens full screen, with the full bar.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(300, 200));
    QQuickItem* page = nullptr;
    ASSERT_TRUE(waitFor([&] {
        page = window->contentItem()->findChild<QQuickItem*>("fullScreenPage");
        return page != nullptr;
    }));
    QQuickItem* pageBar = page->property("controlsItem").value<QQuickItem*>();
    // The page has a bar of its own with a separate model, so the channel has to be set again
    // here.
    pageBar->property("controlModel").value<PlayerControlBarModel*>()->setChannel(channel);
    QTest::mouseMove(window.get(), QPoint(640, 300));
    QTest::mouseMove(window.get(), QPoint(660, 320));
    ASSERT_TRUE(waitFor([&] { return find(pageBar, "bottomPanel")->isVisible(); }, 2000));
    QTest::qWait(500);
    shot("live_fullscreen");
    click(find(pageBar, "leaveFullScreen"));
    // Leaving must remove the page from the item tree, not just hide it, so the search is repeated
    // until it finds nothing.
    ASSERT_TRUE(
        waitFor([&] { return !window->contentItem()->findChild<QQuickItem*>("fullScreenPage"); }));
    EXPECT_TRUE(player->isPlaying());
    // The stored list must begin with the channel's id, 101, and a comma.
    EXPECT_TRUE(
        waitFor([&] { return storage.getStringData(keys::watchedChannels).startsWith("101,"); }));
}

} // namespace
