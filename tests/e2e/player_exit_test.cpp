// The place in an episode survives the program being ended by a signal: the real program on the
// virtual X display, driven by keys through xdotool as a user would (Series, the first series,
// Watch Season, its first episode), ended by SIGTERM while the episode plays.

#include "platform/box_store.h"
#include "repositories/storage_keys.h"
#include "support/devserver_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

QString waitForOutput(QProcess& app, QString& output, const QString& pattern, int timeoutMs) {
    const QRegularExpression re(pattern);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && app.state() == QProcess::Running) {
        if (re.match(output).hasMatch())
            return {};
        app.waitForReadyRead(200);
        output += QString::fromUtf8(app.readAll());
    }
    return re.match(output).hasMatch() ? QString() : QStringLiteral("no line ") + pattern;
}

// The resume list of every playlist box in the directory (the core box has none).
QString storedEpisodResumes(const QString& dataDir) {
    QString found;
    for (const QString& file : QDir(dataDir).entryList({QStringLiteral("box_*.sqlite")})) {
        const BoxContents box = BoxStore::readFile(QDir(dataDir).filePath(file));
        found += box.values.value(storage_keys::continueWatchEpisods).toString();
    }
    return found;
}

} // namespace

TEST(PlayerExit, EpisodePlaceSurvivesSigterm) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs an X display and xdotool";
    const QUrl portal(QStringLiteral(LUMORA_DEV_BASE_URL));
    if (QStringLiteral(LUMORA_IS_DEV) != QLatin1String("1") || portal.host() != "127.0.0.1")
        GTEST_SKIP() << "this build's portal is not on loopback";
    test::DevServerProcess server;
    ASSERT_TRUE(server.start({}, portal.port())) << server.error().toStdString();

    QTemporaryDir home;
    QProcess app;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(LUMORA_APP, {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QString output;
    auto shown = [&](const char* screen) {
        return waitForOutput(app, output, QStringLiteral("showing %1").arg(screen), 30000);
    };
    ASSERT_EQ(shown("HomeScreen"), "") << output.toStdString();
    // Keys go to the focused window; there is no window manager to focus it.
    QThread::msleep(1500);
    ASSERT_TRUE(xdotool({"search", "--sync", "--name", "^Lumora$", "windowfocus", "--sync"}));
    auto keys = [&](const QStringList& names) {
        for (const QString& k : names) {
            ASSERT_TRUE(xdotool({"key", k}));
            QThread::msleep(150);
        }
    };
    keys({"Right", "Right", "Return"}); // Live -> Movies -> Series
    ASSERT_EQ(shown("ContentsScreen"), "") << output.toStdString();
    QThread::msleep(1500);
    keys({"Tab", "Return"}); // the first series
    ASSERT_EQ(shown("ContentDetailScreen"), "") << output.toStdString();
    QThread::msleep(1500);
    keys({"Return"}); // Watch Season
    ASSERT_EQ(shown("SeriesSeasonScreen"), "") << output.toStdString();
    QThread::msleep(1500);
    keys({"Tab", "Right", "Return"}); // its first episode
    ASSERT_EQ(shown("PlayerScreen"), "") << output.toStdString();
    // A third of the 40 s episode.
    QThread::msleep(13000);
    EXPECT_EQ(storedEpisodResumes(QDir(home.path()).filePath("Lumora")), "");

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(15000));
    output += QString::fromUtf8(app.readAll());
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();

    // The next start reads the place back from the playlist's box.
    const QString resumes = storedEpisodResumes(QDir(home.path()).filePath("Lumora"));
    const QRegularExpression entry(QStringLiteral(R"(^\w+:\w+-0\.(\d\d),)"));
    const auto match = entry.match(resumes);
    ASSERT_TRUE(match.hasMatch()) << resumes.toStdString() << "\n" << output.toStdString();
    EXPECT_GE(match.captured(1).toInt(), 20);
    EXPECT_LE(match.captured(1).toInt(), 50);
}
