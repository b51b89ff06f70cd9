/*
 * Runs the playlist screen's two requests, switching and deleting, as coroutines started from
 * plain methods, and reads the device's identity from the globals. A switch goes from
 * connectPlaylist() to switchTo(), with busy_ turning away further switches until it ends; a
 * deletion goes through remove() and does not touch busy_.
 */
#include "views/playlist/playlist_screen_model.h"

#include "repositories/playlist_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "views/my_app.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace lumora {
namespace {

constexpr auto kLongestSwitch = 10000ms;

} // namespace

PlaylistScreenModel::PlaylistScreenModel(QObject* parent) : ScreenModel(parent) {}

QString PlaylistScreenModel::macAddress() const {
    return globals().macAddress;
}
QString PlaylistScreenModel::deviceKey() const {
    return globals().deviceKey;
}
QString PlaylistScreenModel::portalWebAddress() const {
    const AppGlobals& values = globals();
    // Falls back to baseUrl when the globals hold no separate web address.
    return values.portalWebAddress.isEmpty() ? values.baseUrl : values.portalWebAddress;
}

void PlaylistScreenModel::connectPlaylist(const QString& playlistId) {
    if (busy_)
        return;
    if (playlistId == app().selectedPlaylistId()) {
        emit closeRequested();
        return;
    }
    QCoro::Task<> task = switchTo(playlistId);
    Q_UNUSED(task);
}

QCoro::Task<> PlaylistScreenModel::switchTo(QString playlistId) {
    QPointer<PlaylistScreenModel> self(this);
    busy_ = true;
    emit busyChanged();
    // Whichever comes first: the selection's outcome or the ten seconds.
    auto outcome = std::make_shared<std::optional<bool>>();
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(kLongestSwitch);
    // The outcome is shared by pointer because the selection may finish after switchTo() has
    // stopped waiting and its locals are gone. Having no captures, the coroutine does not depend
    // on this lambda object.
    auto selecting = [](MyApp& app, QString id,
                        std::shared_ptr<std::optional<bool>> outcome) -> QCoro::Task<> {
        *outcome = co_await app.selectPlaylist(id);
    };
    QCoro::Task<> running = selecting(app(), playlistId, outcome);
    Q_UNUSED(running);
    // Looks every 20 ms, so at most about 500 times in ten seconds; a selection that finishes
    // without suspending skips the loop.
    while (!outcome->has_value() && limit.isActive()) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(20ms);
        co_await tick;
        if (!self)
            co_return;
    }
    busy_ = false;
    emit busyChanged();
    // Only a reported failure keeps the screen open; running out of time closes it without a
    // toast.
    if (outcome->has_value() && !**outcome) {
        util().showToast(QStringLiteral("Failed to connect playlist"));
        co_return;
    }
    emit closeRequested();
}

void PlaylistScreenModel::deletePlaylist(const QString& playlistId) {
    QCoro::Task<> task = remove(playlistId);
    Q_UNUSED(task);
}

// Touches no member after the wait, so it needs no QPointer as switchTo() does.
QCoro::Task<> PlaylistScreenModel::remove(QString playlistId) {
    UtilRepository& util = this->util();
    util.showProgressing();
    const bool ok = co_await playlistRepository().deletePlaylist(app(), playlistId);
    util.closeProgressing();
    util.showToast(ok ? QStringLiteral("Success to delete playlist")
                      : QStringLiteral("Failed to delete  playlist"));
}

void PlaylistScreenModel::openPortalPage() const {
    QDesktopServices::openUrl(QUrl(portalWebAddress()));
}

} // namespace lumora
