#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

// The real program: it starts offscreen, keeps its store in the per-user data directory with
// owner-only rights, and a termination signal ends it normally with the store on disk.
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
    // The store directory is private to the user.
    EXPECT_EQ(QFileInfo(dataDir).permissions() & 0x0077, QFileDevice::Permissions())
        << "group/other bits set";

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
    EXPECT_TRUE(QFileInfo::exists(coreFile));
}
