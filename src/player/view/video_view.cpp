/*
 * Shows a player's VideoOutput as a scene graph item and tells that output when the item can be
 * seen. A new player, a change of visibility or scene, and the end of QML construction all lead to
 * updateAttachment, which attaches or detaches the view. From then on frameReady sets
 * framePending_ and asks for a repaint, and updatePaintNode passes the flag and the sizes on to
 * the VideoNode. attached_ and holdsAwake_ remember what the output and ScreenAwake were last
 * told, so a repeated check tells them nothing twice.
 */
#include "player/view/video_view.h"

#include "player/view/screen_awake.h"
#include "player/view/video_node.h"
#include "player/view/video_output.h"

#include <QQuickWindow>
#include <utility>

namespace lumora {

VideoView::VideoView(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

VideoView::~VideoView() {
    if (holdsAwake_)
        ScreenAwake::release();
    if (output_)
        output_->detach(this);
}

// With Qt's threaded render loop this runs on the render thread while the GUI thread waits, so the
// members can be read without a lock.
QSGNode* VideoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<VideoNode*>(old);
    if (!node)
        node = new VideoNode(frames_, directFrames_);
    // framePending_ is read and cleared in one step, so a frame counts as new for a single
    // synchronisation. The window size becomes device pixels: 1280x720 at a ratio of 1.5 gives
    // 1920x1080.
    node->synchronize(
        {.shared = output_ ? output_->shared() : nullptr,
         .core = player_ ? player_->core() : nullptr,
         .active = isActive(),
         .newFrame = std::exchange(framePending_, false),
         .size = size(),
         .targetSize =
             window() ? (window()->size() * window()->effectiveDevicePixelRatio()) : QSize()});
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void VideoView::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        update();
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
        // Disconnected before detach, so a change of active view during that call cannot run the
        // handler below on half-changed members.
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
        connect(output_, &VideoOutput::frameReady, this, [this] {
            if (!isActive())
                return;
            framePending_ = true;
            update();
        });
    }
    updateAttachment();
    update();
    emit playerChanged();
}

void VideoView::componentComplete() {
    // The base call comes first because updateAttachment attaches nothing until
    // isComponentComplete() is true.
    QQuickItem::componentComplete();
    updateAttachment();
}

void VideoView::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateAttachment();
    if (change == ItemSceneChange) {
        // Whether the picture covers the whole window is decided against the window's size.
        disconnect(windowWidth_);
        disconnect(windowHeight_);
        if (data.window) {
            windowWidth_ = connect(data.window, &QWindow::widthChanged, this, &QQuickItem::update);
            windowHeight_ =
                connect(data.window, &QWindow::heightChanged, this, &QQuickItem::update);
        }
    }
}

void VideoView::updateAttachment() {
    const bool want = output_ && isComponentComplete() && isVisible() && window();
    if (want != attached_) {
        // Set before attach, so that isActive() already counts this view if activeViewChanged
        // arrives during the call.
        attached_ = want;
        // The output goes with its player; a view may outlive both (a full-screen page on the
        // window while its screen closes).
        if (output_ && want)
            output_->attach(this);
        else if (output_)
            output_->detach(this);
    }
    // The activeViewChanged handler may have noted the change already; then wasActive_ agrees and
    // the signal is not sent twice.
    if (isActive() != wasActive_) {
        wasActive_ = isActive();
        emit activeChanged();
    }
    updateAwake();
    update();
}

void VideoView::updateAwake() {
    const bool want = attached_ && player_ && player_->isPlaying();
    // Each view has at most one hold, which keeps hold and release paired.
    if (want == holdsAwake_)
        return;
    holdsAwake_ = want;
    if (want)
        ScreenAwake::hold();
    else
        ScreenAwake::release();
}

} // namespace lumora
