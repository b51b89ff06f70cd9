#include <QGuiApplication>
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
    return RUN_ALL_TESTS();
}
