#pragma once

#include "player/player.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

namespace lumora {

class VideoOutput;

// The picture of a player: mpv's render API drawing into a framebuffer object, scaled to fit and
// centred on black. Several views may show one player (the normal view and the full-screen
// page); the newest visible one draws and the others keep their last frame, so switching
// between them neither restarts the stream nor shows a black frame. While its player plays, a
// visible view keeps the screen awake.
class VideoView : public QQuickFramebufferObject {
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

    Renderer* createRenderer() const override;

signals:
    void playerChanged();
    void activeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    friend class VideoRenderer;

    void updateAttachment();
    void updateAwake();

    QPointer<Player> player_;
    QPointer<VideoOutput> output_;
    bool attached_ = false;
    bool holdsAwake_ = false;
    bool wasActive_ = false;
    std::shared_ptr<std::atomic<int>> frames_ = std::make_shared<std::atomic<int>>(0);
    QMetaObject::Connection frameConnection_;
};

} // namespace lumora
