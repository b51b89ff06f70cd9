// guide-bench: how fast and how lean Lumora reads XMLTV guides, on generated guides that are the
// same on every run (fixed seed). Each figure is one line "name: value unit".
//
//   guide-bench [--work DIR] [--runs N] [--node] [--big]
//
// 100 MB guide (2,000 channels x 7 days, the playlist has 1,000 of them), gzip: the packed file
// to a stored guide ready (unpack, read, keep, write, open), against `gzip -dc FILE > /dev/null`
// plus a bare QXmlStreamReader walk of the unpacked file; --node adds @iptv/xmltv and epg-parser
// (npm, bench/guide/node after `npm install`) on the unpacked file, each round timing ours and
// then both of them.
// --big: a 1 GB unpacked guide (2,000 channels x 14 days with long descriptions, 900 kept): the
// peak resident memory the read adds and the longest stall of the event loop during it, then a
// "restart": the stored guide opened through the app's own path and the first guide rows asked.

#include "platform/small_object_heap.h"
#include "repositories/catalogue_cache.h"
#include "repositories/guide_build.h"
#include "repositories/guide_download.h"
#include "repositories/playlist_guide.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/thread_hand_off.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <qcoro/qcorotask.h>
#include <random>
#include <vector>
#include <zlib.h>

using namespace lumora;

namespace {

int runs = 3;

void figure(const char* name, double value, const char* unit) {
    std::printf("%s: %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}
void note(const char* name, const QString& text) {
    std::printf("%s: %s\n", name, qPrintable(text));
    std::fflush(stdout);
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Median wall time of `runs` runs in ms; the CPU time of that run goes to *cpu.
double medianMs(const std::function<void()>& work, double* cpu = nullptr) {
    std::vector<std::pair<double, double>> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double c = processCpuMs();
        t.start();
        work();
        times.push_back({double(t.nsecsElapsed()) / 1e6, processCpuMs() - c});
    }
    std::sort(times.begin(), times.end());
    if (cpu)
        *cpu = times[times.size() / 2].second;
    return times[times.size() / 2].first;
}

double memoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').first().toDouble() /
                   1024.0;
    }
    return -1;
}
void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The longest gap between two runs of a 1 ms timer: how long a window would have stood still.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        since_.start();
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
    }
    double longestMs() const { return longest_; }

private:
    void tick() {
        longest_ = std::max(longest_, double(since_.nsecsElapsed()) / 1e6);
        since_.start();
    }
    QTimer timer_;
    QElapsedTimer since_;
    double longest_ = 0;
};

const char* const kWords[] = {"news",  "morning", "report", "match", "live",  "studio", "world",
                              "film",  "classic", "night",  "talk",  "music", "kids",   "sport",
                              "today", "science", "garden", "road",  "sea",   "weather"};

QString channelId(int c) {
    return QStringLiteral("ch%1.bench").arg(c + 1);
}

// A guide of `channels` channels x `days` days of programmes 20 to 90 minutes long, texts from a
// fixed word list, times in a fixed week (UTC, with a zone), written as it is made.
qint64 writeGuide(const QString& path, int channels, int days, int descriptionWords) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    std::mt19937 random(20240501);
    auto word = [&] { return QLatin1String(kWords[random() % std::size(kWords)]); };
    QString out;
    auto flush = [&](bool force) {
        if (force || out.size() > (1 << 20)) {
            file.write(out.toUtf8());
            out.clear();
        }
    };
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM "
                          "\"xmltv.dtd\">\n<tv generator-info-name=\"guide-bench\">\n");
    for (int c = 0; c < channels; ++c)
        out += QStringLiteral("  <channel id=\"%1\">\n    <display-name>Channel %2</display-name>\n"
                              "    <icon src=\"http://img.example/%2.png\"/>\n  </channel>\n")
                   .arg(channelId(c))
                   .arg(c + 1);
    const QDateTime base(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    for (int c = 0; c < channels; ++c) {
        qint64 t = base.toSecsSinceEpoch();
        const qint64 end = t + qint64(days) * 86400;
        while (t < end) {
            const qint64 stop = t + 60 * (20 + qint64(random() % 71));
            const auto when = [](qint64 s) {
                return QDateTime::fromSecsSinceEpoch(s, Qt::UTC)
                           .toString(QStringLiteral("yyyyMMddHHmmss")) +
                       QStringLiteral(" +0000");
            };
            QString description;
            for (int w = 0; w < descriptionWords; ++w)
                description += (w ? QStringLiteral(" ") : QString()) + word();
            out += QStringLiteral("  <programme start=\"%1\" stop=\"%2\" channel=\"%3\">\n"
                                  "    <title lang=\"en\">%4 %5 &amp; %6</title>\n"
                                  "    <sub-title lang=\"en\">Episode %7</sub-title>\n"
                                  "    <desc lang=\"en\">%8.</desc>\n"
                                  "    <category lang=\"en\">%9</category>\n"
                                  "  </programme>\n")
                       .arg(when(t), when(stop), channelId(c), word(), word(), word())
                       .arg(random() % 500 + 1)
                       .arg(description, word());
            t = stop;
            flush(false);
        }
    }
    out += QStringLiteral("</tv>\n");
    flush(true);
    return file.size();
}

qint64 gzipFile(const QString& from, const QString& to) {
    QFile in(from);
    gzFile out = gzopen(QFile::encodeName(to).constData(), "wb6");
    if (!in.open(QIODevice::ReadOnly) || !out)
        return -1;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        gzwrite(out, chunk.constData(), unsigned(chunk.size()));
    }
    gzclose(out);
    return QFileInfo(to).size();
}

// Serves one file over HTTP on loopback from a thread of its own, as a guide server would.
class FileServer : public QThread {
public:
    explicit FileServer(const QString& path) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            body_ = file.readAll();
    }
    ~FileServer() override {
        requestInterruption();
        wait();
    }
    quint16 listen() {
        start();
        listening_.acquire();
        return port_;
    }

protected:
    void run() override {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        listening_.release();
        while (!isInterruptionRequested()) {
            if (!server.waitForNewConnection(100))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            QByteArray request;
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(5000))
                request += socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\nContent-Length: " +
                          QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n");
            socket->write(body_);
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(5000)) {
            }
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(5000);
        }
    }

private:
    QByteArray body_;
    QSemaphore listening_;
    quint16 port_ = 0;
};

GuideBuildInput inputFor(const QString& file, const QString& stored, int channels, int kept) {
    GuideBuildInput input;
    input.files = {file};
    input.sources = {QStringLiteral("http://guide.example/bench.xml.gz")};
    input.path = stored;
    input.fetchedAt = QDateTime::currentSecsSinceEpoch();
    // The playlist's channels: every other one of the guide, up to `kept`.
    for (int c = 0, n = 0; c < channels && n < kept; c += channels / kept, ++n)
        input.wanted.add(GuideKey{channelId(c), {}});
    return input;
}

double shellMs(const QString& command) {
    return medianMs([&] {
        QProcess p;
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        p.waitForFinished(-1);
    });
}

double bareWalkMs(const QString& plain) {
    return medianMs([&] {
        QFile f(plain);
        f.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&f);
        qint64 elements = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement)
                ++elements;
        }
        if (elements == 0)
            std::printf("bare walk read nothing\n");
    });
}

void benchHundred(const QString& work, bool node) {
    const QString plain = work + QStringLiteral("/guide100.xml");
    const QString packed = plain + QStringLiteral(".gz");
    const QString stored = work + QStringLiteral("/guide100.guide");
    if (!QFile::exists(packed)) {
        figure("guide100_plain_size", double(writeGuide(plain, 2000, 7, 12)) / 1048576.0, "MB");
        figure("guide100_gzip_size", double(gzipFile(plain, packed)) / 1048576.0, "MB");
    } else {
        figure("guide100_plain_size", double(QFileInfo(plain).size()) / 1048576.0, "MB");
        figure("guide100_gzip_size", double(QFileInfo(packed).size()) / 1048576.0, "MB");
    }
    const double gunzip = shellMs(QStringLiteral("gzip -dc '%1' > /dev/null").arg(packed));
    figure("guide100_anchor_gzip_dc", gunzip, "ms");
    const double walk = bareWalkMs(plain);
    figure("guide100_anchor_bare_qxmlstreamreader_walk", walk, "ms");

    const GuideBuildInput input = inputFor(packed, stored, 2000, 1000);
    const QString script = QStringLiteral(BENCH_SOURCE_DIR "/node/parse.mjs");
    if (node && !QDir(QStringLiteral(BENCH_SOURCE_DIR "/node/node_modules/@iptv/xmltv")).exists()) {
        note("node", "skipped: run `npm install` in " BENCH_SOURCE_DIR "/node");
        node = false;
    }
    // With --node each round times ours and then the two Node parsers, so a machine that gets
    // busier or quieter during the run weighs on all of them alike.
    const char* const parsers[] = {"iptv", "epg"};
    GuideBuildResult result;
    std::vector<std::pair<double, double>> ours; // wall, CPU
    std::vector<double> theirs[2];
    std::vector<double> ratios[2];
    QByteArray said[2];
    for (int round = 0; round < runs; ++round) {
        QElapsedTimer t;
        const double c = processCpuMs();
        t.start();
        result = buildStoredGuide(input);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ours.push_back({ms, processCpuMs() - c});
        for (int i = 0; node && i < 2; ++i) {
            QElapsedTimer n;
            n.start();
            QProcess p;
            p.start(QStringLiteral("node"), {QStringLiteral("--max-old-space-size=8192"), script,
                                             QString::fromLatin1(parsers[i]), plain});
            p.waitForFinished(-1);
            theirs[i].push_back(double(n.nsecsElapsed()) / 1e6);
            ratios[i].push_back(theirs[i].back() / ms);
            said[i] = p.readAllStandardOutput().trimmed() + p.readAllStandardError().trimmed();
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::sort(ours.begin(), ours.end());
    const double oursMs = ours[ours.size() / 2].first;
    figure("guide100_gzip_to_stored_guide", oursMs, "ms");
    figure("guide100_gzip_to_stored_guide_cpu", ours[ours.size() / 2].second, "ms");
    figure("guide100_vs_gzip_dc_plus_walk", oursMs / (gunzip + walk), "x");
    if (result.guide) {
        figure("guide100_channels_kept", result.guide->channelCount(), "");
        figure("guide100_programmes_kept", double(result.guide->programmeCount()), "");
    }
    // The app's whole way: the bytes downloaded from a server on loopback into a file as they
    // arrive, then read into the stored guide.
    {
        FileServer server(packed);
        const quint16 port = server.listen();
        QNetworkAccessManager network;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/guide100.xml.gz").arg(port));
        std::vector<double> downloads;
        std::vector<double> whole;
        for (int round = 0; round < runs; ++round) {
            QElapsedTimer t;
            t.start();
            const GuideDownload download =
                QCoro::waitFor(downloadGuide(network, url, work, 5000, qint64(2) << 30));
            downloads.push_back(double(t.nsecsElapsed()) / 1e6);
            if (download.path.isEmpty()) {
                note("guide100_download_error", download.error);
                break;
            }
            GuideBuildInput fetched = input;
            fetched.files = {download.path};
            buildStoredGuide(fetched);
            whole.push_back(double(t.nsecsElapsed()) / 1e6);
            QFile::remove(download.path);
        }
        if (!whole.empty()) {
            figure("guide100_download_only", median(downloads), "ms");
            figure("guide100_download_to_stored_guide", median(whole), "ms");
            figure("guide100_download_to_stored_guide_vs_gzip_dc_plus_walk",
                   median(whole) / (gunzip + walk), "x");
        }
    }
    for (int i = 0; node && i < 2; ++i) {
        const QByteArray name = i == 0 ? "iptv_xmltv" : "epg_parser";
        const double ms = median(theirs[i]);
        figure(("guide100_node_" + name).constData(), ms, "ms");
        figure(("guide100_node_" + name + "_vs_ours").constData(), ms / oursMs, "x");
        // The same within each round, the median of the rounds.
        figure(("guide100_node_" + name + "_vs_ours_per_round").constData(), median(ratios[i]),
               "x");
        note(("guide100_node_" + name + "_said").constData(), QString::fromUtf8(said[i].left(300)));
    }
}

GuideBuildResult buildOnPool(GuideBuildInput input) {
    return buildStoredGuide(input);
}

void benchBig(const QString& work) {
    const QString plain = work + QStringLiteral("/guide1g.xml");
    const QString packed = plain + QStringLiteral(".gz");
    const QString stored = work + QStringLiteral("/guide1g.guide");
    if (!QFile::exists(packed)) {
        figure("guide1g_plain_size", double(writeGuide(plain, 2000, 14, 170)) / 1048576.0, "MB");
        figure("guide1g_gzip_size", double(gzipFile(plain, packed)) / 1048576.0, "MB");
        QFile::remove(plain); // only the packed file is read
    } else {
        figure("guide1g_gzip_size", double(QFileInfo(packed).size()) / 1048576.0, "MB");
    }
    releaseThreadFreeMemory();
    const double before = memoryMb("VmRSS:");
    resetPeakMemory();
    StallWatch stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    PoolWork<GuideBuildResult> reading =
        runOnPool(&buildOnPool, inputFor(packed, stored, 2000, 900));
    const GuideBuildResult result = QCoro::waitFor(reading);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    stalls.stop();
    const double peak = memoryMb("VmHWM:");
    figure("guide1g_gzip_to_stored_guide", ms, "ms");
    figure("guide1g_rss_before", before, "MB");
    figure("guide1g_peak_rss_growth_while_reading", peak - before, "MB");
    figure("guide1g_ui_longest_stall", stalls.longestMs(), "ms");
    if (!result.guide) {
        note("guide1g_error", result.error);
        return;
    }
    figure("guide1g_channels_kept", result.guide->channelCount(), "");
    figure("guide1g_programmes_kept", double(result.guide->programmeCount()), "");
    figure("guide1g_stored_file", double(QFileInfo(stored).size()) / 1048576.0, "MB");
}

// After a restart: the stored guide opened the way the app opens it, and the first guide rows.
void benchRestart(const QString& work, const QString& storedFile, const char* prefix, int channels,
                  int kept) {
    QTemporaryDir dir(work + QStringLiteral("/restart-XXXXXX"));
    StorageRepository storage(dir.path());
    storage.openCoreStorageNow();
    storage.openDataStorageNow(QStringLiteral("bench"));
    UtilRepository util(storage);
    CatalogueCache cache(storage);
    PlaylistGuide guide(storage, util, cache);
    if (!QFile::copy(storedFile, guide.pathOf(QStringLiteral("bench")))) {
        note(prefix, QStringLiteral("no stored guide to open"));
        return;
    }
    ChannelList list;
    for (int c = 0; c < channels; c += channels / kept) {
        auto channel = std::make_shared<ChannelModel>();
        channel->id = QString::number(c);
        channel->title = QStringLiteral("Channel %1").arg(c + 1);
        auto info = std::make_shared<ChannelGuideInfo>();
        info->guideId = channelId(c);
        channel->guide = info;
        list.append(channel);
    }
    // The stored guide's programmes lie in a fixed week of 2024: "now" is inside it.
    const QDateTime inside(QDate(2024, 5, 3), QTime(12, 0), Qt::UTC);
    cache.setClock([inside] { return inside; });
    const double before = memoryMb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    // No guide addresses: nothing is fetched, the stored guide is what there is.
    QCoro::waitFor(guide.use(QStringLiteral("bench"), {}, list));
    const double opened = double(timer.nsecsElapsed()) / 1e6;
    const ProgramGuide first = QCoro::waitFor(guide.programsOf(QStringLiteral("0")));
    const double rows = double(timer.nsecsElapsed()) / 1e6;
    const double after = memoryMb("VmRSS:");
    std::string name = prefix;
    figure((name + "_restart_open_stored_guide").c_str(), opened, "ms");
    figure((name + "_restart_first_guide_rows").c_str(), rows, "ms");
    figure((name + "_restart_rss_growth").c_str(), after - before, "MB");
    figure((name + "_first_rows_programmes").c_str(),
           first.programs ? double(first.programs->size()) : 0, "");
    if (const auto stored = guide.stored()) {
        // The file holds the texts and a fixed record per programme; a restart maps it and
        // touches the pages of the channels it shows.
        const double texts = double(stored->textBytes()) / 1048576.0;
        figure((name + "_kept_texts").c_str(), texts, "MB");
        figure((name + "_stored_file_vs_texts").c_str(),
               double(QFileInfo(storedFile).size()) / 1048576.0 / texts, "x");
        figure((name + "_restart_rss_growth_vs_texts").c_str(), (after - before) / texts, "x");
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({
        {"work", "where the generated guides go (kept between runs)", "dir", QDir::tempPath()},
        {"runs", "runs per timed figure (the median is printed)", "n", "3"},
        {"node", "also time @iptv/xmltv and epg-parser (Node.js) on the same guide"},
        {"big", "also read a 1 GB guide for memory and stalls, and open it after a restart"},
        {"restart-only", "only open the stored guides already made (run by the bench itself, so "
                         "a restart is measured in a fresh process)"},
    });
    cli.process(app);
    runs = std::max(1, cli.value("runs").toInt());
    const QString work = cli.value("work") + QStringLiteral("/guide-bench");
    QDir().mkpath(work);
    note("cores", QString::number(QThread::idealThreadCount()));
    if (cli.isSet("restart-only")) {
        benchRestart(work, work + QStringLiteral("/guide100.guide"), "guide100", 2000, 1000);
        if (QFile::exists(work + QStringLiteral("/guide1g.guide")))
            benchRestart(work, work + QStringLiteral("/guide1g.guide"), "guide1g", 2000, 900);
        return 0;
    }
    benchHundred(work, cli.isSet("node"));
    if (cli.isSet("big"))
        benchBig(work);
    // A restart is a fresh process: run this program again for it.
    QProcess restart;
    restart.setProcessChannelMode(QProcess::ForwardedChannels);
    restart.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--restart-only"), QStringLiteral("--work"), cli.value("work")});
    restart.waitForFinished(-1);
    return 0;
}
