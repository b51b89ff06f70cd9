// Live TV over the real Main.qml in a real window under X, against the stand-in server: from
// Home's Live tile the preview plays; its connection drops and the server refuses for a while:
// "Reconnecting…" shows over the picture and the preview plays again without a key press. The
// same in full screen. Then a channel the server keeps refusing: the screen is closed during the
// backoff and the server hears nothing more. Screenshots land in the build directory.

#include "app/service_setup.h"
#include "player/player.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "support/media_server_suite.h"
#include "unit/player_test_media.h"
#include "views/channels/channels_screen_model.h"
#include "views/my_app.h"
#include "views/pictures/picture_network.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::MediaServerSuite;
using lumora::test::waitFor;

namespace {

QQuickItem* child(QObject* root, const QString& name) {
    return root ? root->findChild<QQuickItem*>(name) : nullptr;
}

bool shown(QQuickItem* item) {
    return item && item->isVisible() && item->opacity() > 0;
}

class LiveRecoveryJourney : public MediaServerSuite {
protected:
    void SetUp() override {
        MediaServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        setStoreDirectory(dir_.path());
        auto& registry = ServiceRegistry::instance();
        registry.reset();
        registerServices(registry);
        registry.get<StorageRepository>().openCoreStorageNow();
        AppGlobals::instance().baseUrl = server_->baseUrl();
        app_ = std::make_unique<MyApp>();
        engine_ = std::make_unique<QQmlApplicationEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        installPictureNetwork(*engine_, dir_.filePath(QStringLiteral("pictures")));
        engine_->load(QUrl(QStringLiteral("qrc:/Lumora/views/Main.qml")));
        ASSERT_FALSE(engine_->rootObjects().isEmpty());
        window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
        ASSERT_TRUE(window_);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    }
    void TearDown() override {
        engine_.reset();
        app_.reset();
        ServiceRegistry::instance().get<StorageRepository>().flush();
        server_->clearFaults();
    }

    QQuickItem* stack() const { return child(window_, "screenStack"); }
    QString currentScreen() const {
        auto* item = stack() ? stack()->property("currentItem").value<QQuickItem*>() : nullptr;
        return item ? item->objectName() : QString();
    }
    void shot(const char* name) {
        window_->grabWindow().save(QStringLiteral(LUMORA_BINARY_DIR "/%1.png").arg(name));
    }
    static bool advances(Player* p, std::chrono::microseconds by, int timeoutMs = 15000) {
        if (!waitFor([&] { return p->isPlaying(); }, timeoutMs))
            return false;
        const auto from = p->state().position;
        return waitFor([&] { return p->isPlaying() && p->state().position >= from + by; },
                       timeoutMs);
    }

    QTemporaryDir dir_;
    std::unique_ptr<MyApp> app_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

} // namespace

TEST_F(LiveRecoveryJourney, PreviewAndFullScreenPlayAgainAfterADropAndClosingEndsTheTries) {
    ASSERT_TRUE(waitFor([&] { return currentScreen() == "homeScreen"; }, 20000));
    QQuickItem* tile = child(window_, "liveTile");
    ASSERT_TRUE(tile);
    ASSERT_TRUE(waitFor([&] { return tile->hasActiveFocus(); }, 5000));

    // The preview's first connection closes after 4 s, and the server then refuses for 3 s: too
    // long for FFmpeg's own retries, so the player's recovery has to bring it back.
    const QString live = "/live/demo/demo/";
    ASSERT_TRUE(server_->armStreamFault(live, "drop_after_s=4", 1));
    ASSERT_TRUE(server_->armStreamFault(live, "refuse_for_s=3"));
    QTest::keyClick(window_, Qt::Key_Return);
    QQuickItem* channels = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (channels = child(window_, "channelsScreen")) != nullptr; }, 10000));
    auto* model = channels->property("screenModel").value<ChannelsScreenModel*>();
    ASSERT_TRUE(model);
    Player* player = model->player();
    ASSERT_TRUE(advances(player, 1s));
    const QString firstPath = QUrl(model->playUrl()).path();
    // The browser's loader may build its live section twice: the first one found can be gone by
    // now (its model, the browser's, stays). The preview is looked up in the window.
    QQuickItem* preview = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (preview = child(window_, "preview")) != nullptr && preview->isVisible(); },
        10000));
    auto bar = [&](QQuickItem* video) {
        return video ? video->property("controlsItem").value<QQuickItem*>() : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return shown(child(bar(preview), "reconnecting")); }, 15000));
    EXPECT_FALSE(shown(child(bar(preview), "noSignal")));
    shot("live_recovery_preview_reconnecting");
    ASSERT_TRUE(waitFor([&] { return !player->isReconnecting(); }, 15000));
    ASSERT_TRUE(advances(player, 2s));
    EXPECT_FALSE(shown(child(bar(preview), "reconnecting")));
    EXPECT_GE(server_->faultCount(firstPath, "refuse_for_s"), 1);
    shot("live_recovery_preview_back");

    // Full screen, on the next channel, which breaks the same way.
    ASSERT_TRUE(server_->clearFaults());
    ASSERT_TRUE(server_->armStreamFault(live, "drop_after_s=4", 1));
    ASSERT_TRUE(server_->armStreamFault(live, "refuse_for_s=3"));
    QTest::mouseClick(
        window_, Qt::LeftButton, {},
        preview->mapToScene(QPointF(preview->width() / 2, preview->height() / 2)).toPoint());
    QQuickItem* page = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (page = preview->property("fullScreenPage").value<QQuickItem*>()); }, 5000));
    ASSERT_TRUE(waitFor([&] { return bar(page) != nullptr; }, 5000));
    QMetaObject::invokeMethod(bar(page), "skipRequested", Q_ARG(bool, true));
    ASSERT_NE(QUrl(model->playUrl()).path(), firstPath);
    ASSERT_TRUE(advances(player, 1s));
    ASSERT_TRUE(waitFor([&] { return shown(child(bar(page), "reconnecting")); }, 15000));
    shot("live_recovery_full_screen_reconnecting");
    ASSERT_TRUE(waitFor([&] { return !player->isReconnecting(); }, 15000));
    ASSERT_TRUE(advances(player, 2s));
    EXPECT_FALSE(shown(child(bar(page), "reconnecting")));
    shot("live_recovery_full_screen_back");

    // Next again: a channel the server refuses for good. The tries follow one another; the user
    // leaves full screen and the screen while one is due, and none reaches the server afterwards.
    ASSERT_TRUE(server_->clearFaults());
    ASSERT_TRUE(server_->armStreamFault(live, "refuse_for_s=600"));
    QMetaObject::invokeMethod(bar(page), "skipRequested", Q_ARG(bool, true));
    const QString refused = QUrl(model->playUrl()).path();
    ASSERT_TRUE(waitFor([&] { return server_->requestCount(refused) >= 2; }, 10000));
    EXPECT_TRUE(shown(child(bar(page), "reconnecting")));
    preview->metaObject()->invokeMethod(preview, "toggleFullScreen");
    ASSERT_TRUE(waitFor(
        [&] {
            return preview->property("fullScreenPage").isNull() ||
                   !preview->property("fullScreenPage").value<QQuickItem*>();
        },
        5000));
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return currentScreen() == "homeScreen"; }, 10000));
    const int asked = server_->requestCount(refused);
    QTest::qWait(5000); // the tries due 1 s and 2 s later would have come by now
    EXPECT_EQ(server_->requestCount(refused), asked);
}
