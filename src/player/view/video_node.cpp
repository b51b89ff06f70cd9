#include "player/view/video_node.h"

#include "player/mpv_library.h"
#include "player/view/video_output.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QVector3D>
#include <algorithm>
#include <cmath>
#include <mpv/render_gl.h>

namespace lumora {
namespace {

// Where the node's rectangle lands in the render target: OpenGL window coordinates (origin at
// the bottom left, in the target's pixels). `sceneTopIsUp` when the scene's top is drawn at the
// target's top, as on a window's own framebuffer: mpv then draws the picture flipped.
struct Placement {
    QRect pixels;
    bool sceneTopIsUp = true;
};

Placement place(const QMatrix4x4& toClip, const QSizeF& size, const QRect& viewport) {
    const QVector3D topLeft = toClip.map(QVector3D(0, 0, 0));
    const QVector3D bottomRight =
        toClip.map(QVector3D(float(size.width()), float(size.height()), 0));
    auto pixel = [](float ndc, int origin, int extent) {
        return int(std::lround(origin + (double(ndc) + 1) * 0.5 * extent));
    };
    const int x0 = pixel(topLeft.x(), viewport.x(), viewport.width());
    const int x1 = pixel(bottomRight.x(), viewport.x(), viewport.width());
    const int yTop = pixel(topLeft.y(), viewport.y(), viewport.height());
    const int yBottom = pixel(bottomRight.y(), viewport.y(), viewport.height());
    Placement at;
    at.sceneTopIsUp = yTop > yBottom;
    at.pixels = QRect(QPoint(std::min(x0, x1), std::min(yTop, yBottom)),
                      QPoint(std::max(x0, x1) - 1, std::max(yTop, yBottom) - 1));
    return at;
}

// Within a pixel of the whole target (rounding of the scene's matrices).
bool coversWhole(const QRect& pixels, const QRect& whole) {
    return std::abs(pixels.left() - whole.left()) <= 1 &&
           std::abs(pixels.right() - whole.right()) <= 1 &&
           std::abs(pixels.top() - whole.top()) <= 1 &&
           std::abs(pixels.bottom() - whole.bottom()) <= 1;
}

// Limits what follows to `area` and to the clip the scene gives the node.
void scissorTo(QOpenGLExtraFunctions* gl, QRect area, const QSGRenderNode::RenderState* state) {
    if (state->scissorEnabled())
        area &= state->scissorRect();
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(area.x(), area.y(), std::max(0, area.width()), std::max(0, area.height()));
}

void fillBlack(QOpenGLExtraFunctions* gl, const QRect& area,
               const QSGRenderNode::RenderState* state) {
    scissorTo(gl, area, state);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

void drawMpv(mpv_render_context* context, GLuint framebuffer, const QSize& size, bool flip) {
    mpv_opengl_fbo target{int(framebuffer), size.width(), size.height(), 0};
    int flipY = flip ? 1 : 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv().render_context_render(context, params);
}

} // namespace

VideoNode::VideoNode(std::shared_ptr<std::atomic<int>> frames,
                     std::shared_ptr<std::atomic<int>> directFrames)
    : frames_(std::move(frames)), directFrames_(std::move(directFrames)) {}

VideoNode::~VideoNode() {
    releaseResources();
}

void VideoNode::synchronize(VideoNodeState state) {
    if (state.shared != shared_) {
        releaseShared();
        dropFramebuffer(); // another player's picture
        shared_ = std::move(state.shared);
        if (shared_)
            ++shared_->renderers;
    }
    // A view that takes over draws the current frame at once.
    newFrame_ = newFrame_ || state.newFrame || (state.active && !active_);
    core_ = std::move(state.core);
    active_ = state.active;
    size_ = state.size;
    targetSize_ = state.targetSize;
}

void VideoNode::prepare() {
    // Qt 6.4 sets the node's matrix for this call only; in render() it points at nothing.
    if (matrix())
        modelView_ = *matrix();
}

void VideoNode::render(const RenderState* state) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    if (shared_ && !core_) {
        // The player was disposed: its core may end only after the render context.
        shared_->freeContext();
    }
    GLint target = 0;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The render target is the window's (its framebuffer, or the texture a grab draws into);
    // OpenGL's viewport is not set for the node yet, so its size comes from the window.
    const QRect whole(QPoint(0, 0), targetSize_);
    const Placement at = place(*state->projectionMatrix() * modelView_, size_, whole);
    // Nothing to draw, or a rectangle no framebuffer could hold (a view scaled far past its
    // window).
    if (at.pixels.isEmpty() || whole.isEmpty() || at.pixels.width() > 16384 ||
        at.pixels.height() > 16384)
        return;

    if (!shared_ || !core_ || !shared_->ensureContext(core_)) {
        fillBlack(gl, at.pixels, state);
        return;
    }
    const bool direct = active_ && coversWhole(at.pixels, whole) && inheritedOpacity() > 0.999 &&
                        !state->stencilEnabled() &&
                        (!state->scissorEnabled() || state->scissorRect().contains(whole));
    if (direct) {
        // Whatever the scene drew before is covered by the picture and its black bars.
        dropFramebuffer();
        drawMpv(shared_->context, GLuint(target), whole.size(), at.sceneTopIsUp);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        frames_->fetch_add(1);
        directFrames_->fetch_add(1);
        return;
    }
    if (active_ && (!framebuffer_ || framebuffer_->size() != at.pixels.size())) {
        framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(at.pixels.size());
        newFrame_ = true;
    }
    if (!framebuffer_) {
        fillBlack(gl, at.pixels, state); // another view draws and this one never did
        return;
    }
    if (active_ && newFrame_) {
        drawMpv(shared_->context, framebuffer_->handle(), framebuffer_->size(), at.sceneTopIsUp);
        newFrame_ = false;
        frames_->fetch_add(1);
    }
    // The kept picture, copied into place (an inactive view keeps its last frame).
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_->handle());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
    scissorTo(gl, at.pixels, state);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const QSize from = framebuffer_->size();
    gl->glBlitFramebuffer(0, 0, from.width(), from.height(), at.pixels.left(), at.pixels.top(),
                          at.pixels.right() + 1, at.pixels.bottom() + 1, GL_COLOR_BUFFER_BIT,
                          from == at.pixels.size() ? GL_NEAREST : GL_LINEAR);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
}

void VideoNode::releaseResources() {
    dropFramebuffer();
    releaseShared();
}

QSGRenderNode::StateFlags VideoNode::changedStates() const {
    return ViewportState | ScissorState | ColorState | BlendState | DepthState | StencilState |
           CullState | RenderTargetState;
}

QSGRenderNode::RenderingFlags VideoNode::flags() const {
    // Not depth aware: the scene draws in stacking order around the picture, so what lies over
    // it (the control bar, subtitles) is drawn after it.
    return BoundedRectRendering;
}

QRectF VideoNode::rect() const {
    return QRectF(QPointF(0, 0), size_);
}

void VideoNode::releaseShared() {
    if (shared_ && --shared_->renderers == 0)
        shared_->freeContext();
    shared_.reset();
}

void VideoNode::dropFramebuffer() {
    // The scene's context is current here (render thread, node destruction and
    // releaseResources included); without one, Qt defers the object's deletion to its context.
    framebuffer_.reset();
}

} // namespace lumora
