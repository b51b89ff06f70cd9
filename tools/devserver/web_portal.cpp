/*
 * Answers the page at "/" and three POST endpoints that carry the MAC address and device key in
 * their JSON body, since no session is kept between requests. A request runs through body parsing,
 * signedIn and then the store, and a successful one ends in listing, so the page gets the device's
 * playlists as they stand after the change. wrongKeys_ is the state shared between requests;
 * signedIn asks it before the store and tells it about failures. Handlers return at the first
 * error because the reply has already been written by then.
 */
#include "web_portal.h"

#include "http_util.h"

#include <QJsonArray>
#include <QUrl>
#include <chrono>

namespace lumora::devserver {

namespace {

// A missing key or a value that is not a string gives an empty string, so callers test for
// emptiness alone.
QString text(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString().trimmed();
}

// Percent encoding yields ASCII only, so reading it back as Latin-1 loses nothing: "a&b" becomes
// "a%26b".
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

// Five wrong keys a minute for one MAC address, fifty for all: a person who mistypes is not
// stopped, and a guess of a six-digit key takes years.
WebPortal::WebPortal(ServerContext& context, PortalApi& portal)
    : ctx_(context), portal_(portal), wrongKeys_(5, 50, std::chrono::seconds(60)) {}

// An empty result means the error reply is already in res, and the caller must return without
// writing another.
std::optional<Device> WebPortal::signedIn(const QJsonObject& body, httplib::Response& res) {
    const QString mac = text(body, "mac_address");
    // The limit is asked before the store, so during the wait even a right key gets 429 and no
    // lookup takes place.
    if (const int wait = wrongKeys_.waitSeconds(mac); wait > 0) {
        res.set_header("Retry-After", std::to_string(wait));
        replyError(res, 429,
                   QStringLiteral("too many wrong device keys; try again in %1 s").arg(wait));
        return std::nullopt;
    }
    const auto device = ctx_.store->deviceByCredentials(mac, text(body, "device_key"));
    if (!device) {
        // Only failed lookups are counted. A request refused with 429 adds nothing, so retrying
        // early does not lengthen the wait, and a right key does not clear earlier failures.
        wrongKeys_.recordWrong(mac);
        replyError(res, 401, "wrong MAC address or device key");
    }
    return device;
}

QJsonObject WebPortal::listing(const Device& device) const {
    QJsonArray list;
    for (const PlaylistRow& row : ctx_.store->playlists(device.deviceId)) {
        QJsonObject o{{"id", row.id},
                      {"name", row.name},
                      {"type", row.type},
                      {"is_protected", row.isProtected}};
        // A protected playlist is listed without its address; the page learns only that it exists.
        if (!row.isProtected) {
            o.insert("url", portal_.resolveUrl(row.url));
        }
        list.append(o);
    }
    return QJsonObject{{"mac_address", device.macAddress}, {"playlists", list}};
}

void WebPortal::registerRoutes(httplib::Server& server) {
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        // Scripts and styles sit inside the one document, so inline ones must be allowed. Requests
        // to /web/api/ fall under default-src 'self'.
        res.set_header("Content-Security-Policy",
                       "default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'");
        res.set_content(webPageHtml(), "text/html; charset=utf-8");
    });

    server.Post("/web/api/login", [this](const httplib::Request& req, httplib::Response& res) {
        QString error;
        const auto body = parseObject(req.body, &error);
        if (!body) {
            replyError(res, 400, error);
            return;
        }
        if (const auto device = signedIn(*body, res)) {
            replyJson(res, listing(*device));
        }
    });

    server.Post("/web/api/playlists", [this](const httplib::Request& req, httplib::Response& res) {
        QString error;
        const auto body = parseObject(req.body, &error);
        if (!body) {
            replyError(res, 400, error);
            return;
        }
        const auto device = signedIn(*body, res);
        if (!device) {
            return;
        }
        NewPlaylist fields;
        fields.name = text(*body, "name");
        const QString kind = text(*body, "kind");
        if (kind == "xc") {
            QString serverUrl = text(*body, "server");
            while (serverUrl.endsWith('/')) {
                serverUrl.chop(1);
            }
            const QString user = text(*body, "username");
            const QString password = text(*body, "password");
            if (user.isEmpty() || password.isEmpty()) {
                replyError(res, 400, "user name and password are required");
                return;
            }
            fields.type = "xc";
            // User name and password are encoded because a raw "&" or "#" in them would cut the
            // query short.
            fields.url = serverUrl + "/get.php?username=" + encoded(user) +
                         "&password=" + encoded(password) + "&type=m3u_plus&output=ts";
        } else if (kind == "m3u") {
            fields.type = "general";
            fields.url = text(*body, "url");
        } else {
            replyError(res, 400, "kind must be \"m3u\" or \"xc\"");
            return;
        }
        // Checked before the add and edit paths part, so both store only fields that passed. An
        // empty text means no problem was found.
        if (const QString problem = playlistProblem(fields.name, fields.url, fields.type);
            !problem.isEmpty()) {
            replyError(res, 400, problem);
            return;
        }
        // An absent, null or empty id means add; anything else must name an existing playlist.
        const QJsonValue idValue = body->value("playlist_id");
        if (idValue.isUndefined() || idValue.isNull() ||
            (idValue.isString() && idValue.toString().isEmpty())) {
            ctx_.store->addPlaylist(device->deviceId, fields);
            replyJson(res, listing(*device));
            return;
        }
        const auto id = parsePlaylistId(idValue);
        // The lookup includes the device id, so a playlist of another device is answered as
        // unknown. A found playlist also proves that id holds a value, which the update below
        // relies on.
        const auto existing = id ? ctx_.store->playlist(device->deviceId, *id) : std::nullopt;
        if (!existing) {
            replyError(res, 404, "unknown playlist");
            return;
        }
        if (existing->isProtected) {
            replyError(res, 403, "a protected playlist cannot be changed");
            return;
        }
        ctx_.store->updatePlaylist(device->deviceId, *id, fields);
        replyJson(res, listing(*device));
    });

    server.Post("/web/api/playlists/delete",
                [this](const httplib::Request& req, httplib::Response& res) {
                    QString error;
                    const auto body = parseObject(req.body, &error);
                    if (!body) {
                        replyError(res, 400, error);
                        return;
                    }
                    const auto device = signedIn(*body, res);
                    if (!device) {
                        return;
                    }
                    const auto id = parsePlaylistId(body->value("playlist_id"));
                    // An unreadable id and one the store does not delete get the same 404; the
                    // test of id comes first because *id needs a value.
                    if (!id || !ctx_.store->deletePlaylist(device->deviceId, *id)) {
                        replyError(res, 404, "unknown playlist");
                        return;
                    }
                    replyJson(res, listing(*device));
                });
}

} // namespace lumora::devserver
