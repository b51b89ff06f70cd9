#pragma once

#include "server_context.h"

#include <QJsonObject>
#include <httplib.h>

namespace lumora::devserver {

// The playlist portal as the app speaks to it: POST "/authenticate", "/playlists" and
// "/playlists/delete", request bodies {"data": <scrambled JSON>}, the authentication answer
// scrambled the same way, the playlist answers in plain JSON. Bad input gets a 4xx JSON error.
class PortalApi {
public:
    explicit PortalApi(ServerContext& context);
    void registerRoutes(httplib::Server& server);

    // The three playlists a new device starts with. "{{server}}" stands for this server's
    // address and is filled in when the playlist is sent, so they survive a change of port.
    static std::vector<NewPlaylist> seedPlaylists();
    static QString serverPlaceholder();

    // A stored playlist as the app reads it: "id", "name", "url", "is_protected".
    QJsonObject playlistJson(const PlaylistRow& row) const;
    QString resolveUrl(const QString& stored) const;

private:
    void authenticate(const httplib::Request& req, httplib::Response& res);
    void savePlaylist(const httplib::Request& req, httplib::Response& res);
    void deletePlaylist(const httplib::Request& req, httplib::Response& res);

    // The decoded payload of a request, or nothing after answering the error.
    std::optional<QJsonObject> payload(const httplib::Request& req, httplib::Response& res);
    // The registered device named by "app_device_id" whose MAC matches "mac_address".
    std::optional<Device> knownDevice(const QJsonObject& payload, httplib::Response& res);

    ServerContext& ctx_;
};

// Checks shared with the web page.
std::optional<qint64> parsePlaylistId(const QJsonValue& value);
// Empty when the name, URL and type are acceptable, else the reason.
QString playlistProblem(const QString& name, const QString& url, const QString& type);

} // namespace lumora::devserver
