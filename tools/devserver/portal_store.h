#pragma once

#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace lumora::devserver {

struct Device {
    QString deviceId;
    QString macAddress; // "00:1A:79:XX:XX:XX"
    QString deviceKey;  // six digits
};

struct PlaylistRow {
    qint64 id = 0;
    QString name;
    QString url;
    QString type; // "general" or "xc"
    bool isProtected = false;
};

struct NewPlaylist {
    QString name;
    QString url;
    QString type;
    bool isProtected = false;
};

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The portal's device registry: one SQLite file under the data directory. Every statement is
// prepared with bound values; one connection behind a mutex serves all request threads.
class PortalStore {
public:
    explicit PortalStore(const QString& dataDir);
    ~PortalStore();
    PortalStore(const PortalStore&) = delete;
    PortalStore& operator=(const PortalStore&) = delete;

    // The device, registered on first contact together with the seed playlists.
    Device registerDevice(const QString& deviceId, const std::vector<NewPlaylist>& seed);
    std::optional<Device> deviceById(const QString& deviceId);
    // Both must match; the MAC address is compared without regard to case.
    std::optional<Device> deviceByCredentials(const QString& macAddress, const QString& deviceKey);

    std::vector<PlaylistRow> playlists(const QString& deviceId);
    std::optional<PlaylistRow> playlist(const QString& deviceId, qint64 id);
    PlaylistRow addPlaylist(const QString& deviceId, const NewPlaylist& playlist);
    std::optional<PlaylistRow> updatePlaylist(const QString& deviceId, qint64 id,
                                              const NewPlaylist& playlist);
    bool deletePlaylist(const QString& deviceId, qint64 id);

    // MAC address and key of a device id: derived from a hash, so a device keeps them even if
    // the registry is recreated; attempt > 0 gives the alternatives used on a MAC collision.
    static Device identityFor(const QString& deviceId, int attempt);

private:
    class Statement;
    void exec(const char* sql);
    std::optional<PlaylistRow> playlistLocked(const QString& deviceId, qint64 id);
    std::optional<Device> deviceLocked(const QString& deviceId);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

} // namespace lumora::devserver
