// The M3U programme guide against the real stand-in server: the demo playlist names its XMLTV
// guide, the guide is read into the store, getPrograms answers from it as the Xtream guide does,
// a restart reads the stored guide without asking, the refresh period brings one request, and a
// failed refresh keeps the stored guide and says so once.
#include "repositories/catch_up_address.h"
#include "repositories/content_repository.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "support/devserver_process.h"
#include "support/qstring_printer.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace lumora;
using lumora::test::DevServerProcess;
using lumora::test::httpGet;

namespace {

DevServerProcess* server = nullptr;
const QString guidePath = QStringLiteral("/xmltv/demo.xml.gz");
const QString failedText = QStringLiteral("The programme guide could not be updated");

struct Listing {
    QString title;
    QString start;
    QString stop;
    bool operator==(const Listing&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Listing& l) {
    return out << l.title.toStdString() << " " << l.start.toStdString() << "-"
               << l.stop.toStdString();
}

QList<Listing> listingsOf(const ProgramGuide& guide) {
    QList<Listing> out;
    for (const ProgramPtr& p : guide.programs.value_or(ProgramList{}))
        out.append({UtilRepository::decodeBase64(p->title).value_or("?"), p->start, p->stop});
    return out;
}

// One run of the app's store and catalogue client, as a start of the app has them.
struct AppRun {
    explicit AppRun(const QString& dir) : storage(dir) {
        storage.openCoreStorageNow();
        storage.openDataStorageNow(QStringLiteral("m3u-playlist"));
    }
    void setNow(const QDateTime& time) {
        repository.cache().setClock([time] { return time; });
    }
    M3uResult load() {
        M3uResult result = QCoro::waitFor(
            repository.parseM3U(server->baseUrl() + QStringLiteral("/m3u/demo.m3u")));
        // The guide follows the catalogue on its own.
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !repository.playlistGuide().isBusy(); }, 30000));
        return result;
    }
    ProgramGuide programs(const QString& id) { return QCoro::waitFor(repository.getPrograms(id)); }
    StorageRepository storage;
    UtilRepository util{storage};
    ContentRepository repository{storage, util};
};

class PlaylistGuideTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new DevServerProcess;
        ASSERT_TRUE(server->start()) << server->error().toStdString();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server && server->running());
        server->clearFaults();
        AppGlobals::instance().isM3u = true;
    }
    void TearDown() override { AppGlobals::instance().isM3u = false; }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PlaylistGuideTest, TheM3uChannelsGetTheXtreamGuidesProgrammes) {
    AppRun run(dir.path());
    const M3uResult playlist = run.load();
    ASSERT_TRUE(playlist.ok);
    EXPECT_EQ(playlist.guideUrls, QStringList{server->baseUrl() + guidePath});
    ASSERT_FALSE(playlist.catalogue.channels.isEmpty());

    // The same channel asked of the Xtream account.
    QTemporaryDir xtreamDir;
    AppRun xtream(xtreamDir.path());
    AppGlobals::instance().xtreamApiUrl =
        server->baseUrl() + QStringLiteral("/player_api.php?username=demo&password=demo");
    int compared = 0;
    for (const ChannelPtr& channel : playlist.catalogue.channels) {
        // The plain playlist's entries are the account's channels in order: 101, 102, ...
        const QString streamId = QString::number(101 + channel->id.toInt());
        AppGlobals::instance().isM3u = false;
        const ProgramGuide fromXtream = xtream.programs(streamId);
        AppGlobals::instance().isM3u = true;
        const ProgramGuide fromGuide = run.programs(channel->id);
        QList<Listing> expected;
        const qint64 dayAgo = QDateTime::currentSecsSinceEpoch() - 86400;
        // Programmes older than a day are left out for a channel without an archive.
        for (const Listing& l : listingsOf(fromXtream)) {
            if (l.stop.toLongLong() > dayAgo + 60 || channel->hasArchive)
                expected.append(l);
        }
        QList<Listing> got = listingsOf(fromGuide);
        // The two answers are a moment apart; the edge of the day may fall between them.
        if (!got.isEmpty() && !expected.isEmpty() && got.first() != expected.first())
            got.removeFirst();
        if (!expected.isEmpty() && !got.isEmpty() && got.first() != expected.first())
            expected.removeFirst();
        EXPECT_EQ(got, expected) << channel->title.toStdString();
        if (fromXtream.currentProgram) {
            ASSERT_TRUE(fromGuide.currentProgram) << channel->title.toStdString();
            EXPECT_EQ(fromGuide.currentProgram->start, fromXtream.currentProgram->start);
            ++compared;
        }
    }
    EXPECT_GT(compared, 5);
}

TEST_F(PlaylistGuideTest, ARestartReadsTheStoredGuideAndThePeriodBringsOneRequest) {
    const QDateTime start = QDateTime::currentDateTime();
    const int before = server->requestCount(guidePath);
    {
        AppRun first(dir.path());
        first.setNow(start);
        first.load();
        EXPECT_EQ(server->requestCount(guidePath), before + 1);
        EXPECT_TRUE(first.programs(QStringLiteral("0")).currentProgram);
    }
    {
        AppRun restarted(dir.path());
        restarted.setNow(start.addSecs(3600));
        QSignalSpy toasts(&restarted.util, &UtilRepository::toastRequested);
        restarted.load();
        EXPECT_EQ(server->requestCount(guidePath), before + 1); // no request
        EXPECT_TRUE(restarted.programs(QStringLiteral("0")).currentProgram);
        EXPECT_EQ(toasts.count(), 0);
    }
    {
        AppRun later(dir.path());
        later.setNow(start.addSecs(25 * 3600)); // the default period is a day
        later.load();
        EXPECT_EQ(server->requestCount(guidePath), before + 2);
    }
}

TEST_F(PlaylistGuideTest, AFailedRefreshKeepsTheStoredGuideAndSaysSoOnce) {
    const QDateTime start = QDateTime::currentDateTime();
    {
        AppRun first(dir.path());
        first.setNow(start);
        first.load();
    }
    AppRun later(dir.path());
    later.setNow(start.addSecs(25 * 3600));
    QSignalSpy toasts(&later.util, &UtilRepository::toastRequested);
    ASSERT_TRUE(server->armFault(QStringLiteral("500"), QStringLiteral("/xmltv/")));
    later.load();
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.first().first().toString(), failedText);
    const ProgramGuide kept = later.programs(QStringLiteral("0"));
    EXPECT_TRUE(kept.programs && !kept.programs->isEmpty());
    later.programs(QStringLiteral("1"));
    EXPECT_EQ(toasts.count(), 1); // asking for guides says nothing more
}

TEST_F(PlaylistGuideTest, ShiftAndArchiveOfTheEntryApplyToItsProgrammes) {
    StorageRepository storage(dir.path());
    storage.openCoreStorageNow();
    storage.openDataStorageNow(QStringLiteral("shifted"));
    UtilRepository util(storage);
    CatalogueCache cache(storage);
    PlaylistGuide guide(storage, util, cache);

    auto channel = [](const char* id, const char* guideId, qint64 shift, int archiveDays) {
        auto c = std::make_shared<ChannelModel>();
        c->id = QString::fromUtf8(id);
        c->title = QStringLiteral("Any");
        auto info = std::make_shared<ChannelGuideInfo>();
        info->guideId = QString::fromUtf8(guideId);
        info->shiftSeconds = shift;
        if (archiveDays > 0)
            info->catchUp = {QStringLiteral("shift"), QString(), archiveDays};
        c->guide = info;
        return c;
    };
    // The stand-in's first channel, as three entries: plain, 90 minutes earlier, with 3 days.
    const QString guideId = QStringLiteral("news.lumora");
    const ChannelList channels = {channel("a", "news.lumora", 0, 0),
                                  channel("b", "NEWS.LUMORA", -5400, 0),
                                  channel("c", "news.lumora", 0, 3)};
    QCoro::waitFor(guide.use(QStringLiteral("shifted"),
                             {server->baseUrl() + QStringLiteral("/xmltv/demo.xml.xz")}, channels));
    const ProgramGuide plain = QCoro::waitFor(guide.programsOf(QStringLiteral("a")));
    const ProgramGuide shifted = QCoro::waitFor(guide.programsOf(QStringLiteral("b")));
    const ProgramGuide archived = QCoro::waitFor(guide.programsOf(QStringLiteral("c")));
    ASSERT_TRUE(plain.programs && shifted.programs && archived.programs);
    ASSERT_FALSE(plain.programs->isEmpty());
    // The same programme, 90 minutes earlier.
    const ProgramModel& p = *plain.programs->last();
    const ProgramModel& s = *shifted.programs->last();
    EXPECT_EQ(s.start.toLongLong(), p.start.toLongLong() - 5400);
    EXPECT_EQ(s.title, p.title);
    // Three days of archive: older programmes are kept, the past ones within it are playable.
    EXPECT_GT(archived.programs->size(), plain.programs->size());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const ProgramPtr& program : *archived.programs) {
        const qint64 begin = program->start.toLongLong();
        EXPECT_EQ(program->hasArchive, begin <= now && begin >= now - 3 * 86400)
            << program->start.toStdString();
    }
    for (const ProgramPtr& program : *plain.programs)
        EXPECT_FALSE(program->hasArchive);
}

// An Xtream channel whose short guide is empty falls back on the account's xmltv.php: one request
// for all channels, none for channels whose short guide has entries.
TEST_F(PlaylistGuideTest, AnXtreamChannelWithoutShortGuideFallsBackOnTheAccountsXmltv) {
    AppGlobals& g = AppGlobals::instance();
    g.isM3u = false;
    g.xtreamHost = server->baseUrl();
    g.xtreamUser = QStringLiteral("demo");
    g.xtreamPassword = QStringLiteral("demo");
    g.xtreamApiUrl =
        server->baseUrl() + QStringLiteral("/player_api.php?username=demo&password=demo");
    AppRun run(dir.path());
    ASSERT_FALSE(QCoro::waitFor(run.repository.getChannels()).isEmpty());
    const int before = server->requestCount(QStringLiteral("/xmltv.php"));

    const ProgramGuide shortGuide = run.programs(QStringLiteral("101"));
    ASSERT_TRUE(shortGuide.programs && !shortGuide.programs->isEmpty());
    EXPECT_EQ(server->requestCount(QStringLiteral("/xmltv.php")), before);

    // 109 has nothing in get_simple_data_table; the panel's XMLTV export has it.
    const ProgramGuide fallback = run.programs(QStringLiteral("109"));
    ASSERT_TRUE(fallback.programs && !fallback.programs->isEmpty());
    EXPECT_TRUE(fallback.currentProgram);
    EXPECT_EQ(server->requestCount(QStringLiteral("/xmltv.php")), before + 1);
    run.programs(QStringLiteral("109"));
    EXPECT_EQ(server->requestCount(QStringLiteral("/xmltv.php")), before + 1);
}

// The demo playlist's archive channels carry three kinds of catch-up attributes, and the stand-in
// plays the addresses they make only for a past programme.
TEST_F(PlaylistGuideTest, TheDemoPlaylistsCatchUpAddressesPlay) {
    if (!DevServerProcess::mediaReady())
        GTEST_SKIP() << "demo media missing: run scripts/make-media";
    AppRun run(dir.path());
    const M3uResult playlist = run.load();
    QStringList modes;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const ChannelPtr& channel : playlist.catalogue.channels) {
        if (!channel->hasArchive)
            continue;
        const CatchUpRule& rule = channel->guide->catchUp;
        if (modes.contains(rule.mode))
            continue;
        modes.append(rule.mode);
        struct Case {
            qint64 start;
            int status;
        };
        for (const Case& c : {Case{now - 7200, 200}, Case{now + 7200, 404}}) {
            const std::optional<QString> address =
                catchUpAddress(channel->m3uUrl, rule, c.start, c.start + 1800, now);
            ASSERT_TRUE(address) << rule.mode.toStdString();
            EXPECT_EQ(httpGet(QUrl(*address), 10000, 4096).status, c.status)
                << address->toStdString();
        }
    }
    EXPECT_EQ(modes, (QStringList{"default", "append", "shift"}));
}

// The stand-in's guide is a valid XMLTV file by the format's own validator.
TEST_F(PlaylistGuideTest, TheStandInsGuideIsValidXmltv) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("tv_validate_file"));
    if (validator.isEmpty())
        GTEST_SKIP() << "tv_validate_file (xmltv-util) is not installed";
    const test::HttpReply reply = httpGet(server->url(QStringLiteral("/xmltv/demo.xml")));
    ASSERT_EQ(reply.status, 200);
    const QString file = dir.filePath(QStringLiteral("demo.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reply.body);
    out.close();
    QProcess check;
    // The validator reads the DTD from the network unless told where Debian keeps it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XMLTV_SUPPLEMENT"), QStringLiteral("/usr/share/xmltv"));
    check.setProcessEnvironment(environment);
    check.start(validator, {file});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}
