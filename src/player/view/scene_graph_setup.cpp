#include "player/view/scene_graph_setup.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace lumora {

void configureSceneGraph() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Qt Quick's own switches, read when it makes its first window: the surface is then asked for
    // no depth or stencil bits and the renderer uses no depth test. One set by hand wins.
    if (!qEnvironmentVariableIsSet("QSG_NO_DEPTH_BUFFER"))
        qputenv("QSG_NO_DEPTH_BUFFER", "1");
    if (!qEnvironmentVariableIsSet("QSG_NO_STENCIL_BUFFER"))
        qputenv("QSG_NO_STENCIL_BUFFER", "1");
}

} // namespace lumora
