// catalogue-bench: how fast Lumora turns big catalogues into records, on generated corpora that
// are the same on every run. Each figure is printed on its own line as "name: value unit".
//
//   catalogue-bench [--entries N] [--movies N] [--series N] [--channels N] [--runs N]
//                   [--work DIR] [--only xtream|m3u|download|fresh|large-list] [--scale N]
//                   [--large-mib N] [--node]
//
// download: lumora-devserver --scale N (100k movies, 20k series, 50k channels) until LOADED,
// beside the six answers fetched at once plus a bare simdjson walk. fresh: the stored copy until
// LOADED in a newly started child process, beside a bare walk in another one.
//
// --node also runs the Node.js parser npm package iptv-playlist-parser (bench/catalogue/node,
// after `npm install` there) and `lumora-tool m3u` on the same file, one after the other
// (medians of --runs runs each, after one untimed run).

#include "bench_figures.h"
#include "corpus.h"
#include "models/title_index.h"
#include "platform/small_object_heap.h"
#include "repositories/catalogue_json.h"
#include "repositories/content_repository.h"
#include "repositories/json_text.h"
#include "repositories/m3u_parser.h"
#include "repositories/player_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "repositories/xtream_lists.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"
#include "xtream_sections.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if defined(BENCH_HAVE_SIMDJSON)
#include <simdjson.h>
#endif
#if defined(LUMORA_HAVE_MIMALLOC)
#include <mimalloc.h>
#endif

using namespace lumora;
using namespace bench;

namespace {

HistoryMarks someMarks(int firstId, int count) {
    HistoryMarks marks;
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number(firstId + i * 97);
        marks.favoriteMovies.insert(id);
        marks.watchedChannels.insert(id);
        marks.favoriteChannels.insert(QString::number(100000 + i * 31));
        marks.movieResume.insert(id, 0.25);
    }
    return marks;
}

// ---------------------------------------------------------------------------------------------
// Xtream Codes: from the playlist box's copy to LOADED

qint64 bareQtWalk(const QList<QByteArray>& lists) {
    qint64 touched = 0;
    for (const QByteArray& bytes : lists) {
        const QJsonArray array = QJsonDocument::fromJson(bytes).array();
        for (const QJsonValue& element : array) {
            const QJsonObject object = element.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                touched +=
                    it.key().size() + (it.value().isString() ? it.value().toString().size() : 1);
        }
    }
    return touched;
}

void benchXtream(int movies, int series, int channels) {
    std::printf("# Xtream Codes: %d movies, %d series, %d channels\n", movies, series, channels);
    bench::XtreamCorpus corpus = bench::makeXtream(movies, series, channels);
    const QList<QByteArray> lists = {
        corpus.movieCategories, corpus.seriesCategories, corpus.channelCategories,
        corpus.movies,          corpus.series,           corpus.channels};
    const double jsonMb = double(corpus.totalBytes()) / (1024.0 * 1024.0);
    figure("xtream_json_size", jsonMb, "MB");

#if defined(BENCH_HAVE_SIMDJSON)
    const double bare = medianMs([&] { bareSimdjsonWalk(lists); });
    const double bareCpu = lastCpuMs;
    timed("xtream_bare_simdjson_parse_walk", bare);
#else
    const double bare = -1;
    const double bareCpu = -1;
    note("xtream_bare_simdjson_parse_walk", "not built (no simdjson)");
#endif
    timed("xtream_qjsondocument_parse_walk", medianMs([&] { bareQtWalk(lists); }));

    const XtreamList kinds[] = {
        XtreamList::movieCategories, XtreamList::seriesCategories, XtreamList::channelCategories,
        XtreamList::movies,          XtreamList::series,           XtreamList::channels};
    const HistoryMarks marks = someMarks(200000, 1000);
    for (JsonEngine engine : {JsonEngine::qt, JsonEngine::simdjson}) {
        if (engine == JsonEngine::simdjson && !hasSimdjson())
            continue;
        const double ms = medianMs([&] {
            for (int i = 0; i < 6; ++i)
                buildXtreamList(kinds[i], lists[i], marks, engine);
        });
        figure(engine == JsonEngine::qt ? "xtream_build_records_qt"
                                        : "xtream_build_records_simdjson",
               ms, "ms");
    }

    // The copy as the product keeps it: in a playlist box on disk, fresh.
    QTemporaryDir storeDir;
    {
        StorageRepository writer(storeDir.path());
        writer.openCoreStorageNow();
        writer.openDataStorageNow(QStringLiteral("bench"));
        namespace keys = storage_keys;
        const QString listKeys[] = {
            keys::savedMovieCategories, keys::savedSeriesCategories, keys::savedChannelCategories,
            keys::savedMovies,          keys::savedSeries,           keys::savedChannels};
        for (int i = 0; i < 6; ++i)
            writer.saveStringData(listKeys[i], QString::fromUtf8(lists[i]));
        writer.saveStringData(keys::savedContentUpdateDate,
                              CatalogueCache::dateText(QDateTime::currentDateTime()));
        writer.flush();
    }
    const qsizetype jsonBytes = corpus.totalBytes();
    corpus = {};
    const_cast<QList<QByteArray>&>(lists).clear();
    releaseFreedMemory();

    const double rssBeforeBox = memoryMb("VmRSS:");
    StorageRepository storage(storeDir.path());
    storage.openCoreStorageNow();
    QElapsedTimer boxTimer;
    boxTimer.start();
    QCoro::waitFor(storage.initDataStroage(QStringLiteral("bench")));
    figure("xtream_box_open", double(boxTimer.nsecsElapsed()) / 1e6, "ms");
    releaseFreedMemory();
    const double rssBoxOpen = memoryMb("VmRSS:");
    resetPeakMemory();

    AppGlobals::instance().xtreamApiUrl =
        QStringLiteral("http://127.0.0.1:1/player_api.php?username=u&password=p");
    UtilRepository util(storage);
    PlayerRepository player(util, storage);
    ContentRepository content(storage, util);
    ContentBloc bloc(player, storage, content);

    // One listener for every load: it stops the waiting loop at LOADED.
    struct Waiter {
        QEventLoop* loop = nullptr;
        QElapsedTimer timer;
        double cpuStart = 0;
        double wall = -1;
        double cpu = 0;
    } waiter;
    bloc.listen([&waiter](const ContentState& state) {
        if (waiter.loop && waiter.wall < 0 && state.status == ContentProcessStatus::LOADED) {
            waiter.wall = double(waiter.timer.nsecsElapsed()) / 1e6;
            waiter.cpu = processCpuMs() - waiter.cpuStart;
            waiter.loop->quit();
        }
    });
    StallWatch stalls;
    StallWatch clearStalls;
    auto loadOnce = [&] {
        QEventLoop loop;
        waiter.loop = &loop;
        waiter.wall = -1;
        waiter.cpuStart = processCpuMs();
        waiter.timer.start();
        stalls.start();
        bloc.loadContents();
        if (waiter.wall < 0)
            loop.exec();
        stalls.stop();
        waiter.loop = nullptr;
        return std::pair{waiter.wall, waiter.cpu};
    };

    std::vector<std::pair<double, double>> loads;
    double rssLoaded = 0;
    double peak = 0;
    double firstLoad = 0;
    for (int i = 0; i < runs; ++i) {
        loads.push_back(loadOnce());
        if (i == 0)
            firstLoad = loads.back().first;
        if (i == 0) {
            releaseFreedMemory();
            rssLoaded = memoryMb("VmRSS:");
            peak = memoryMb("VmHWM:");
        }
        // Dropping the catalogue: the window's side of it (the records go on a worker).
        clearStalls.start();
        bloc.clear();
        {
            QEventLoop settle;
            QTimer::singleShot(100, &settle, &QEventLoop::quit);
            settle.exec();
        }
        clearStalls.stop();
    }
    loadOnce(); // left in place for the search figures
    std::sort(loads.begin(), loads.end());
    const auto [loaded, loadedCpu] = loads[loads.size() / 2];
    figure("xtream_cache_to_loaded", loaded, "ms");
    figure("xtream_cache_to_loaded_cpu", loadedCpu, "ms");
    figure("xtream_cache_to_loaded_first_run", loads.empty() ? 0 : firstLoad, "ms");
    figure("xtream_load_ui_longest_stall", stalls.longestMs(), "ms");
    figure("xtream_load_ui_longest_stall_own", stalls.longestOwnMs(), "ms");
    figure("xtream_load_ui_longest_stall_busy", stalls.longestBusyMs(), "ms");
    figure("xtream_clear_ui_longest_stall", clearStalls.longestMs(), "ms");
    figure("xtream_clear_ui_longest_stall_own", clearStalls.longestOwnMs(), "ms");
    figure("xtream_clear_ui_longest_stall_busy", clearStalls.longestBusyMs(), "ms");
    if (bare > 0) {
        figure("xtream_loaded_vs_bare_simdjson", loaded / bare, "x");
        figure("xtream_loaded_vs_bare_simdjson_cpu", loadedCpu / bareCpu, "x");
    }
    const ContentState& s = bloc.state();
    note("xtream_loaded_counts",
         QStringLiteral("%1 movies, %2 series, %3 channels, %4+%5+%6 categories")
             .arg(s.movies.size())
             .arg(s.series.size())
             .arg(s.channels.size())
             .arg(s.movieCategories.size())
             .arg(s.seriesCategories.size())
             .arg(s.channelCategories.size()));

    {
        // What was built, as lumora-tool prints it: a change to the build must keep this.
        Catalogue built{s.movieCategories, s.seriesCategories, s.channelCategories,
                        s.movies,          s.series,           s.channels};
        note("xtream_catalogue_json_md5",
             QString::fromLatin1(
                 QCryptographicHash::hash(catalogueJson(built), QCryptographicHash::Md5).toHex()));
    }
    const double json = double(jsonBytes) / (1024.0 * 1024.0);
    figure("xtream_rss_before_box", rssBeforeBox, "MB");
    figure("xtream_rss_box_open", rssBoxOpen, "MB");
    figure("xtream_rss_loaded", rssLoaded, "MB");
    figure("xtream_peak_rss_during_load", peak, "MB");
    figure("xtream_records_memory", rssLoaded - rssBoxOpen, "MB");
    figure("xtream_records_memory_vs_json", (rssLoaded - rssBoxOpen) / json, "x");
    figure("xtream_catalogue_memory_with_box_copy", rssLoaded - rssBeforeBox, "MB");
    figure("xtream_catalogue_memory_with_box_copy_vs_json", (rssLoaded - rssBeforeBox) / json, "x");

    // One keystroke: every title of the three lists against the typed text, as positions, and
    // as the record lists a screen shows.
    const char* typed[] = {"t",     "th", "the", "the s", "the si", "r",     "ri",   "riv",
                           "river", "x",  "xy",  "xyz",   "uk:",    "uk: b", "2014", "fhd"};
    for (bool records : {false, true}) {
        double worst = 0;
        double worstCpu = 0;
        double total = 0;
        for (const char* text : typed) {
            const QString query = QString::fromLatin1(text);
            const double ms = medianMs([&] {
                if (records) {
                    filterByTitle(s.movies, *s.movieTitles, query);
                    filterByTitle(s.series, *s.seriesTitles, query);
                    filterByTitle(s.channels, *s.channelTitles, query);
                } else {
                    s.movieTitles->find(query);
                    s.seriesTitles->find(query);
                    s.channelTitles->find(query);
                }
            });
            worst = std::max(worst, ms);
            worstCpu = std::max(worstCpu, lastCpuMs);
            total += ms;
        }
        const char* prefix = records ? "search_keystroke_records" : "search_keystroke_positions";
        figure(qPrintable(QString::fromLatin1(prefix) + "_mean"), total / double(std::size(typed)),
               "ms");
        figure(qPrintable(QString::fromLatin1(prefix) + "_max"), worst, "ms");
        figure(qPrintable(QString::fromLatin1(prefix) + "_max_cpu"), worstCpu, "ms");
    }
    note("search_titles", QString::number(s.movies.size() + s.series.size() + s.channels.size()));
}

// ---------------------------------------------------------------------------------------------
// M3U

void benchM3u(int entries, const QString& workDir, bool node) {
    std::printf("# M3U: %d entries\n", entries);
    const QString path =
        QDir(workDir).filePath(QStringLiteral("catalogue-bench-%1.m3u").arg(entries));
    {
        const QByteArray bytes = bench::makeM3u(entries);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return;
        }
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    figure("m3u_size", double(bytes.size()) / (1024.0 * 1024.0), "MB");
    note("m3u_file", path);

    const HistoryMarks marks = someMarks(300000, 1000);
    const int cores = std::max(1, QThread::idealThreadCount());
    {
        // As the app does it: on a pool thread, on memory that thread's heap never had.
        QElapsedTimer t;
        t.start();
        M3uParse cold = QtConcurrent::run([&] {
                            M3uParse p = parseM3uUtf8(bytes, marks, cores);
                            addM3uVirtualCategories(
                                p.catalogue, [](const QString&, const QString& d) { return d; });
                            return p;
                        }).result();
        figure("m3u_bytes_to_catalogue_pool_thread_first_run", double(t.nsecsElapsed()) / 1e6,
               "ms");
        QtConcurrent::run([c = std::move(cold)]() mutable { c = {}; }).waitForFinished();
    }
    QString text;
    timed("m3u_utf8_decode", medianMs([&] { text = QString::fromUtf8(bytes); }));
    M3uParse parse;
    timed("m3u_qstring_parse_1_thread", medianMs([&] { parse = parseM3uText(text, marks, 1); }));
    if (cores > 1) {
        figure("m3u_parse_threads", double(cores), "threads");
        timed("m3u_qstring_parse_all_threads",
              medianMs([&] { parse = parseM3uText(text, marks, cores); }));
    }
    const TextLookup defaults = [](const QString&, const QString& d) { return d; };
    // A download: the UTF-8 bytes straight into records.
    timed("m3u_bytes_parse_1_thread", medianMs([&] { parse = parseM3uUtf8(bytes, marks, 1); }));
    const double full = medianMs(
        [&] {
            parse = parseM3uUtf8(bytes, marks, cores);
            addM3uVirtualCategories(parse.catalogue, defaults);
        },
        [&] { parse = {}; });
    timed("m3u_bytes_to_catalogue", full);
    figure("m3u_bytes_to_catalogue_first_run", firstRunMs, "ms");
    const Catalogue& c = parse.catalogue;
    qsizetype episods = 0;
    for (const auto& show : c.series)
        episods += show->episods ? show->episods->size() : 0;
    note("m3u_counts",
         QStringLiteral("%1 channels, %2 movies, %3 series with %4 episodes, %5 failed")
             .arg(c.channels.size())
             .arg(c.movies.size())
             .arg(c.series.size())
             .arg(episods)
             .arg(parse.failedEntries.size()));
    parse = {};

    // The product's own load from the playlist box copy, off the UI thread, as after a restart:
    // the box file is opened again and its copy read whole.
    QByteArray stored;
    timed("m3u_copy_encode",
          medianMs([&] { stored = json_text::encodeString(QByteArrayView(bytes)); }));
    timed("m3u_copy_decode", medianMs([&] { json_text::decodeString(QByteArrayView(stored)); }));
    {
        QTemporaryDir storeDir;
        {
            StorageRepository storage(storeDir.path());
            storage.openCoreStorageNow();
            storage.openDataStorageNow(QStringLiteral("bench-m3u"));
            storage.saveUtf8Data(storage_keys::savedM3uData, stored);
            storage.saveStringData(storage_keys::savedContentUpdateDate,
                                   CatalogueCache::dateText(QDateTime::currentDateTime()));
            storage.flush();
        }
        stored.clear();
        StorageRepository storage(storeDir.path());
        storage.openCoreStorageNow();
        QElapsedTimer opening;
        opening.start();
        storage.openDataStorageNow(QStringLiteral("bench-m3u"));
        figure("m3u_copy_box_open", double(opening.nsecsElapsed()) / 1e6, "ms");
        UtilRepository util(storage);
        ContentRepository content(storage, util);
        content.setM3uThreads(cores);
        M3uResult result;
        StallWatch stalls;
        double release = 0;
        const double ms = medianMs(
            [&] {
                stalls.start();
                result =
                    QCoro::waitFor(content.parseM3U(QStringLiteral("http://127.0.0.1:1/x.m3u")));
                stalls.stop();
            },
            [&] {
                // Freeing 500k records on one thread (the catalogue state holder does this on a
                // worker). Deferred deletes may hold the last references: they run here, so
                // that the next load is not charged with them.
                QElapsedTimer t;
                t.start();
                result = {};
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                release = std::max(release, double(t.nsecsElapsed()) / 1e6);
            });
        timed("m3u_copy_to_catalogue", ms);
        figure("m3u_copy_load_ui_longest_stall", stalls.longestMs(), "ms");
        figure("m3u_copy_load_ui_longest_stall_own", stalls.longestOwnMs(), "ms");
        figure("m3u_copy_load_ui_longest_stall_busy", stalls.longestBusyMs(), "ms");
        figure("m3u_free_catalogue_max", release, "ms");
        note("m3u_copy_to_catalogue_ok", result.ok && !result.catalogue.channels.isEmpty()
                                             ? QStringLiteral("yes")
                                             : QStringLiteral("NO"));
    }
    text.clear();

    if (!node)
        return;
    const QString script = QStringLiteral(BENCH_SOURCE_DIR "/node/parse.js");
    if (!QFile::exists(
            QStringLiteral(BENCH_SOURCE_DIR "/node/node_modules/iptv-playlist-parser"))) {
        note("node", "skipped: run `npm install` in " BENCH_SOURCE_DIR "/node");
        return;
    }
    // Each program gets one untimed run first, then `runs` timed runs back to back: on this VM
    // the first process to touch memory that another process just freed pays several hundred
    // ms of extra system time, whichever program it is.
    auto timed = [](const QString& program, const QStringList& args, QByteArray* out) {
        std::vector<double> times;
        for (int i = 0; i <= runs; ++i) {
            QProcess p;
            QElapsedTimer t;
            t.start();
            p.start(program, args);
            p.waitForFinished(-1);
            *out = p.readAllStandardOutput().trimmed();
            if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                return -1.0;
            if (i > 0)
                times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    QByteArray toolOut;
    QByteArray nodeOut;
    const double toolMs =
        timed(QStringLiteral(LUMORA_TOOL_PATH), {QStringLiteral("m3u"), path}, &toolOut);
    const double nodeMs = timed(QStringLiteral("node"), {script, path}, &nodeOut);
    figure("m3u_lumora_tool_wall", toolMs, "ms");
    figure("m3u_node_iptv_playlist_parser_wall", nodeMs, "ms");
    if (toolMs > 0 && nodeMs > 0)
        figure("m3u_node_vs_lumora_tool", nodeMs / toolMs, "x");
    note("m3u_node_items", QString::fromUtf8(nodeOut).replace('\n', QLatin1String("; ")));
}

// The same playlist with what real ones add to an entry: two option lines and an address
// suffix with headers.
QByteArray withEntryOptions(const QByteArray& plain) {
    QByteArray out;
    out.reserve(plain.size() * 2);
    qsizetype at = 0;
    bool afterExtinf = false;
    while (at < plain.size()) {
        qsizetype end = plain.indexOf('\n', at);
        if (end < 0)
            end = plain.size();
        const QByteArrayView line(plain.constData() + at, end - at);
        at = end + 1;
        if (line.startsWith("#EXTINF:")) {
            out += line;
            out += "\n#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux x86_64) Bench/1.0\n"
                   "#EXTVLCOPT:http-referrer=http://bench.example/\n";
            afterExtinf = true;
        } else if (afterExtinf && !line.isEmpty() && !line.startsWith('#')) {
            out += line;
            out += "|User-Agent=Mozilla%2F5.0%20Bench&Referer=http%3A%2F%2Fbench.example%2F\n";
            afterExtinf = false;
        } else {
            out += line;
            out += '\n';
        }
    }
    return out;
}

// Option lines and address suffixes must keep the parser's speed: the 100k playlist with them
// against the plain one, and (with --baseline-tool, a lumora-tool built from the commit before
// they were read) the tool on the 500k file against that build, alternately in one run.
void benchM3uForms(const QString& workDir, const QString& baselineTool, int entries) {
    std::printf("# M3U entry forms\n");
    const QByteArray plain = bench::makeM3u(100000);
    const QByteArray forms = withEntryOptions(plain);
    figure("m3u_100k_plain_size", double(plain.size()) / (1024.0 * 1024.0), "MB");
    figure("m3u_100k_options_size", double(forms.size()) / (1024.0 * 1024.0), "MB");
    M3uParse parse;
    parse = parseM3uUtf8(plain, {}, 1);
    const qsizetype plainChannels = parse.catalogue.channels.size();
    // Alternately, the records of the run before freed untimed, after one untimed parse of each
    // text: the first parse of a process lands on memory the allocator never handed out, and
    // one text timed after the other meets the heap in another state (each moved the ratio by a
    // third on their own).
    parse = parseM3uUtf8(forms, {}, 1);
    std::vector<std::pair<double, double>> plainRuns;
    std::vector<std::pair<double, double>> formsRuns;
    const auto timedParse = [&](const QByteArray& text) {
        parse = M3uParse{};
        QElapsedTimer t;
        const double cpu = processCpuMs();
        t.start();
        parse = parseM3uUtf8(text, {}, 1);
        return std::pair{double(t.nsecsElapsed()) / 1e6, processCpuMs() - cpu};
    };
    for (int i = 0; i < std::max(runs, 7); ++i) {
        plainRuns.push_back(timedParse(plain));
        formsRuns.push_back(timedParse(forms));
    }
    std::sort(plainRuns.begin(), plainRuns.end());
    std::sort(formsRuns.begin(), formsRuns.end());
    const auto [plainMs, plainCpuMs] = plainRuns[plainRuns.size() / 2];
    const auto [formsMs, formsCpuMs] = formsRuns[formsRuns.size() / 2];
    const bool sameRecords = parse.catalogue.channels.size() == plainChannels &&
                             !parse.catalogue.channels.isEmpty() &&
                             parse.catalogue.channels.first()->headers;
    lastCpuMs = plainCpuMs;
    timed("m3u_100k_plain_parse_1_thread", plainMs);
    lastCpuMs = formsCpuMs;
    timed("m3u_100k_options_parse_1_thread", formsMs);
    figure("m3u_100k_options_vs_plain", formsMs / plainMs, "x");
    note("m3u_100k_options_records",
         sameRecords ? QStringLiteral("same lists, headers read") : QStringLiteral("DIFFERENT"));

    if (baselineTool.isEmpty())
        return;
    const QString path =
        QDir(workDir).filePath(QStringLiteral("catalogue-bench-%1.m3u").arg(entries));
    if (!QFile::exists(path)) {
        note("m3u_tool_vs_baseline", "skipped: run the M3U part first");
        return;
    }
    // CPU time of the children waited for so far (user and system, all their threads).
    const auto childrenCpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    };
    // Wall and CPU time of one run: the tool spreads over every core, so on a shared machine
    // its wall time follows the other work more than its own.
    auto once = [&](const QString& program) -> std::pair<double, double> {
        QProcess p;
        const double cpu = childrenCpuMs();
        QElapsedTimer t;
        t.start();
        p.start(program, {QStringLiteral("m3u"), path});
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return {-1.0, -1.0};
        return {double(t.nsecsElapsed()) / 1e6, childrenCpuMs() - cpu};
    };
    std::vector<double> today, todayCpu;
    std::vector<double> now, nowCpu;
    once(baselineTool);
    once(QStringLiteral(LUMORA_TOOL_PATH));
    for (int i = 0; i < std::max(runs, 9); ++i) {
        const auto [baseWall, baseCpu] = once(baselineTool);
        const auto [wall, cpu] = once(QStringLiteral(LUMORA_TOOL_PATH));
        today.push_back(baseWall);
        todayCpu.push_back(baseCpu);
        now.push_back(wall);
        nowCpu.push_back(cpu);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double todayMs = median(today);
    const double nowMs = median(now);
    figure("m3u_lumora_tool_wall_baseline", todayMs, "ms");
    figure("m3u_lumora_tool_wall_now", nowMs, "ms");
    figure("m3u_lumora_tool_now_vs_baseline", nowMs / todayMs, "x");
    figure("m3u_lumora_tool_cpu_baseline", median(todayCpu), "ms");
    figure("m3u_lumora_tool_cpu_now", median(nowCpu), "ms");
    figure("m3u_lumora_tool_cpu_now_vs_baseline", median(nowCpu) / median(todayCpu), "x");
}

} // namespace

int main(int argc, char** argv) {
    configureSmallObjectHeap();
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOptions({
        {"entries", "M3U entries", "n", "500000"},
        {"movies", "Xtream movies", "n", "100000"},
        {"series", "Xtream series", "n", "20000"},
        {"channels", "Xtream live channels", "n", "50000"},
        {"runs", "runs per timing (median is printed)", "n", "3"},
        {"work", "directory for the generated playlist", "dir", QDir::tempPath()},
        {"only", "xtream, m3u, download, fresh or large-list (never by default)", "part"},
        {"large-mib", "size of the --only large-list movie list", "n", "700"},
        {"large-child", "internal: one large-list case", "kind"},
        {"large-file", "internal: the list of --large-child", "path"},
        {"scale", "lumora-devserver --scale for the download", "n", "100000"},
        {"fresh-child", "internal: one fresh-process run (load or walk)", "kind"},
        {"store", "internal: the box directory of --fresh-child", "dir"},
        {"node", "also time the Node.js parser and lumora-tool on the same file"},
        {"baseline-tool", "a lumora-tool to time against this one on the M3U file", "path"},
    });
    cli.addHelpOption();
    cli.process(app);
    runs = std::max(1, cli.value("runs").toInt());
    if (cli.isSet("large-child"))
        return runLargeListChild(cli.value("large-file"), cli.value("large-child"));
    if (cli.isSet("fresh-child")) {
        runs = 1; // one run on a heap that has served nothing yet
        return runFreshChild(cli.value("fresh-child"), cli.value("store"));
    }
    // The heap the programs run with: every figure below is on it.
    note("heap", smallObjectHeapName());
    note("cores", QString::number(QThread::idealThreadCount()));
    note("json_engine", hasSimdjson() ? QStringLiteral("simdjson") : QStringLiteral("qt"));
    const QString only = cli.value("only");
    // Xtream first: its memory figures must not carry the M3U run's peak.
    if (only.isEmpty() || only == QLatin1String("xtream"))
        benchXtream(cli.value("movies").toInt(), cli.value("series").toInt(),
                    cli.value("channels").toInt());
    if (only.isEmpty() || only == QLatin1String("m3u")) {
        benchM3u(cli.value("entries").toInt(), cli.value("work"), cli.isSet("node"));
        benchM3uForms(cli.value("work"), cli.value("baseline-tool"), cli.value("entries").toInt());
    }
    if (only.isEmpty() || only == QLatin1String("download")) {
#if defined(BENCH_DEVSERVER)
        benchXtreamDownload(QStringLiteral(BENCH_DEVSERVER), cli.value("scale").toInt());
#else
        note("xtream_download", QStringLiteral("skipped: built without lumora-devserver"));
#endif
    }
    if (only.isEmpty() || only == QLatin1String("fresh"))
        benchFreshProcess(QCoreApplication::applicationFilePath(), cli.value("movies").toInt(),
                          cli.value("series").toInt(), cli.value("channels").toInt());
    // Gigabytes of memory and disk: only when asked for.
    if (only == QLatin1String("large-list"))
        benchLargeList(QCoreApplication::applicationFilePath(), cli.value("work"),
                       cli.value("large-mib").toInt());
    return 0;
}
