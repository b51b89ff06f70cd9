#pragma once

#include "player/mpv_core.h"

#include <QMatrix4x4>
#include <QSGRenderNode>
#include <QSize>
#include <QSizeF>
#include <atomic>
#include <memory>

class QOpenGLFramebufferObject;

namespace lumora {

struct RenderShared;

// What a video view hands its node at each synchronisation (the UI thread waits meanwhile).
struct VideoNodeState {
    std::shared_ptr<RenderShared> shared; // the player's render state; null without a player
    MpvCorePtr core;                      // null once the player is disposed
    bool active = false;                  // this view draws the player's picture now
    bool newFrame = false;                // mpv has a frame not drawn yet
    QSizeF size;                          // the view's size, in its own coordinates
    QSize targetSize;                     // the window's, in pixels
};

// The render-thread side of a video view, drawn in the scene's own pass in stacking order.
// When the view covers the whole render target (a full-window player, the full-screen page),
// mpv draws straight into the target: no framebuffer of its own, no second pass over the
// picture. Anywhere smaller (the live preview, a screen sliding in), mpv draws into a
// framebuffer of the view's size when a new frame comes, and that is copied into place.
// Inactive views show their last frame, or black.
class VideoNode : public QSGRenderNode {
public:
    VideoNode(std::shared_ptr<std::atomic<int>> frames,
              std::shared_ptr<std::atomic<int>> directFrames);
    ~VideoNode() override;

    void synchronize(VideoNodeState state);

    void prepare() override;
    void render(const RenderState* state) override;
    void releaseResources() override;
    StateFlags changedStates() const override;
    RenderingFlags flags() const override;
    QRectF rect() const override;

private:
    void releaseShared();
    void dropFramebuffer();

    std::shared_ptr<std::atomic<int>> frames_;
    std::shared_ptr<std::atomic<int>> directFrames_;
    std::shared_ptr<RenderShared> shared_;
    MpvCorePtr core_;
    bool active_ = false;
    bool newFrame_ = false;
    QSizeF size_;
    QMatrix4x4 modelView_;
    QSize targetSize_;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer_; // the picture, when not direct
};

} // namespace lumora
