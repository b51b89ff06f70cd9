#include <QGuiApplication>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <clocale>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// Screen models run inside a real Qt event loop, headless.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Event handlers still in a short pause when the last test ended run out before the
    // application goes, instead of staying suspended for the leak check at exit.
    QTest::qWait(100);
    return result;
}
