// One very large movie list (700 MiB by default) downloaded, built and stored through the real
// ContentRepository, as a due refresh does it: the process's peak memory over the list's size,
// with the length announced and without, and the longest stall of the event loop while the
// answer is read on this thread (as before) and on the HTTP client's reader thread (as now).

#include "bench_figures.h"
#include "corpus.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "repositories/xtream_lists.h"
#include "shared/config/app_globals.h"
#include "xtream_sections.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <qcoro/qcorotask.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace lumora;

namespace bench {

namespace {

// Serves one file to every GET on a loopback port, from the page cache (sendfile), so the
// server adds nothing to this process's memory. `announce` false: no Content-Length, the end
// is the closed connection, as some panels answer.
class FileServer {
public:
    FileServer(QString path, bool announce) : path_(std::move(path)), announce_(announce) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(listen_, 4);
        socklen_t length = sizeof at;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FileServer() {
        stopping_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    void serve() {
        while (!stopping_) {
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            char request[4096];
            std::string head;
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::read(client, request, sizeof request);
                if (got <= 0)
                    break;
                head.append(request, size_t(got));
            }
            const int file = ::open(path_.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
            struct stat info {};
            ::fstat(file, &info);
            std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            reply += announce_ ? "Content-Length: " + std::to_string(info.st_size) + "\r\n"
                               : std::string();
            reply += "Connection: close\r\n\r\n";
            ::write(client, reply.data(), reply.size());
            off_t offset = 0;
            while (offset<info.st_size&& ::sendfile(client, file, &offset,
                                                    size_t(info.st_size - offset))> 0) {
            }
            ::close(file);
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    QString path_;
    bool announce_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

struct LargeRun {
    double seconds = 0;
    double baseMb = 0;
    double peakMb = 0;
    double afterMb = 0;
    qsizetype movies = 0;
    double longestStallMs = 0;
    double longestOwnMs = 0;
    double longestBusyMs = 0;
};

LargeRun loadOnce(const QString& file, bool announce, bool readOnThisThread) {
    FileServer server(file, announce);
    QTemporaryDir boxes;
    LargeRun run;
    {
        StorageRepository storage(boxes.path());
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("large"));
        UtilRepository util(storage);
        ContentRepository repository(storage, util);
        repository.httpClient().setListsReadOnCallingThread(readOnThisThread);
        AppGlobals::instance().xtreamApiUrl =
            QStringLiteral("http://127.0.0.1:%1/player_api.php?username=a&password=b")
                .arg(server.port());
        releaseFreedMemory();
        run.baseMb = memoryMb("VmRSS:");
        resetPeakMemory();
        StallWatch stalls;
        stalls.start();
        QElapsedTimer clock;
        clock.start();
        const CatalogueLoadPtr load = repository.beginLoad();
        const ContentList movies =
            QCoro::waitFor(repository.getContents(ContentsType::movie, load));
        run.seconds = clock.elapsed() / 1000.0;
        stalls.stop();
        // The bench waits for the copy to be written (the program does so only at exit), so
        // that the writer's share of the peak is counted.
        storage.flush();
        run.longestStallMs = stalls.longestMs();
        run.longestOwnMs = stalls.longestOwnMs();
        run.longestBusyMs = stalls.longestBusyMs();
        run.movies = movies.size();
        run.peakMb = memoryMb("VmHWM:");
        run.afterMb = memoryMb("VmRSS:");
    }
    releaseFreedMemory();
    return run;
}

} // namespace

// The same steps one by one (download, build, store), the peak after each: where the memory goes.
void stagesOnce(const QString& file) {
    FileServer server(file, true);
    QTemporaryDir boxes;
    StorageRepository storage(boxes.path());
    storage.openCoreStorageNow();
    storage.openDataStorageNow(QStringLiteral("large"));
    HttpClient http;
    const double sizeMb = QFileInfo(file).size() / 1048576.0;
    const double base = memoryMb("VmRSS:");
    resetPeakMemory();
    auto stage = [&](const char* name) {
        std::printf(
            "large_list_stage_%s: peak %.0f MB over the start (%.2fx the list), now %.0f MB\n",
            name, memoryMb("VmHWM:") - base, (memoryMb("VmHWM:") - base) / sizeMb,
            memoryMb("VmRSS:") - base);
    };
    HttpResponse response = QCoro::waitFor(http.get(
        QUrl(QStringLiteral("http://127.0.0.1:%1/list").arg(server.port())), AnswerKind::list));
    stage("downloaded");
    XtreamBuild built = buildXtreamList(XtreamList::movies, response.body, {});
    stage("built");
    storage.saveUtf8Data(QStringLiteral("saved-movies"), response.body);
    stage("handed_to_the_store");
    storage.flush();
    stage("stored");
    response = HttpResponse{};
    stage("body_dropped");
    std::printf("large_list_stage_records: %lld\n", qlonglong(built.contents.size()));
}

int runLargeListChild(const QString& file, const QString& kind) {
    if (kind == QLatin1String("stages")) {
        stagesOnce(file);
        return 0;
    }
    const bool announce = kind.startsWith(QLatin1String("announced"));
    const bool onThisThread = kind.endsWith(QLatin1String("read_on_ui"));
    const double sizeMb = QFileInfo(file).size() / 1048576.0;
    const LargeRun run = loadOnce(file, announce, onThisThread);
    const QByteArray name = kind.toLatin1();
    const char* k = name.constData();
    std::printf("large_list_%s_movies: %lld\n", k, qlonglong(run.movies));
    std::printf("large_list_%s_seconds: %.1f s\n", k, run.seconds);
    std::printf("large_list_%s_peak_rss: %.0f MB (%.2fx the list; %.0f MB before the load)\n", k,
                run.peakMb, run.peakMb / sizeMb, run.baseMb);
    std::printf("large_list_%s_peak_over_before: %.0f MB (%.2fx the list)\n", k,
                run.peakMb - run.baseMb, (run.peakMb - run.baseMb) / sizeMb);
    std::printf("large_list_%s_rss_after: %.0f MB\n", k, run.afterMb);
    std::printf("large_list_%s_longest_stall: %.1f ms (own %.1f ms, busy %.1f ms)\n", k,
                run.longestStallMs, run.longestOwnMs, run.longestBusyMs);
    return run.movies > 0 ? 0 : 1;
}

void benchLargeList(const QString& self, const QString& workDir, int mib) {
    std::printf("# One large movie list, downloaded, built and stored (%d MiB)\n", mib);
    const QString file = QDir(workDir).filePath(QStringLiteral("lumora-large-movies.json"));
    const qint64 wanted = qint64(mib) << 20;
    if (QFileInfo(file).size() < wanted * 98 / 100 || QFileInfo(file).size() > wanted) {
        // About 290 bytes a movie in this corpus; generated in pieces so that the bench's own
        // memory stays small, each piece a list whose brackets are joined by commas.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            note("large_list", QStringLiteral("skipped: cannot write %1").arg(file));
            return;
        }
        out.write("[");
        qint64 written = 1;
        unsigned seed = 1;
        while (written < wanted - (qint64(40) << 20)) {
            const QByteArray piece = makeXtream(100000, 0, 0, seed++).movies;
            if (written > 1) {
                out.write(",");
                ++written;
            }
            out.write(piece.constData() + 1, piece.size() - 2);
            written += piece.size() - 2;
        }
        out.write("]");
        out.close();
    }
    const double sizeMb = QFileInfo(file).size() / 1048576.0;
    std::printf("large_list_size: %.1f MB\n", sizeMb);
    std::fflush(stdout);
    // Each case in a process of its own, so that none starts on memory another left behind.
    for (const char* kind : {"announced_read_on_ui", "announced_read_off_ui",
                             "unannounced_read_on_ui", "unannounced_read_off_ui", "stages"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(self, {"--large-child", QString::fromLatin1(kind), "--large-file", file});
        child.waitForFinished(-1);
        if (child.exitCode() != 0)
            std::printf("large_list_%s: the run failed\n", kind);
        std::fflush(stdout);
    }
}

} // namespace bench
