/*
 * Measures how long a stored catalogue takes to load in a process that has done nothing else.
 * benchFreshProcess writes six generated lists into a temporary store, flushes it, then starts
 * this program again for every sample, and runFreshChild does the work on the child side. The two
 * sides share only the store's directory, the box name, the list keys and the printed figure
 * names, so a change to one of these on one side breaks the other.
 */
#include "bench_figures.h"
#include "corpus.h"
#include "load_timer.h"
#include "repositories/catalogue_cache.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "xtream_sections.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace bench {

namespace {

// Parent and child must open the same box: the lists are written under this name and looked up
// under it in the other process.
const QString kPlaylist = QStringLiteral("bench-fresh");

// The order is that of the `lists` array in benchFreshProcess, which pairs key and list by index;
// a swap here would store a list under another one's key.
QStringList listKeys() {
    namespace keys = storage_keys;
    return {keys::savedMovieCategories, keys::savedSeriesCategories, keys::savedChannelCategories,
            keys::savedMovies,          keys::savedSeries,           keys::savedChannels};
}

// One child run: the figure named `name` it printed, or -1.
double childFigure(const QString& self, const QString& kind, const QString& dir,
                   const QString& name, double* cpu) {
    QProcess child;
    child.start(self, {QStringLiteral("--fresh-child"), kind, QStringLiteral("--store"), dir});
    // A child that cannot start, runs past two minutes or exits non-zero gives -1, and `*cpu` then
    // keeps the caller's value.
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    auto value = [&out](const QString& key) {
        // The colon straight after the name keeps "fresh_walk" from matching the "fresh_walk_cpu"
        // line, and MultilineOption lets ^ match at each line of the output.
        const QRegularExpression line(QStringLiteral("^%1: ([0-9.]+)").arg(key),
                                      QRegularExpression::MultilineOption);
        const auto m = line.match(out);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    *cpu = value(name + QStringLiteral("_cpu"));
    return value(name);
}

} // namespace

void benchFreshProcess(const QString& self, int movies, int series, int channels) {
    std::printf("# Xtream Codes stored copy in a fresh process: %d movies, %d series, %d "
                "channels\n",
                movies, series, channels);
    // Declared outside the block so that the directory outlives the writer and is still there for
    // the children.
    QTemporaryDir storeDir;
    {
        XtreamCorpus corpus = makeXtream(movies, series, channels);
        const QByteArray lists[] = {
            corpus.movieCategories, corpus.seriesCategories, corpus.channelCategories,
            corpus.movies,          corpus.series,           corpus.channels};
        StorageRepository writer(storeDir.path());
        writer.openCoreStorageNow();
        writer.openDataStorageNow(kPlaylist);
        const QStringList keys = listKeys();
        for (int i = 0; i < 6; ++i)
            writer.saveUtf8Data(keys[i], lists[i]);
        writer.saveStringData(storage_keys::savedContentUpdateDate,
                              CatalogueCache::dateText(QDateTime::currentDateTime()));
        // The children read the store from other processes, so what is still queued has to be
        // written before the first one starts.
        writer.flush();
    }
    // Alternately, so both see the same machine.
    std::vector<std::pair<double, double>> loads;
    std::vector<std::pair<double, double>> walks;
    for (int i = 0; i < runs; ++i) {
        double cpu = 0;
        const double walk =
            childFigure(self, QStringLiteral("walk"), storeDir.path(), "fresh_walk", &cpu);
        walks.push_back({walk, cpu});
        const double load =
            childFigure(self, QStringLiteral("load"), storeDir.path(), "fresh_loaded", &cpu);
        loads.push_back({load, cpu});
        // One failed child ends the bench, since a -1 among the samples would sort as the fastest
        // run.
        if (walk < 0 || load < 0) {
            note("xtream_fresh_process", QStringLiteral("failed: a child did not finish"));
            return;
        }
    }
    // Pairs sort by wall time first, so the CPU figure belongs to the median wall run and is no
    // median of its own. With five runs, index 2 is taken.
    std::sort(loads.begin(), loads.end());
    std::sort(walks.begin(), walks.end());
    const auto [load, loadCpu] = loads[loads.size() / 2];
    const auto [walk, walkCpu] = walks[walks.size() / 2];
    figure("xtream_fresh_process_bare_simdjson_walk", walk, "ms");
    figure("xtream_fresh_process_bare_simdjson_walk_cpu", walkCpu, "ms");
    figure("xtream_fresh_process_cache_to_loaded", load, "ms");
    figure("xtream_fresh_process_cache_to_loaded_cpu", loadCpu, "ms");
    if (walk > 0) {
        figure("xtream_fresh_process_loaded_vs_bare_simdjson", load / walk, "x");
        figure("xtream_fresh_process_loaded_vs_bare_simdjson_cpu", loadCpu / walkCpu, "x");
    }
}

int runFreshChild(const QString& kind, const QString& storeDir) {
    StorageRepository storage(storeDir);
    storage.openCoreStorageNow();
    QCoro::waitFor(storage.initDataStroage(kPlaylist));
    if (kind == QLatin1String("walk")) {
#if defined(BENCH_HAVE_SIMDJSON)
        QList<QByteArray> lists;
        // Read before the clock starts, so the figure covers the walk and not these reads.
        for (const QString& key : listKeys())
            lists.append(storage.getStoredText(key).read());
        const double ms = medianMs([&] { bareSimdjsonWalk(lists); });
        timed("fresh_walk", ms);
        return 0;
#else
        // Without simdjson there is nothing to compare with; the exit code makes childFigure
        // return -1, and the parent stops with its note.
        return 1;
#endif
    }
    // Port 1 on loopback stands in for a panel, so a request made by mistake would stay on this
    // machine.
    AppGlobals::instance().xtreamApiUrl =
        QStringLiteral("http://127.0.0.1:1/player_api.php?username=u&password=p");
    UtilRepository util(storage);
    PlayerRepository player(util, storage);
    ContentRepository content(storage, util);
    ContentBloc bloc(player, storage, content);
    LoadTimer loader(bloc);
    // Loaded once only: a second load would no longer be the first work of the process, so repeats
    // come from the parent's loop.
    const auto [wall, cpu] = loader.loadOnce();
    figure("fresh_loaded", wall, "ms");
    figure("fresh_loaded_cpu", cpu, "ms");
    figure("fresh_rss_loaded", memoryMb("VmRSS:"), "MB");
    // An empty movie list counts as failure, which makes the parent drop the figures printed
    // above.
    return bloc.state().movies.isEmpty() ? 1 : 0;
}

} // namespace bench
