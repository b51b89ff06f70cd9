/*
 * Times a full catalogue download through ContentBloc against the least it could cost. A local
 * server is started first and serves both halves: fetchAll requests the six answers bare and,
 * where simdjson is built in, walks them, which gives the floor; then LoadTimer repeats the real
 * load on a fresh store. The store's update period and the API address have to be set before the
 * first load, and the result is reported as a multiple of the floor.
 */
#include "../common/bench_devserver.h"
#include "bench_figures.h"
#include "load_timer.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "xtream_sections.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace bench {

namespace {

// fetchAll counts on exactly six entries, and a body's index in its result is the index of its
// action here.
const char* const kActions[] = {"get_vod_categories",  "get_series_categories",
                                "get_live_categories", "get_vod_streams",
                                "get_series",          "get_live_streams"};

// The six answers requested at once and read whole, nothing done with them.
QList<QByteArray> fetchAll(QNetworkAccessManager& manager, const QString& api) {
    // The handlers run on this thread from loop.exec(), so the counter needs no lock, and the
    // locals they capture by reference live until the last one has quit the loop.
    QList<QByteArray> bodies(6);
    int pending = 6;
    QEventLoop loop;
    for (int i = 0; i < 6; ++i) {
        QNetworkReply* reply = manager.get(
            QNetworkRequest(QUrl(api + QStringLiteral("&action=") + QLatin1String(kActions[i]))));
        // `i` and `reply` are copied because they change with each turn. Answers may arrive in any
        // order and still land in their own slot; a failed request also emits finished, so it is
        // counted and cannot hang the loop.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, i, reply] {
            bodies[i] = reply->readAll();
            reply->deleteLater();
            if (--pending == 0)
                loop.quit();
        });
    }
    loop.exec();
    return bodies;
}

} // namespace

void benchXtreamDownload(const QString& devserver, int scale) {
    std::printf("# Xtream Codes download: lumora-devserver --scale %d\n", scale);
    lumora::bench::BenchDevServer server;
    if (!server.start(devserver, {QStringLiteral("--scale"), QString::number(scale)})) {
        note("xtream_download", QStringLiteral("skipped: lumora-devserver did not start"));
        return;
    }
    const QString api = server.base + QStringLiteral("/player_api.php?username=demo&password=demo");

    // The floor: what the server and the network cost, and what parsing costs at the least.
    double fetch = 0;
    // Stays 0 without simdjson, and the floor is then the fetch alone.
    double walk = 0;
    {
        QNetworkAccessManager manager;
        QList<QByteArray> bodies = fetchAll(manager, api); // the server builds its answers once
        qsizetype bytes = 0;
        for (const QByteArray& body : bodies)
            bytes += body.size();
        figure("xtream_download_json_size", double(bytes) / (1024.0 * 1024.0), "MB");
        // Each timed fetch replaces `bodies`, so the walk below works on the last set fetched.
        fetch = medianMs([&] { bodies = fetchAll(manager, api); });
        timed("xtream_download_six_at_once", fetch);
#if defined(BENCH_HAVE_SIMDJSON)
        walk = medianMs([&] { bareSimdjsonWalk(bodies); });
        timed("xtream_download_bare_simdjson_walk", walk);
#endif
    }
    // The bodies and the manager went with the block above, so the product's loads do not start
    // with them still held.
    releaseFreedMemory();
    // For example, a fetch of 400 ms and a walk of 100 ms give a floor of 500 ms; a load of 750 ms
    // is then reported as 1.5x.
    const double floor = fetch + walk;
    figure("xtream_download_floor", floor, "ms");

    // The product: a playlist box whose period is 0, so every load fetches every list and
    // replaces its stored copy, as a due refresh does.
    QTemporaryDir storeDir;
    StorageRepository storage(storeDir.path());
    storage.openCoreStorageNow();
    storage.saveCoreData(storage_keys::contentUpdatePeriod, QStringLiteral("0"));
    QCoro::waitFor(storage.initDataStroage(QStringLiteral("bench-download")));
    // The same address fetchAll used, so the floor and the product are measured on the same server
    // and account.
    AppGlobals::instance().xtreamApiUrl = api;
    UtilRepository util(storage);
    PlayerRepository player(util, storage);
    ContentRepository content(storage, util);
    ContentBloc bloc(player, storage, content);
    LoadTimer loader(bloc);
    StallWatch stalls;

    std::vector<std::pair<double, double>> loads;
    for (int i = 0; i < runs; ++i) {
        loads.push_back(loader.loadOnce(&stalls));
        // Shown on its own because the store holds no lists yet, while later runs replace a stored
        // copy; it still counts towards the median.
        if (i == 0)
            figure("xtream_download_to_loaded_first_run", loads.back().first, "ms");
        // Not cleared after the last run, as the counts noted at the end are read from the bloc's
        // state.
        if (i + 1 < runs)
            loader.clear();
    }
    // Sorted by wall time, so the CPU time reported is that of the median run.
    std::sort(loads.begin(), loads.end());
    const auto [loaded, loadedCpu] = loads[loads.size() / 2];
    figure("xtream_download_to_loaded", loaded, "ms");
    figure("xtream_download_to_loaded_cpu", loadedCpu, "ms");
    figure("xtream_download_to_loaded_vs_floor", loaded / floor, "x");
    figure("xtream_download_ui_longest_stall", stalls.longestMs(), "ms");
    figure("xtream_download_ui_longest_stall_own", stalls.longestOwnMs(), "ms");
    figure("xtream_download_ui_longest_stall_busy", stalls.longestBusyMs(), "ms");
    const ContentState& s = bloc.state();
    note("xtream_download_loaded_counts",
         QStringLiteral("%1 movies, %2 series, %3 channels, %4+%5+%6 categories")
             .arg(s.movies.size())
             .arg(s.series.size())
             .arg(s.channels.size())
             .arg(s.movieCategories.size())
             .arg(s.seriesCategories.size())
             .arg(s.channelCategories.size()));
    // Outside the timed part: waits for the stored copies to be written while the temporary
    // directory still exists.
    storage.flush();
}

} // namespace bench
