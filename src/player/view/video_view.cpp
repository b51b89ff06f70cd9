#include "player/view/video_view.h"

#include "player/mpv_library.h"
#include "player/view/screen_awake.h"
#include "player/view/video_output.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <mpv/render_gl.h>

namespace lumora {

// Lives on the render thread; synchronize() runs while the UI thread waits.
class VideoRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit VideoRenderer(std::shared_ptr<std::atomic<int>> frames) : frames_(std::move(frames)) {}
    ~VideoRenderer() override { releaseShared(); }

    void synchronize(QQuickFramebufferObject* item) override {
        auto* view = static_cast<VideoView*>(item);
        std::shared_ptr<RenderShared> shared = view->output_ ? view->output_->shared() : nullptr;
        if (shared != shared_) {
            releaseShared();
            shared_ = std::move(shared);
            if (shared_)
                ++shared_->renderers;
        }
        core_ = view->player_ ? view->player_->core() : nullptr;
        active_ = view->isActive();
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        if (shared_ && active_ && core_)
            shared_->ensureContext(core_);
        return new QOpenGLFramebufferObject(size);
    }

    void render() override {
        if (shared_ && !core_) {
            // The player was disposed: its core may end only after the render context.
            shared_->freeContext();
        }
        if (!shared_ || !core_ || !shared_->ensureContext(core_)) {
            clearBlack();
            return;
        }
        if (!active_)
            return; // another view draws; keep the last frame
        QOpenGLFramebufferObject* fbo = framebufferObject();
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv().render_context_render(shared_->context, params);
        QQuickOpenGLUtils::resetOpenGLState();
        frames_->fetch_add(1);
    }

private:
    void clearBlack() {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }

    void releaseShared() {
        if (shared_ && --shared_->renderers == 0)
            shared_->freeContext();
        shared_.reset();
    }

    std::shared_ptr<std::atomic<int>> frames_;
    std::shared_ptr<RenderShared> shared_;
    MpvCorePtr core_;
    bool active_ = false;
};

VideoView::VideoView(QQuickItem* parent) : QQuickFramebufferObject(parent) {
    setFlag(ItemHasContents);
}

VideoView::~VideoView() {
    if (holdsAwake_)
        ScreenAwake::release();
    if (output_)
        output_->detach(this);
}

QQuickFramebufferObject::Renderer* VideoView::createRenderer() const {
    return new VideoRenderer(frames_);
}

bool VideoView::isActive() const {
    return attached_ && output_ && output_->activeView() == this && player_ &&
           !player_->isDisposed();
}

void VideoView::setPlayer(Player* player) {
    if (player == player_)
        return;
    if (player_)
        disconnect(player_, nullptr, this, nullptr);
    if (output_) {
        disconnect(output_, nullptr, this, nullptr);
        if (attached_)
            output_->detach(this);
    }
    attached_ = false;
    player_ = player;
    output_ = player && !player->isDisposed() ? VideoOutput::of(player) : nullptr;
    if (player_) {
        connect(player_, &Player::playingChanged, this, &VideoView::updateAwake);
        connect(player_, &Player::disposedChanged, this, [this] {
            updateAwake();
            update();
            emit activeChanged();
        });
        connect(player_, &QObject::destroyed, this, [this] { setPlayer(nullptr); });
    }
    if (output_) {
        connect(output_, &VideoOutput::activeViewChanged, this, [this] {
            update();
            if (isActive() != wasActive_) {
                wasActive_ = isActive();
                emit activeChanged();
            }
        });
        frameConnection_ = connect(output_, &VideoOutput::frameReady, this, [this] {
            if (isActive())
                update();
        });
    }
    updateAttachment();
    update();
    emit playerChanged();
}

void VideoView::componentComplete() {
    QQuickFramebufferObject::componentComplete();
    updateAttachment();
}

void VideoView::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickFramebufferObject::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateAttachment();
}

void VideoView::updateAttachment() {
    const bool want = output_ && isComponentComplete() && isVisible() && window();
    if (want != attached_) {
        attached_ = want;
        // The output goes with its player; a view may outlive both (a full-screen page on the
        // window while its screen closes).
        if (output_ && want)
            output_->attach(this);
        else if (output_)
            output_->detach(this);
    }
    if (isActive() != wasActive_) {
        wasActive_ = isActive();
        emit activeChanged();
    }
    updateAwake();
    update();
}

void VideoView::updateAwake() {
    const bool want = attached_ && player_ && player_->isPlaying();
    if (want == holdsAwake_)
        return;
    holdsAwake_ = want;
    if (want)
        ScreenAwake::hold();
    else
        ScreenAwake::release();
}

} // namespace lumora
