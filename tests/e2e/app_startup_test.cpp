#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The environment a process was started with, as the kernel keeps it.
QSet<QString> startEnvironmentOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> entries;
    for (const QByteArray& entry : file.readAll().split('\0')) {
        if (!entry.isEmpty())
            entries.insert(QString::fromLocal8Bit(entry));
    }
    return entries;
}

} // namespace

// The real program: it starts offscreen, in the environment it was given (no restart of itself
// under settings of its own, which its child processes would inherit), keeps its store in the
// per-user data directory with owner-only rights, and a termination signal ends it normally with
// the store on disk.
TEST(AppStartup, StartsAndEndsCleanlyOnSigterm) {
    QTemporaryDir home;
    QProcess app;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(LUMORA_APP, {});
    ASSERT_TRUE(app.waitForStarted(10000));

    const QString dataDir = QDir(home.path()).filePath("Lumora");
    const QString coreFile = QDir(dataDir).filePath("box_hive-lumora-box.sqlite");
    for (int i = 0; i < 100 && !QFileInfo::exists(coreFile); ++i)
        app.waitForFinished(100);
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAll().toStdString();
    const QStringList given = env.toStringList();
    EXPECT_EQ(startEnvironmentOf(app.processId()), QSet<QString>(given.begin(), given.end()));
    // The store directory is private to the user.
    EXPECT_EQ(QFileInfo(dataDir).permissions() & 0x0077, QFileDevice::Permissions())
        << "group/other bits set";

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
    EXPECT_TRUE(QFileInfo::exists(coreFile));
}

// A core box that is no database any more: the program keeps it aside under a dated name and
// starts as on a first run instead of ending at once.
TEST(AppStartup, DamagedCoreBoxIsKeptAsideAndStartUpGoesOn) {
    QTemporaryDir home;
    const QString dataDir = QDir(home.path()).filePath("Lumora");
    ASSERT_TRUE(QDir().mkpath(dataDir));
    const QString coreFile = QDir(dataDir).filePath("box_hive-lumora-box.sqlite");
    {
        QFile damaged(coreFile);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'x'));
    }
    QProcess app;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(LUMORA_APP, {});
    ASSERT_TRUE(app.waitForStarted(10000));

    QStringList aside;
    for (int i = 0; i < 100 && aside.isEmpty(); ++i) {
        app.waitForFinished(100);
        aside = QDir(dataDir).entryList({"box_hive-lumora-box.sqlite.damaged-*"}, QDir::Files);
    }
    // Before, a damaged core box ended the program within a second.
    app.waitForFinished(3000);
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAll().toStdString();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(QDir(dataDir).filePath(aside[0])).size(), 8192);

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
    QFile fresh(coreFile);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fresh.read(16).startsWith("SQLite format 3"));
}
