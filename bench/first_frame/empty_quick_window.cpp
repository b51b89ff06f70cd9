// empty-quick-window: the floor for Lumora's start-up figures. A Qt Quick window of Lumora's size
// with nothing in it, on the same Qt and the same graphics API, and nothing else: no heap of its
// own, no store, no fonts.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window { width: 1280; height: 720; visible: true;"
                                      " color: \"black\" }\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
