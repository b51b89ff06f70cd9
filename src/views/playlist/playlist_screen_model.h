#pragma once

#include "views/screen/screen_model.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace lumora {

// The playlist screen without its pixels: switching to another playlist (waiting for the
// selection, at most ten seconds, and saying so when it failed), deleting one, and the device's
// identity for the portal's web page.
class PlaylistScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString macAddress READ macAddress CONSTANT)
    Q_PROPERTY(QString deviceKey READ deviceKey CONSTANT)
    Q_PROPERTY(QString portalWebAddress READ portalWebAddress CONSTANT)
public:
    explicit PlaylistScreenModel(QObject* parent = nullptr);

    bool busy() const { return busy_; }
    QString macAddress() const;
    QString deviceKey() const;
    QString portalWebAddress() const;

    // Closes at once for the active playlist; otherwise closes once the selection worked.
    Q_INVOKABLE void connectPlaylist(const QString& playlistId);
    // Progress dialog, the portal request, then the toast that tells how it went.
    Q_INVOKABLE void deletePlaylist(const QString& playlistId);
    // Opens the portal's web page in the system's browser; failures are ignored.
    Q_INVOKABLE void openPortalPage() const;

signals:
    void busyChanged();
    void closeRequested();

private:
    QCoro::Task<> switchTo(QString playlistId);
    QCoro::Task<> remove(QString playlistId);

    bool busy_ = false;
};

} // namespace lumora
