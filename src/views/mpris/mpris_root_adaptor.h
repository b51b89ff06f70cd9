/*
 * Declares the D-Bus face of the application itself, apart from playback. Its answers are fixed,
 * and the two actions run functions handed in by the creator, so the class needs to know nothing
 * of windows or the event loop.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <functional>

namespace lumora {

// org.mpris.MediaPlayer2: who the player is, Raise and Quit.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    MprisRootAdaptor(QObject* object, std::function<void()> raise, std::function<void()> quit);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    // Lumora opens only what its playlists list.
    QStringList supportedUriSchemes() const { return {}; }
    // Empty like the schemes, so desktops do not offer files to open here.
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    // Either function may be empty; the matching slot then does nothing.
    std::function<void()> raise_;
    std::function<void()> quit_;
};

} // namespace lumora
