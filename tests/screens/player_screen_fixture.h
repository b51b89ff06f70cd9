#pragma once

// Real services and state holders over a real store, a headless player, and the stand-in server
// for the media: what the player screens run on.

#include "graph_services.h"
#include "player/player.h"
#include "repositories/catalogue_cache.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "support/app_graph.h"
#include "support/media_server_suite.h"
#include "support/qstring_printer.h"
#include "views/screen/screen_services.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lumora::test {

class PlayerScreenFixture : public MediaServerSuite {
protected:
    void SetUp() override {
        MediaServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        storage.openDataStorageNow(QStringLiteral("pl"));
        AppGlobals& g = AppGlobals::instance();
        g.xtreamHost = server_->baseUrl();
        g.xtreamUser = QStringLiteral("demo");
        g.xtreamPassword = QStringLiteral("demo");
        g.liveExtension = QStringLiteral("ts");
        g.isM3u = false;
    }

    // A fresh catalogue copy in the playlist box (so it loads without the network): movies of the
    // stand-in server, three in category 11 and one in 12.
    // The catalogue below, or these movies (an Xtream movie list) in its place, and these movie
    // and series categories.
    void loadCatalogue(const QString& continueWatchMovies = {}, const QString& movies = {},
                       const QString& movieCategories = {},
                       const QString& seriesCategories = QStringLiteral("[]")) {
        namespace keys = storage_keys;
        storage.saveStringData(keys::continueWatchMovies, continueWatchMovies);
        storage.saveStringData(keys::savedContentUpdateDate,
                               CatalogueCache::dateText(QDateTime::currentDateTime()));
        storage.saveStringData(keys::savedMovieCategories,
                               !movieCategories.isEmpty() ? movieCategories : R"([
            {"category_id":"11","category_name":"Action"},
            {"category_id":"12","category_name":"Drama"}])");
        storage.saveStringData(keys::savedSeriesCategories, seriesCategories);
        storage.saveStringData(keys::savedChannelCategories, "[]");
        storage.saveStringData(keys::savedMovies, !movies.isEmpty() ? movies : R"([
            {"stream_id":2001,"name":"The Signal","category_id":"11","container_extension":"mkv"},
            {"stream_id":2002,"name":"Harbour of Glass","category_id":"12","container_extension":"mkv"},
            {"stream_id":2003,"name":"Northern Lights Express","category_id":"11","container_extension":"mp4"},
            {"stream_id":2010,"name":"The Last Orbit","category_id":"11","container_extension":"mkv"}])");
        storage.saveStringData(keys::savedSeries, "[]");
        storage.saveStringData(keys::savedChannels, "[]");
        contentBloc.loadContents();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return contentBloc.state().status == ContentProcessStatus::LOADED; }, 5000));
    }

    // A fresh catalogue copy holding only these live categories and channels (Xtream lists).
    void loadChannelCatalogue(const QString& categories, const QString& channels) {
        namespace keys = storage_keys;
        storage.saveStringData(keys::savedContentUpdateDate,
                               CatalogueCache::dateText(QDateTime::currentDateTime()));
        storage.saveStringData(keys::savedMovieCategories, "[]");
        storage.saveStringData(keys::savedSeriesCategories, "[]");
        storage.saveStringData(keys::savedMovies, "[]");
        storage.saveStringData(keys::savedSeries, "[]");
        storage.saveStringData(keys::savedChannelCategories, categories);
        storage.saveStringData(keys::savedChannels, channels);
        contentBloc.loadContents();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return contentBloc.state().status == ContentProcessStatus::LOADED; }, 5000));
    }

    // Series 301 of the stand-in server, with its two seasons of three episodes.
    void loadSeries() {
        const HttpReply reply = httpGet(server_->url(
            "/player_api.php?username=demo&password=demo&action=get_series_info&series_id=301"));
        ASSERT_EQ(reply.status, 200);
        auto series = std::make_shared<ContentModel>(
            QJsonObject{{"id", "301"}, {"category_id", "21"}, {"title", "Harbour Lights"}});
        episodsBloc.loadEpisods(series, QJsonDocument::fromJson(reply.body).object());
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return episodsBloc.state().status == EpisodsProcessStatus::LOADED; }, 5000));
        ASSERT_EQ(episodsBloc.state().seasons.size(), 2);
    }

    ContentPtr movie(const QString& id) const {
        for (const auto& m : contentBloc.state().movies)
            if (m->id == id)
                return m;
        return nullptr;
    }
    EpisodPtr episod(const QString& id) const {
        for (const auto& e : episodsBloc.state().episods)
            if (e->id == id)
                return e;
        return nullptr;
    }
    QString stored(const QString& key) const { return storage.getStringData(key); }

    // A screen that goes while its guide or detail request is out leaves the request to finish
    // on its own; waiting for it here keeps its coroutine from outliving the test.
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([this] { return content.httpClient().requestsInFlight() == 0; },
                                    20000));
        MediaServerSuite::TearDown();
    }

    AppGraph graph;
    StorageRepository& storage = graph.storage;
    UtilRepository& util = graph.util;
    PlayerRepository& repository = graph.player;
    ContentRepository& content = graph.content;
    ContentBloc& contentBloc = graph.contentBloc;
    EpisodsBloc& episodsBloc = graph.episodsBloc;
    // Screen models made by a test work on these.
    ScopedScreenServices services{servicesOf(graph)};
};

} // namespace lumora::test
