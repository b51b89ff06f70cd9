#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>

namespace lumora::test {

class DevServerProcess;

// What a journey can change that outlives its screens: the settings and languages of the core
// box, the history of the selected playlist, which playlist is selected, the catalogue's search
// texts and channel selection, the device's playlists at the portal and the server's faults.
// Kept once the app has started, put back after each journey, so that every journey of a file
// starts as the first one did, whichever ran before it.
class JourneyState {
public:
    explicit JourneyState(DevServerProcess& server) : server_(server) {}
    ~JourneyState();
    JourneyState(const JourneyState&) = delete;
    JourneyState& operator=(const JourneyState&) = delete;

    // Remembers the state as it is now (the app started, a playlist selected and loaded).
    void keep();
    struct Restored {
        QStringList what;     // one line for each thing put back; empty when nothing had changed
        bool settled = true;  // false when the app did not follow in time
        bool restart = false; // the app's start-up has to run again (its playlists changed)
    };
    // Puts back what differs from the kept state. With `appShown` (a window on the home screen)
    // it also has the app follow: the playlist selected again, its catalogue read again.
    Restored restore(bool appShown);

private:
    struct PortalPlaylist {
        QString id;
        QString name;
        QString url; // empty for a protected one: the web page does not show it
    };
    // The device's playlists at the portal, in their order.
    QList<PortalPlaylist> portalPlaylists() const;

    using Values = std::map<QString, QString>;
    // The history of the playlist whose box is open, kept the first time it is selected.
    void keepHistoryOfSelected();
    bool restorePortal(QStringList& restored);
    bool restorePlaylistSelection(QStringList& restored);
    void restoreCore(QStringList& restored);
    // The open box's history as kept; true when something was written.
    bool restoreHistory(QStringList& restored);
    bool restoreBrowsing(QStringList& restored);

    DevServerProcess& server_;
    bool kept_ = false;
    Values core_;
    QVariantList languages_;
    QString languageCode_;
    QString playlistId_;
    QString playlistUrl_;
    std::map<QString, Values> histories_; // by playlist id
    int selectedChannel_ = -1;
    int selectedChannelCategory_ = -1;
    QList<PortalPlaylist> portal_;
    QMetaObject::Connection selections_;
};

} // namespace lumora::test
