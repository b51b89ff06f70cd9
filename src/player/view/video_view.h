#pragma once

#include "player/player.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

namespace lumora {

class VideoOutput;

// The picture of a player: mpv's render API drawing in the scene's own pass, scaled to fit and
// centred on black (video_node.h). Several views may show one player (the normal view and the
// full-screen page); the newest visible one draws and the others keep their last frame, so
// switching between them neither restarts the stream nor shows a black frame. While its player
// plays, a visible view keeps the screen awake.
class VideoView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::Player* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(int framesDrawn READ framesDrawn)

public:
    explicit VideoView(QQuickItem* parent = nullptr);
    ~VideoView() override;

    Player* player() const { return player_; }
    void setPlayer(Player* player);
    // This view is the one that draws the player's picture now.
    bool isActive() const;
    // Frames rendered by this view so far (render thread counter).
    int framesDrawn() const { return frames_->load(); }
    // Of those, the ones mpv drew straight into the window's framebuffer.
    int framesDrawnDirect() const { return directFrames_->load(); }

signals:
    void playerChanged();
    void activeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void updateAttachment();
    void updateAwake();

    QPointer<Player> player_;
    QPointer<VideoOutput> output_;
    bool attached_ = false;
    bool holdsAwake_ = false;
    bool wasActive_ = false;
    QMetaObject::Connection windowWidth_, windowHeight_;
    bool framePending_ = false; // mpv has a new frame since the last synchronisation
    std::shared_ptr<std::atomic<int>> frames_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> directFrames_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace lumora
