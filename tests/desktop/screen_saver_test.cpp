// The screen-saver inhibit of the real program, against a stand-in for the desktop's
// org.freedesktop.ScreenSaver service offered by this test on the session bus: taken while a
// channel plays full window, given back on pause and when the player closes.

#include "desktop/desktop_session.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// Records every Inhibit and UnInhibit and which cookies are held.
class ScreenSaverRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    bool offer() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }

    QStringList calls;
    // Lumora's cookies held now. Libraries in the process may inhibit on their own (mpv's SDL
    // audio output takes one as "My SDL application"); only Lumora's count here.
    QSet<uint> held;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        const uint cookie = ++lastCookie_;
        calls << QStringLiteral("Inhibit %1 (%2) -> %3").arg(application, reason).arg(cookie);
        if (application == QLatin1String("Lumora"))
            held.insert(cookie);
        return cookie;
    }
    void UnInhibit(uint cookie) {
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        held.remove(cookie);
    }

private:
    uint lastCookie_ = 0;
};

} // namespace

TEST(ScreenSaver, InhibitHeldWhilePlayingFullWindowAndGivenBackOnPauseAndClose) {
    const QString missing = missingForDesktopSession();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QString why;
    const auto server = startBuildPortal(why);
    if (!server)
        GTEST_SKIP() << why.toStdString();
    ScreenSaverRecorder saver;
    ASSERT_TRUE(saver.offer());
    const auto log = [&] {
        return (saver.calls.join(QStringLiteral("; ")) + QStringLiteral("; status now ") +
                playerctl({QStringLiteral("status")}))
            .toStdString();
    };

    QTemporaryDir home;
    DesktopApp app(home.path());
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("HomeScreen"))) << app.output().toStdString();
    EXPECT_TRUE(saver.held.isEmpty()) << log();
    ASSERT_TRUE(openLivePreview(app)) << app.output().toStdString();

    // A click on the preview plays the channel full window; one inhibit is held throughout.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("200"),
                         QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return saver.held.size() == 1; })) << log();
    QTest::qWait(1000);
    EXPECT_EQ(saver.held.size(), 1) << log();

    // Paused (from the desktop's media controls): given back; resumed, and it is taken again.
    playerctl({QStringLiteral("pause")});
    EXPECT_TRUE(waitUntil([&] { return saver.held.isEmpty(); })) << log();
    EXPECT_EQ(playerctl({QStringLiteral("status")}), "Paused");
    playerctl({QStringLiteral("play")});
    EXPECT_TRUE(waitUntil([&] { return saver.held.size() == 1; })) << log();

    // Out of full screen by the bar's arrow, then Escape leaves the live screen: the player
    // closes and the inhibit goes with it.
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40"),
                 QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousemove"),
                 QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("sleep"),
                 QStringLiteral("0.3"), QStringLiteral("click"), QStringLiteral("1")}));
    QTest::qWait(1000);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("HomeScreen"), 2));
    EXPECT_TRUE(waitUntil([&] { return saver.held.isEmpty(); })) << log();
    ASSERT_TRUE(callMprisRoot(QStringLiteral("Quit")));
    EXPECT_EQ(app.waitForExit(), 0);
}

#include "screen_saver_test.moc"
