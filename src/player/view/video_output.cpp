#include "player/view/video_output.h"

#include "player/mpv_library.h"
#include "player/player.h"
#include "shared/utils/logger.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <mpv/render_gl.h>

namespace lumora {
namespace {

const Logger& log() {
    static const Logger logger(QStringLiteral("VideoOutput"));
    return logger;
}

// mpv looks up its GL functions through this, so a GL context must be current on the calling
// thread; without one the result is null.
void* procAddress(void*, const char* name) {
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(name)) : nullptr;
}

// mpv calls this from its own threads whenever a new frame is due.
void onMpvUpdate(void* data) {
    auto* shared = static_cast<RenderShared*>(data);
    // Held across the post, so ~VideoOutput cannot finish while the output is in use here. The
    // call is only queued because mpv forbids using its API inside this callback.
    std::lock_guard lock(shared->mutex);
    if (shared->output)
        QMetaObject::invokeMethod(shared->output.data(), "onFrameReady", Qt::QueuedConnection);
}

} // namespace

bool RenderShared::ensureContext(const MpvCorePtr& forCore) {
    if (context)
        return true;
    if (!forCore || !QOpenGLContext::currentContext())
        return false;
    mpv_opengl_init_params glInit{procAddress, nullptr};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    std::vector<mpv_render_param> params{{MPV_RENDER_PARAM_API_TYPE, apiType},
                                         {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit}};
    // Qt's X11 display is not handed over: the interops that would use it call Xlib from mpv's
    // threads on a connection Qt drives from its own, which breaks the connection ("The X11
    // connection broke").
    params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
    mpv_render_context* created = nullptr;
    const int rc = mpv().render_context_create(&created, forCore->handle(), params.data());
    if (rc < 0) {
        log().severe(QStringLiteral("render context: %1").arg(mpv().error_string(rc)));
        return false;
    }
    context = created;
    core = forCore;
    mpv().render_context_set_update_callback(context, onMpvUpdate, this);
    std::lock_guard lock(mutex);
    if (output)
        QMetaObject::invokeMethod(output.data(), "onContextCreated", Qt::QueuedConnection);
    return true;
}

void RenderShared::freeContext() {
    if (!context)
        return;
    // Not under the mutex: freeing waits for mpv's threads, which may be in onMpvUpdate.
    mpv().render_context_free(std::exchange(context, nullptr));
    MpvCorePtr released = std::move(core);
    {
        std::lock_guard lock(mutex);
        if (output)
            QMetaObject::invokeMethod(output.data(), "onContextFreed", Qt::QueuedConnection);
    }
    // If the player was disposed meanwhile, the core ends here, after its render context.
    released.reset();
}

VideoOutput* VideoOutput::of(Player* player) {
    if (!player)
        return nullptr;
    // A second view of the same player finds the first one's output here and so shares its render
    // state.
    if (auto* existing = player->findChild<VideoOutput*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new VideoOutput(player);
}

VideoOutput::VideoOutput(Player* player)
    : QObject(player), shared_(std::make_shared<RenderShared>()) {
    shared_->output = this;
}

VideoOutput::~VideoOutput() {
    std::lock_guard lock(shared_->mutex);
    shared_->output = nullptr;
}

Player* VideoOutput::player() const {
    return static_cast<Player*>(parent());
}

void VideoOutput::attach(QObject* view) {
    views_.removeAll(view);
    views_.removeAll(nullptr);
    views_.append(view);
    emit activeViewChanged();
}

void VideoOutput::detach(QObject* view) {
    const bool wasActive = activeView() == view;
    views_.removeAll(view);
    views_.removeAll(nullptr);
    if (wasActive)
        emit activeViewChanged();
}

void VideoOutput::onContextCreated() {
    player()->setVideoOutputReady(true);
}

void VideoOutput::onContextFreed() {
    player()->setVideoOutputReady(false);
}

void VideoOutput::onFrameReady() {
    emit frameReady();
}

} // namespace lumora
