// Times the catalogue list models on the UI thread over a generated catalogue of 100k movies,
// 20k series and 50k channels (the same bytes on every run), loaded from a playlist box by the
// real catalogue state holder. Each figure is one line "name: value unit"; a step is run
// --runs times and its median and slowest run are printed. Frames are 16 ms: every step should
// stay under that.
#include "category_list_model.h"
#include "channel_list_model.h"
#include "content_list_model.h"
#include "corpus.h"
#include "repositories/catalogue_cache.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace lumora;

namespace {

int runs = 5;

void line(const QString& name, double value, const char* unit) {
    std::printf("%s: %.2f %s\n", qPrintable(name), value, unit);
    std::fflush(stdout);
}

// CPU time of the calling (UI) thread: the work itself, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Median and slowest of `runs` runs of `work`; `prepare` runs untimed before each.
void timed(const QString& name, const std::function<void()>& work,
           const std::function<void()>& prepare = {}) {
    std::vector<double> ms;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        const double cpuStart = threadCpuMs();
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    line(name, ms[ms.size() / 2], "ms");
    line(name + QStringLiteral("_max"), ms.back(), "ms");
    line(name + QStringLiteral("_cpu"), cpu[cpu.size() / 2], "ms");
}

// The largest real category of the movies.
QString biggestCategory(const ContentList& movies) {
    QHash<QString, int> sizes;
    for (const ContentPtr& m : movies)
        ++sizes[m->categoryId];
    QString best;
    for (auto it = sizes.begin(); it != sizes.end(); ++it) {
        if (best.isEmpty() || it.value() > sizes.value(best))
            best = it.key();
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each step."),
                       QStringLiteral("n"), QStringLiteral("5")});
    options.addOption({QStringLiteral("movies"), QStringLiteral("Movies in the catalogue."),
                       QStringLiteral("n"), QStringLiteral("100000")});
    options.process(app);
    runs = std::max(1, options.value(QStringLiteral("runs")).toInt());
    const int movieCount = options.value(QStringLiteral("movies")).toInt();

    // The catalogue as the product loads it: a fresh copy in a playlist box, read by ContentBloc.
    QTemporaryDir storeDir;
    {
        const bench::XtreamCorpus corpus =
            bench::makeXtream(movieCount, movieCount / 5, movieCount / 2);
        StorageRepository writer(storeDir.path());
        writer.openCoreStorageNow();
        writer.openDataStorageNow(QStringLiteral("bench"));
        namespace keys = storage_keys;
        writer.saveUtf8Data(keys::savedMovieCategories, corpus.movieCategories);
        writer.saveUtf8Data(keys::savedSeriesCategories, corpus.seriesCategories);
        writer.saveUtf8Data(keys::savedChannelCategories, corpus.channelCategories);
        writer.saveUtf8Data(keys::savedMovies, corpus.movies);
        writer.saveUtf8Data(keys::savedSeries, corpus.series);
        writer.saveUtf8Data(keys::savedChannels, corpus.channels);
        writer.saveStringData(keys::savedContentUpdateDate,
                              CatalogueCache::dateText(QDateTime::currentDateTime()));
        writer.flush();
    }
    StorageRepository storage(storeDir.path());
    storage.openCoreStorageNow();
    storage.openDataStorageNow(QStringLiteral("bench"));
    AppGlobals::instance().xtreamApiUrl =
        QStringLiteral("http://127.0.0.1:1/player_api.php?username=u&password=p");
    UtilRepository util(storage);
    PlayerRepository player(util, storage);
    ContentRepository content(storage, util);
    ContentBloc bloc(player, storage, content);
    bloc.loadContents();
    QElapsedTimer waited;
    waited.start();
    while (bloc.state().status != ContentProcessStatus::LOADED && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (bloc.state().status != ContentProcessStatus::LOADED) {
        std::fprintf(stderr, "the catalogue did not load\n");
        return 1;
    }
    const ContentState& state = bloc.state();
    line(QStringLiteral("movies"), double(state.movies.size()), "records");
    line(QStringLiteral("movie_categories"), double(state.movieCategories.size()), "records");
    if (state.movies.isEmpty())
        return 1;

    // Building: a new model over the whole list, and the category list with its counts.
    timed(QStringLiteral("movie_list_build"), [&] {
        ContentListModel model;
        model.setRecords(state.movies, state.movieTitles);
    });
    timed(QStringLiteral("movie_categories_build_with_counts"), [&] {
        CategoryListModel categories(&util);
        categories.setRecords(state.movieCategories);
        categories.setItems(state.movies);
    });
    ContentListModel model;
    model.setRecords(state.movies, state.movieTitles);
    timed(
        QStringLiteral("movie_list_reload_reset"),
        [&] { model.setRecords(ContentList(state.movies), state.movieTitles); },
        [&] { model.setRecords({}); });

    // Filtering by a category, from "all" and back: right after the list arrived (the worker
    // that numbers the categories still running: each record is read), then once it finished.
    const QString category = biggestCategory(state.movies);
    {
        ContentListModel fresh;
        fresh.setRecords(state.movies, state.movieTitles);
        QElapsedTimer t;
        const double cpuStart = threadCpuMs();
        t.start();
        fresh.setCategoryId(category);
        line(QStringLiteral("filter_category_right_after_load"), double(t.nsecsElapsed()) / 1e6,
             "ms");
        line(QStringLiteral("filter_category_right_after_load_cpu"), threadCpuMs() - cpuStart,
             "ms");
    }
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    timed(
        QStringLiteral("filter_category"), [&] { model.setCategoryId(category); },
        [&] { model.setCategoryId(QStringLiteral("all")); });
    line(QStringLiteral("filter_category_rows"), model.count(), "rows");
    timed(
        QStringLiteral("filter_all"), [&] { model.setCategoryId(QStringLiteral("all")); },
        [&] { model.setCategoryId(category); });
    timed(
        QStringLiteral("filter_favorites"),
        [&] { model.setCategoryId(QStringLiteral("favorites")); },
        [&] { model.setCategoryId(QStringLiteral("all")); });
    model.setCategoryId(QStringLiteral("all"));

    // A typed query, one keystroke at a time, over "all" and over a category.
    // The query is the start of a title in that category, so both scopes find it.
    QString query;
    for (qsizetype i = state.movies.size() / 3; i < state.movies.size() && query.isEmpty(); ++i) {
        if (state.movies[i]->categoryId == category)
            query = state.movies[i]->title.left(8);
    }
    for (const QString& scope : {QStringLiteral("all"), category}) {
        model.setCategoryId(scope);
        for (int n = 1; n <= query.size(); ++n) {
            const QString typed = query.left(n);
            timed(
                QStringLiteral("search_%1_keystroke_%2")
                    .arg(scope == QLatin1String("all") ? QStringLiteral("all")
                                                       : QStringLiteral("category"))
                    .arg(n),
                [&] { model.setSearchText(typed); },
                [&] { model.setSearchText(query.left(n - 1)); });
        }
        line(QStringLiteral("search_rows_for_%1_chars").arg(query.size()), model.count(), "rows");
        model.setSearchText({});
    }
    model.setCategoryId(QStringLiteral("all"));

    // Each order. A new record list is sorted by every order on a worker thread; choosing an
    // order walks the finished order. Right after a load the choice waits for the worker.
    const char* orders[] = {"number", "added", "rating", "a_z", "z_a"};
    for (int order = 1; order <= ContentListModel::ZToA; ++order) {
        ContentListModel fresh;
        fresh.setRecords(state.movies, state.movieTitles);
        idle.restart();
        while (idle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QElapsedTimer t;
        const double cpuStart = threadCpuMs();
        t.start();
        fresh.setSortOrder(order);
        line(QStringLiteral("sort_%1_first_choice").arg(orders[order]),
             double(t.nsecsElapsed()) / 1e6, "ms");
        line(QStringLiteral("sort_%1_first_choice_cpu").arg(orders[order]),
             threadCpuMs() - cpuStart, "ms");
    }
    {
        QElapsedTimer t;
        t.start();
        ContentListModel fresh;
        fresh.setRecords(state.movies, state.movieTitles);
        fresh.setSortOrder(ContentListModel::AToZ);
        line(QStringLiteral("build_and_sort_a_z_at_once_waiting_for_the_worker"),
             double(t.nsecsElapsed()) / 1e6, "ms");
    }
    // Later choices, once each order is known.
    for (int order = ContentListModel::ZToA; order >= 0; --order)
        model.setSortOrder(order);
    for (int order = 0; order <= ContentListModel::ZToA; ++order) {
        timed(
            QStringLiteral("sort_%1").arg(orders[order]), [&] { model.setSortOrder(order); },
            [&] { model.setSortOrder(order == 0 ? 1 : 0); });
    }
    model.setSortOrder(ContentListModel::AToZ);
    timed(
        QStringLiteral("search_keystroke_sorted_a_z"), [&] { model.setSearchText(query.left(3)); },
        [&] { model.setSearchText(query.left(2)); });
    model.setSearchText({});
    model.setSortOrder(0);

    // A mark changed in place, as the holder publishes it: a new list of the same records.
    CategoryListModel categories(&util);
    categories.setRecords(state.movieCategories);
    categories.setItems(state.movies);
    int changedRows = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changedRows; });
    const ContentPtr marked = state.movies[state.movies.size() / 2];
    // Rows are reported once a view has read them: a screenful and the marked card's row.
    for (int row = 0; row < 40; ++row)
        model.data(model.index(row), ContentListModel::LikedRole);
    model.data(model.index(model.rowOf(marked->id)), ContentListModel::LikedRole);
    timed(
        QStringLiteral("mark_change_movie_list"),
        [&] { model.setRecords(ContentList(state.movies), state.movieTitles); },
        [&] { marked->liked = !marked->liked; });
    line(QStringLiteral("mark_change_rows_reported_per_change"), double(changedRows) / runs,
         "rows");
    timed(
        QStringLiteral("mark_change_category_counts"),
        [&] { categories.setItems(ContentList(state.movies)); },
        [&] { marked->liked = !marked->liked; });

    // Live channels: the whole list sorted a-z and a keystroke over it.
    ChannelListModel channels;
    timed(QStringLiteral("channel_list_build_a_z"), [&] {
        ChannelListModel fresh;
        fresh.setSortType(QStringLiteral("a-z"));
        fresh.setRecords(state.channels, state.channelTitles);
    });
    channels.setRecords(state.channels, state.channelTitles);
    channels.setSortType(QStringLiteral("a-z"));
    const QString channelQuery = state.channels[state.channels.size() / 2]->title.left(3);
    timed(
        QStringLiteral("channel_search_keystroke"), [&] { channels.setSearchText(channelQuery); },
        [&] { channels.setSearchText(channelQuery.left(1)); });
    return 0;
}
