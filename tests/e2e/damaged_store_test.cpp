#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "support/devserver_process.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;
namespace keys = lumora::storage_keys;

namespace {

// The real program, started on a data directory of its own, with its output gathered line by
// line until a wanted line shows up.
class AppRun {
public:
    // `unprivileged`: when the test runs as root (which reads and writes any file whatever its
    // permissions), the program runs as the user "nobody", so that permissions count.
    explicit AppRun(const QString& xdgDataHome, bool unprivileged = false) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", xdgDataHome);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app_.setProcessEnvironment(env);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        if (unprivileged && ::geteuid() == 0) {
            env.insert("HOME", xdgDataHome);
            app_.setProcessEnvironment(env);
            app_.start(QStringLiteral("setpriv"),
                       {"--reuid=65534", "--regid=65534", "--clear-groups", LUMORA_APP});
        } else {
            app_.start(LUMORA_APP, {});
        }
    }
    ~AppRun() {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(5000);
        }
    }

    bool started() { return app_.waitForStarted(10000); }
    bool running() const { return app_.state() == QProcess::Running; }

    // True once a line of the output matches; false when the program ends or time runs out.
    bool waitForLine(const QRegularExpression& line, int timeoutMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (line.match(output_).hasMatch())
                return true;
            if (app_.state() != QProcess::Running)
                break;
            app_.waitForReadyRead(200);
            output_ += QString::fromUtf8(app_.readAll());
        }
        output_ += QString::fromUtf8(app_.readAll());
        return line.match(output_).hasMatch();
    }

    // SIGTERM, the way a session ends; the program writes what it holds before it exits.
    int terminate() {
        ::kill(static_cast<pid_t>(app_.processId()), SIGTERM);
        if (!app_.waitForFinished(15000))
            return -1;
        output_ += QString::fromUtf8(app_.readAll());
        return app_.exitStatus() == QProcess::NormalExit ? app_.exitCode() : -1;
    }

    const QString& output() const { return output_; }

private:
    QProcess app_;
    QString output_;
};

const QRegularExpression
    homeShown(QStringLiteral(R"(\[INFO\] Screens : \S+ : showing HomeScreen)"));

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

bool execSql(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

// Start-up after a damaged store, on the real program against the stand-in portal. The program
// knows only the portal address of its build, so the server runs on that port. One first run
// makes the store every case then starts from: the core box, and the box of the selected
// playlist with its catalogue copy.
class DamagedStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const QUrl portal(QStringLiteral(LUMORA_DEV_BASE_URL));
        if (QStringLiteral(LUMORA_IS_DEV) != QLatin1String("1") || portal.host() != "127.0.0.1") {
            skipReason_ = "this build's portal is not on loopback: " + portal.toString();
            return;
        }
        server_ = std::make_unique<test::DevServerProcess>();
        if (!server_->start({}, portal.port())) {
            skipReason_ = "the stand-in portal cannot run on the build's portal port " +
                          QString::number(portal.port()) + ": " + server_->error();
            server_.reset();
            return;
        }
        first_ = std::make_unique<QTemporaryDir>();
        AppRun app(first_->path());
        if (!app.started() || !app.waitForLine(homeShown)) {
            setUpError_ = "the first run did not reach the home screen: " + app.output();
            return;
        }
        if (app.terminate() != 0)
            setUpError_ = "the first run did not end cleanly: " + app.output();
    }
    static void TearDownTestSuite() {
        first_.reset();
        server_.reset();
    }

    void SetUp() override {
        if (!skipReason_.isEmpty())
            GTEST_SKIP() << skipReason_.toStdString();
        ASSERT_TRUE(setUpError_.isEmpty()) << setUpError_.toStdString();
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(copyTree(first_->path(), home_.path()));
        dataDir_ = QDir(home_.path()).filePath("Lumora");
        StorageRepository storage(dataDir_);
        storage.openCoreStorageNow();
        playlistId_ = storage.getCoreData(keys::recentPlaylistId);
        ASSERT_FALSE(playlistId_.isEmpty());
        storage.openDataStorageNow(playlistId_);
        ASSERT_FALSE(storage.getStoredText(keys::savedMovies).isEmpty())
            << "the first run kept no movie list";
    }

    QString boxPath(const QString& boxName) const {
        return StorageRepository(dataDir_).store().pathOf(boxName);
    }

    static inline std::unique_ptr<test::DevServerProcess> server_;
    static inline std::unique_ptr<QTemporaryDir> first_;
    static inline QString skipReason_;
    static inline QString setUpError_;

    QTemporaryDir home_;
    QString dataDir_;
    QString playlistId_;
};

// A damaged box, the playlist's or the core one, no longer stops start-up: it is kept aside
// byte for byte, the home screen comes up, the other box keeps its data and the damaged one is
// filled again (the catalogue from the server, the device's choices from the portal).
TEST_F(DamagedStore, EitherBoxDamagedStillReachesHomeWithTheOtherIntact) {
    for (const bool core : {false, true}) {
        SCOPED_TRACE(core ? "core box" : "playlist box");
        QTemporaryDir home;
        ASSERT_TRUE(copyTree(home_.path(), home.path()));
        const QString dir = QDir(home.path()).filePath("Lumora");
        {
            // Something of the user's in each box, to tell kept data from refilled data.
            StorageRepository storage(dir);
            storage.openCoreStorageNow();
            storage.saveCoreData(keys::subtitleSize, "31");
            storage.openDataStorageNow(playlistId_);
            storage.saveStringData(keys::favoriteChannels, ",101,104");
            storage.flush();
        }
        const QString damaged =
            StorageRepository(dir).store().pathOf(core ? keys::coreBox : playlistId_);
        const QByteArray garbage(8192, 'x');
        {
            QFile::remove(damaged + "-wal");
            QFile::remove(damaged + "-shm");
            QFile file(damaged);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(garbage);
        }

        AppRun app(home.path());
        ASSERT_TRUE(app.started());
        EXPECT_TRUE(app.waitForLine(homeShown)) << app.output().toStdString();
        EXPECT_TRUE(app.output().contains("SEVERE] BoxStore")) << app.output().toStdString();
        ASSERT_EQ(app.terminate(), 0) << app.output().toStdString();

        const QStringList aside =
            QDir(dir).entryList({QFileInfo(damaged).fileName() + ".damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << QDir(dir).entryList().join(' ').toStdString();
        QFile kept(QDir(dir).filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), garbage);

        StorageRepository storage(dir);
        storage.openCoreStorageNow();
        EXPECT_EQ(storage.getCoreData(keys::subtitleSize), core ? "" : "31");
        EXPECT_EQ(storage.getCoreData(keys::recentPlaylistId), playlistId_);
        EXPECT_FALSE(storage.getCoreData(keys::deviceId).isEmpty());
        EXPECT_FALSE(storage.getCoreListData().isEmpty()); // the portal's languages
        storage.openDataStorageNow(playlistId_);
        EXPECT_EQ(storage.getStringData(keys::favoriteChannels), core ? ",101,104" : "");
        EXPECT_FALSE(storage.getStoredText(keys::savedMovies).isEmpty());
    }
}

// A write SQLite refuses (here a trigger in the file, standing in for a full disk or a value
// past its limits) is reported with its key and reason on the program's output, the program
// goes on, and no copy is left behind to be mistaken for the new one on the next start.
TEST_F(DamagedStore, RefusedCatalogueWriteIsReported) {
    const QString box = boxPath(playlistId_);
    ASSERT_TRUE(execSql(box, "DELETE FROM entries WHERE key = 'saved-movies';"
                             "CREATE TRIGGER refuse BEFORE INSERT ON entries"
                             " WHEN NEW.key = 'saved-movies'"
                             " BEGIN SELECT RAISE(ABORT, 'no room left'); END;"));

    AppRun app(home_.path());
    ASSERT_TRUE(app.started());
    const QRegularExpression reported(
        QStringLiteral(
            R"(\[WARNING\] BoxStore : \S+ : write of "saved-movies" to .*%1 failed: .*no room left)")
            .arg(QRegularExpression::escape(QFileInfo(box).fileName())));
    EXPECT_TRUE(app.waitForLine(reported)) << app.output().toStdString();
    EXPECT_TRUE(app.waitForLine(homeShown)) << app.output().toStdString();
    ASSERT_EQ(app.terminate(), 0) << app.output().toStdString();

    StorageRepository storage(dataDir_);
    storage.openDataStorageNow(playlistId_);
    EXPECT_TRUE(storage.getStoredText(keys::savedMovies).isEmpty());
    // The lists that could be written were.
    EXPECT_FALSE(storage.getStoredText(keys::savedChannels).isEmpty());
}

// Whatever stands in place of a box - a directory, a file the program may not read, one it may
// not write, one it can neither write nor move - the program reaches home and says once what
// became of the user's data; a file it could read keeps its favourites.
TEST_F(DamagedStore, EveryUnusableBoxReachesHomeAndIsTold) {
    enum class Make { directory, unreadable, readOnly, immutable };
    const struct {
        const char* name;
        bool core;
        Make make;
        const char* told; // a pattern of the toast
        bool favouritesKept;
    } cases[] = {
        {"a directory for the playlist box", false, Make::directory,
         "Your favourites and history for this playlist could not be read and were reset; the "
         "damaged file was kept as .*\\.damaged-",
         false},
        {"a directory for the core box", true, Make::directory,
         "Your settings could not be read and were reset; the damaged file was kept as "
         ".*\\.damaged-",
         true},
        {"an unreadable playlist box", false, Make::unreadable,
         "Your favourites and history for this playlist could not be read and were reset", false},
        {"a read-only playlist box", false, Make::readOnly,
         "A store file could not be written; it was kept as .*\\.damaged-.* and what it held "
         "goes on in a new file",
         true},
        {"a core box that can be neither written nor moved", true, Make::immutable,
         "Lumora cannot write its store in .*: changes made now will not be kept", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(copyTree(home_.path(), home.path()));
        const QString dir = QDir(home.path()).filePath("Lumora");
        {
            StorageRepository storage(dir);
            storage.openCoreStorageNow();
            storage.openDataStorageNow(playlistId_);
            storage.saveStringData(keys::favoriteChannels, ",101,104");
            storage.flush();
        }
        const QString box =
            StorageRepository(dir).store().pathOf(c.core ? keys::coreBox : playlistId_);
        // Everything of the box in its main file, so that its modes are all there is to it.
        ASSERT_TRUE(execSql(box, "PRAGMA wal_checkpoint(TRUNCATE);"));
        QFile::remove(box + "-wal");
        QFile::remove(box + "-shm");
        bool unprivileged = false;
        switch (c.make) {
        case Make::directory:
            ASSERT_TRUE(QFile::remove(box));
            ASSERT_TRUE(QDir().mkpath(box + "/inside"));
            break;
        case Make::unreadable:
        case Make::readOnly:
            unprivileged = true;
            ASSERT_EQ(::chmod(box.toLocal8Bit().constData(), c.make == Make::unreadable ? 0 : 0444),
                      0);
            break;
        case Make::immutable:
            if (QProcess::execute("chattr", {"+i", box}) != 0)
                GTEST_SKIP() << "chattr +i is not possible here";
            break;
        }
        if (unprivileged && ::geteuid() == 0) {
            // The program's own files belong to the user it runs as; the box keeps its mode.
            ASSERT_EQ(QProcess::execute("chown", {"-R", "65534:65534", home.path()}), 0);
        }
        AppRun app(home.path(), unprivileged);
        ASSERT_TRUE(app.started());
        EXPECT_TRUE(app.waitForLine(homeShown)) << app.output().toStdString();
        EXPECT_TRUE(app.waitForLine(QRegularExpression(
            QStringLiteral(R"(\[INFO\] Screens : \S+ : toast: )") + QString::fromUtf8(c.told))))
            << app.output().toStdString();
        ASSERT_EQ(app.terminate(), 0) << app.output().toStdString();
        if (c.make == Make::immutable)
            QProcess::execute("chattr", {"-i", box});

        StorageRepository storage(dir);
        storage.openCoreStorageNow();
        storage.openDataStorageNow(playlistId_);
        EXPECT_EQ(storage.getStringData(keys::favoriteChannels),
                  c.favouritesKept ? ",101,104" : "");
    }
}
