#include "player/view/scene_graph_setup.h"

#include <QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>
#include <clocale>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// Drawing tests: OpenGL scene graph on a real (virtual) X display.
int main(int argc, char** argv) {
    lumora::configureSceneGraph();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
