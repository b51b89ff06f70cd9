#pragma once

// The app as it starts: the registry's repositories over a store in a throw-away directory, MyApp
// with its state holders, and the stand-in server as the portal. Screen models made by a test
// take everything from these, as they do in the running app.

#include "app/service_setup.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "start_model.h"
#include "support/app_graph.h"
#include "support/media_server_suite.h"
#include "support/qstring_printer.h"
#include "views/my_app.h"
#include "views/navigation/navigator.h"
#include "views/splash_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace lumora::test {

class AppFixture : public MediaServerSuite {
protected:
    void SetUp() override {
        MediaServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        setStoreDirectory(dir_.path());
        auto& registry = ServiceRegistry::instance();
        registry.reset();
        registerServices(registry);
        registry.get<StorageRepository>().openCoreStorageNow();
        AppGlobals::instance().baseUrl = server_->baseUrl();
        app_ = std::make_unique<MyApp>();
    }
    void TearDown() override {
        if (app_) {
            // What a model left running (a load, a selection) ends before the app goes.
            auto& http = ServiceRegistry::instance().get<ContentRepository>().httpClient();
            EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsInFlight() == 0; }, 20000));
            QTest::qWait(50);
            app_.reset();
            ServiceRegistry::instance().get<StorageRepository>().flush();
        }
        ServiceRegistry::instance().reset();
        server_->clearFaults();
    }

    ContentBloc& contentBloc() { return *app_->contentBloc(); }
    PlayListBloc& playlists() { return app_->playListBloc(); }
    StorageRepository& storage() { return ServiceRegistry::instance().get<StorageRepository>(); }
    bool catalogueLoaded(int timeoutMs = 20000) {
        return QTest::qWaitFor(
            [this] { return contentBloc().state().status == ContentProcessStatus::LOADED; },
            timeoutMs);
    }

    // Start-up ends with the home screen asked for (five seconds after the selection began).
    static bool homeAskedFor(QSignalSpy& screens) {
        const QUrl home = Navigator::screenUrls().at(Navigator::Home);
        return QTest::qWaitFor(
            [&] { return !screens.isEmpty() && screens.last().first().toUrl() == home; }, 20000);
    }
    // The start-up as the splash screen runs it: the portal, the first playlist selected, its
    // catalogue loaded.
    void startUp() {
        QSignalSpy screens(app_->navigator(), &Navigator::replaceAllRequested);
        SplashModel splash;
        ASSERT_TRUE(startModel(splash));
        ASSERT_TRUE(homeAskedFor(screens));
        ASSERT_TRUE(catalogueLoaded());
    }

    RestoredGlobals restored_;
    QTemporaryDir dir_;
    std::unique_ptr<MyApp> app_;
};

} // namespace lumora::test
