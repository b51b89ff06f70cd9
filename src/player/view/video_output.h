#pragma once

#include "player/mpv_core.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <memory>
#include <mutex>

struct mpv_render_context;

namespace lumora {

class Player;
class VideoOutput;

// What the render thread shares with the UI thread about one player's picture. mpv allows one
// render context per core; every view of the player draws through this one. All views live in
// the same window, so they share the scene graph's GL context and the render context can move
// from view to view without being recreated.
struct RenderShared {
    std::mutex mutex;
    mpv_render_context* context = nullptr; // render thread only
    MpvCorePtr core;                       // held while the context exists
    QPointer<VideoOutput> output;          // told about new frames (any thread, under mutex)
    int renderers = 0;                     // render thread only

    // Render thread, GL current. Creates the context on first use; false when impossible.
    bool ensureContext(const MpvCorePtr& core);
    // Render thread, GL current. Frees the context (and lets go of the core).
    void freeContext();
};

// The video output of one player: the views showing its picture, the one that draws now, and
// the shared render state. A child of its player, so it goes away with it.
class VideoOutput : public QObject {
    Q_OBJECT

public:
    static VideoOutput* of(Player* player);

    Player* player() const;
    const std::shared_ptr<RenderShared>& shared() const { return shared_; }

    // A view starts or stops showing this output. The newest attached view draws; when it goes,
    // the one before it takes over (full-screen page and back).
    void attach(QObject* view);
    void detach(QObject* view);
    QObject* activeView() const { return views_.isEmpty() ? nullptr : views_.last().data(); }

    // Queued from the render thread.
    Q_INVOKABLE void onContextCreated();
    Q_INVOKABLE void onContextFreed();
    Q_INVOKABLE void onFrameReady();

signals:
    void activeViewChanged();
    void frameReady();

private:
    explicit VideoOutput(Player* player);
    ~VideoOutput() override;

    QVector<QPointer<QObject>> views_;
    std::shared_ptr<RenderShared> shared_;
};

} // namespace lumora
