// Answers that never end or barely move: reading stops at the size bound with a message naming
// the list, memory stays near that bound, and a small answer ends at its deadline. The memory is
// measured in a child process (this program run again on one test) against a loopback server
// that streams without end.
#include "repositories/content_repository.h"
#include "repositories/http_client.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/logger.h"
#include "support/hostile_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace lumora;

namespace {

// The child reads with this bound so the test stays quick; the rule is the same for any bound.
constexpr int kChildLimitMb = 64;
// A Qt test process idles at about 60 MB; the body may hold up to twice the bound while it grows.
constexpr long kChildPeakBoundMb = 2 * kChildLimitMb + 100;

struct ChildRun {
    bool exited = false;
    long peakMb = 0;
    QString log;
};

// Runs the Fetch test below in a fresh process and returns its peak resident size.
ChildRun runChild(const QString& kind, const QString& url) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("log.txt"));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
#ifdef __SANITIZE_ADDRESS__
    // ASan keeps freed blocks resident in its quarantine (up to 256 MB), which would count in the
    // child's peak; without the quarantine the peak is the reader's own again.
    std::erase_if(env, [](const std::string& e) { return e.starts_with("ASAN_OPTIONS="); });
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0");
#endif
    env.push_back("LUMORA_PROBE_KIND=" + kind.toStdString());
    env.push_back("LUMORA_PROBE_URL=" + url.toStdString());
    env.push_back("LUMORA_PROBE_OUT=" + out.toStdString());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=BoundedAnswerChild.Fetch";
    char* argv[] = {self.data(), filter.data(), nullptr};

    ChildRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return run;
    // A safety net against a reader that never stops, not a measure of speed.
    int status = 0;
    rusage usage{};
    for (int waited = 0;; waited += 50) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (waited > 120000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        QThread::msleep(50);
    }
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMb = usage.ru_maxrss / 1024;
    QFile log(out);
    if (log.open(QIODevice::ReadOnly))
        run.log = QString::fromUtf8(log.readAll());
    return run;
}

} // namespace

// Only meaningful as the child of the tests below.
TEST(BoundedAnswerChild, Fetch) {
    const QString kind = qEnvironmentVariable("LUMORA_PROBE_KIND");
    if (kind.isEmpty())
        GTEST_SKIP() << "runs as the child of the bounded-answer tests";
    QTemporaryDir dir;
    StorageRepository storage(dir.path());
    storage.openCoreStorageNow();
    storage.openDataStorageNow(QStringLiteral("probe"));
    UtilRepository util(storage);
    ContentRepository repository(storage, util);
    repository.httpClient().setLimits(AnswerKind::list, {qint64(kChildLimitMb) << 20, 0});
    QStringList warnings;
    Logger::setRootLevel(LogLevel::Warning);
    Logger::setRootListener([&warnings](const LogRecord& r) { warnings.append(r.message); });

    const QString url = qEnvironmentVariable("LUMORA_PROBE_URL");
    bool empty = false;
    if (kind == QLatin1String("m3u")) {
        empty = !QCoro::waitFor(repository.parseM3U(url)).ok;
    } else {
        AppGlobals::instance().xtreamApiUrl = url + QStringLiteral("?username=u&password=p");
        empty = QCoro::waitFor(repository.getContents(ContentsType::movie)).isEmpty();
    }
    Logger::setRootListener({});
    QFile out(qEnvironmentVariable("LUMORA_PROBE_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(warnings.join(QLatin1Char('\n')).toUtf8());
    EXPECT_TRUE(empty);
}

TEST(BoundedAnswers, EndlessListsStopAtTheBoundWithTheirName) {
    test::HostileServer server;
    ASSERT_TRUE(server.listening());
    const struct {
        const char* kind;
        const char* path;
        const char* message;
    } cases[] = {
        {"movies", "/endless.json", "get_vod_streams failed: the movie list is larger than 64 MB"},
        {"m3u", "/endless.m3u", "the playlist is larger than 64 MB"},
    };
    for (const auto& c : cases) {
        const ChildRun run = runChild(QString::fromLatin1(c.kind), server.baseUrl() + c.path);
        EXPECT_TRUE(run.exited) << c.kind;
        EXPECT_TRUE(run.log.contains(QLatin1String(c.message)))
            << c.kind << ": " << run.log.toStdString();
        EXPECT_LT(run.peakMb, kChildPeakBoundMb) << c.kind;
        std::printf("[ figures  ] %s: peak %ld MB with a %d MB bound\n", c.kind, run.peakMb,
                    kChildLimitMb);
    }
}

TEST(BoundedAnswers, DrippingSmallAnswerEndsAtItsDeadline) {
    test::HostileServer server;
    ASSERT_TRUE(server.listening());
    HttpClient client;
    // A byte every 400 ms never trips the 5-second silence rule; only the deadline ends it.
    client.setLimits(AnswerKind::small, {qint64(16) << 20, 1500});
    const HttpResponse r = QCoro::waitFor(
        client.get(QUrl(server.baseUrl() + "/drip?ms=400"), AnswerKind::small, "the guide answer"));
    EXPECT_FALSE(r.answered());
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.error, "the guide answer did not arrive within 1.5 seconds");
}

// A list may be large, but it cannot trickle: under the pace it ends after one window, and one
// that keeps the pace ends at the overall deadline instead of holding the request for good.
TEST(BoundedAnswers, TricklingListEndsByPaceOrDeadline) {
    test::HostileServer server;
    ASSERT_TRUE(server.listening());
    const struct {
        const char* what;
        const char* path;
        AnswerLimits limits;
        const char* error;
    } cases[] = {
        {"under the pace",
         "/drip?ms=400",
         {qint64(16) << 20, 60000, 1024, 1000},
         "the channel list arrived too slowly (under 1 KB/s); stopped reading"},
        // About 20 bytes a second keeps a pace of 5, so only the deadline ends it.
        {"at the pace",
         "/drip?ms=50",
         {qint64(16) << 20, 2500, 5, 1000},
         "the channel list did not arrive within 2.5 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient client;
        client.setLimits(AnswerKind::list, c.limits);
        const HttpResponse r = QCoro::waitFor(
            client.get(QUrl(server.baseUrl() + c.path), AnswerKind::list, "the channel list"));
        EXPECT_FALSE(r.answered());
        EXPECT_TRUE(r.timedOut);
        EXPECT_EQ(r.error, c.error);
    }
    // The shipped list limits have both rules.
    const AnswerLimits shipped = HttpClient::defaultLimits(AnswerKind::list);
    EXPECT_GT(shipped.deadlineMs, 0);
    EXPECT_GT(shipped.minBytesPerSecond * shipped.rateWindowMs, 0);
}

TEST(BoundedAnswers, AnnouncedOversizeIsRefusedAndSmallBodiesPass) {
    test::HostileServer server;
    ASSERT_TRUE(server.listening());
    server.setBody(QByteArray(4096, 'x'), "text/plain");
    HttpClient client;
    client.setLimits(AnswerKind::small, {4095, 0});
    const HttpResponse refused =
        QCoro::waitFor(client.get(QUrl(server.baseUrl() + "/body"), AnswerKind::small));
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_TRUE(refused.body.isEmpty());
    client.setLimits(AnswerKind::small, {4096, 0});
    const HttpResponse exact =
        QCoro::waitFor(client.get(QUrl(server.baseUrl() + "/body"), AnswerKind::small));
    EXPECT_TRUE(exact.ok()) << exact.error.toStdString();
    EXPECT_EQ(exact.body.size(), 4096);
}
