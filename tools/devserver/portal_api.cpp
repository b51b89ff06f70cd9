/*
 * Answers the portal's POST requests by unpacking a scrambled JSON body, finding the device it
 * names and reading or changing that device's rows in the shared store. The handlers start with
 * payload; the two playlist handlers then go through knownDevice, while authenticate registers the
 * device and so has to come first for a new one. A helper that returns nothing has already filled
 * the response, so its caller just returns. Rows leave through playlistJson, which turns a stored
 * URL into one the client can open.
 */
#include "portal_api.h"

#include "http_util.h"
#include "languages.h"
#include "repositories/data_encode_repository.h"

#include <QJsonArray>
#include <QStringDecoder>
#include <QUrl>

namespace lumora::devserver {

namespace {

constexpr qsizetype kMaxDeviceId = 512;
constexpr qsizetype kMaxName = 200;
constexpr qsizetype kMaxUrl = 2048;

// The device id arrives as Base64 of its UTF-8 text.
std::optional<QString> decodeDeviceId(const QJsonValue& value) {
    if (!value.isString() || value.toString().isEmpty()) {
        return std::nullopt;
    }
    // Without the abort option Qt skips foreign characters, and several spellings would name one
    // device. For example, "YWJj" gives the id "abc".
    const auto bytes = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.decodingStatus != QByteArray::Base64DecodingStatus::Ok || (*bytes).isEmpty()) {
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The result must be a QString and not auto: decode() works lazily, and hasError() below only
    // means something once the conversion has run.
    const QString id = utf8.decode(*bytes);
    if (utf8.hasError() || id.size() > kMaxDeviceId || id.contains(QChar(0))) {
        return std::nullopt;
    }
    return id;
}

QString text(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}

} // namespace

// Takes a JSON number or decimal text, so 42 and "42" give the same id; zero, negatives, other
// JSON types and text that overflows give nothing.
std::optional<qint64> parsePlaylistId(const QJsonValue& value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The range test has to come first, because casting a double outside the range of qint64
        // is undefined. The upper bound lies below 2^53, where doubles still hold each whole
        // number exactly; 12.5 fails since it casts to 12.
        if (d >= 1 && d <= 9.0e15 && d == static_cast<double>(static_cast<qint64>(d))) {
            return static_cast<qint64>(d);
        }
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

QString playlistProblem(const QString& name, const QString& url, const QString& type) {
    if (name.trimmed().isEmpty() || name.size() > kMaxName) {
        return QStringLiteral("playlist_name must be 1 to %1 characters").arg(kMaxName);
    }
    if (url.size() > kMaxUrl) {
        return QStringLiteral("playlist_url is too long");
    }
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty()) {
        return QStringLiteral("playlist_url must be an http:// or https:// address");
    }
    if (type != "general" && type != "xc") {
        return QStringLiteral("playlist_type must be \"general\" or \"xc\"");
    }
    return {};
}

PortalApi::PortalApi(ServerContext& context) : ctx_(context) {}

// This text is stored inside rows, so changing it would leave the rows already written unresolved.
QString PortalApi::serverPlaceholder() {
    return QStringLiteral("{{server}}");
}

std::vector<NewPlaylist> PortalApi::seedPlaylists() {
    const QString s = serverPlaceholder();
    return {
        {"Lumora Demo (Xtream)", s + "/get.php?username=demo&password=demo&type=m3u_plus&output=ts",
         "xc", false},
        {"Lumora Demo (M3U)", s + "/m3u/demo.m3u", "general", false},
        {"Lumora VIP", s + "/get.php?username=vip&password=vip&type=m3u_plus&output=hls", "xc",
         true},
        {"Lumora Demo (M3U, mixed forms)", s + "/m3u/real-forms.m3u", "general", false},
    };
}

// Only a leading placeholder is replaced. The stored rest brings its own slash, as publicUrl ends
// without one: "{{server}}/m3u/demo.m3u" becomes publicUrl followed by "/m3u/demo.m3u".
QString PortalApi::resolveUrl(const QString& stored) const {
    return stored.startsWith(serverPlaceholder())
               ? ctx_.publicUrl + stored.mid(serverPlaceholder().size())
               : stored;
}

QJsonObject PortalApi::playlistJson(const PlaylistRow& row) const {
    return QJsonObject{{"id", row.id},
                       {"name", row.name},
                       {"url", resolveUrl(row.url)},
                       {"is_protected", row.isProtected ? 1 : 0}};
}

std::optional<QJsonObject> PortalApi::payload(const httplib::Request& req, httplib::Response& res) {
    QString error;
    const auto body = parseObject(req.body, &error);
    if (!body) {
        replyError(res, 400, error);
        return std::nullopt;
    }
    const QJsonValue data = body->value("data");
    if (!data.isString()) {
        replyError(res, 400, "member \"data\" must hold the scrambled payload as text");
        return std::nullopt;
    }
    // Decoding can fail by returning nothing, by giving JSON that is no object, or by throwing;
    // each way ends in a 400 here.
    try {
        const auto decoded = DataEncodeRepository().customDecode(data.toString());
        if (!decoded || !decoded->isObject()) {
            replyError(res, 400, "payload does not decode to a JSON object");
            return std::nullopt;
        }
        return decoded->toObject();
    } catch (const DataEncodeError& e) {
        replyError(res, 400, QStringLiteral("payload cannot be decoded: ") + e.what());
        return std::nullopt;
    }
}

std::optional<Device> PortalApi::knownDevice(const QJsonObject& payload, httplib::Response& res) {
    const auto deviceId = decodeDeviceId(payload.value("app_device_id"));
    if (!deviceId) {
        replyError(res, 400, "app_device_id must be Base64 of the device id");
        return std::nullopt;
    }
    const auto device = ctx_.store->deviceById(*deviceId);
    if (!device) {
        replyError(res, 404, "unknown device");
        return std::nullopt;
    }
    // Only the request's text is trimmed and upper-cased, so the store must hold MAC addresses in
    // upper case. A missing mac_address reads as empty text and fails here.
    if (text(payload, "mac_address").trimmed().toUpper() != device->macAddress) {
        replyError(res, 403, "mac_address does not belong to this device");
        return std::nullopt;
    }
    return device;
}

void PortalApi::authenticate(const httplib::Request& req, httplib::Response& res) {
    const auto request = payload(req, res);
    if (!request) {
        return;
    }
    const auto deviceId = decodeDeviceId(request->value("app_device_id"));
    if (!deviceId) {
        replyError(res, 400, "app_device_id must be Base64 of the device id");
        return;
    }
    // No MAC address is asked for, since this answer is where the client learns it. Registering
    // comes before reading the playlists, so the list includes the seeds of a device just created.
    const Device device = ctx_.store->registerDevice(*deviceId, seedPlaylists());
    QJsonArray urls;
    for (const PlaylistRow& row : ctx_.store->playlists(device.deviceId)) {
        urls.append(playlistJson(row));
    }
    const QJsonObject answer{
        {"device_key", device.deviceKey},     {"mac_address", device.macAddress},
        {"languages", portalLanguages()},     {"urls", urls},
        {"portal_url", ctx_.publicUrl + "/"},
    };
    const QString encoded =
        DataEncodeRepository().customEncode(QString::fromUtf8(compactJson(answer)));
    replyJson(res, QJsonObject{{"data", encoded}});
}

void PortalApi::savePlaylist(const httplib::Request& req, httplib::Response& res) {
    const auto request = payload(req, res);
    if (!request) {
        return;
    }
    const auto device = knownDevice(*request, res);
    if (!device) {
        return;
    }
    // The flag is fixed to false, so no request can create a protected row here. The type is not
    // trimmed and must match exactly.
    const NewPlaylist fields{text(*request, "playlist_name").trimmed(),
                             text(*request, "playlist_url").trimmed(),
                             text(*request, "playlist_type"), false};
    if (const QString problem = playlistProblem(fields.name, fields.url, fields.type);
        !problem.isEmpty()) {
        replyError(res, 400, problem);
        return;
    }
    const QJsonValue idValue = request->value("playlist_id");
    // Only an absent, null or empty id means a new playlist; 0 or "abc" is taken as a bad id and
    // ends in the 404 below instead of adding a row.
    if (idValue.isUndefined() || idValue.isNull() ||
        (idValue.isString() && idValue.toString().isEmpty())) {
        replyJson(res, playlistJson(ctx_.store->addPlaylist(device->deviceId, fields)));
        return;
    }
    const auto id = parsePlaylistId(idValue);
    const auto existing = id ? ctx_.store->playlist(device->deviceId, *id) : std::nullopt;
    if (!existing) {
        replyError(res, 404, "unknown playlist");
        return;
    }
    if (existing->isProtected) {
        replyError(res, 403, "a protected playlist cannot be changed");
        return;
    }
    // The lookup and this update are separate store calls, so the row may be gone by now if
    // another request deleted it in between.
    const auto saved = ctx_.store->updatePlaylist(device->deviceId, *id, fields);
    if (!saved) {
        replyError(res, 404, "unknown playlist");
        return;
    }
    replyJson(res, playlistJson(*saved));
}

void PortalApi::deletePlaylist(const httplib::Request& req, httplib::Response& res) {
    const auto request = payload(req, res);
    if (!request) {
        return;
    }
    const auto device = knownDevice(*request, res);
    if (!device) {
        return;
    }
    const auto id = parsePlaylistId(request->value("playlist_id"));
    if (!id || !ctx_.store->deletePlaylist(device->deviceId, *id)) {
        res.status = 404;
        res.set_content(R"({"status":false,"error":"unknown playlist"})", kJsonType);
        return;
    }
    replyJson(res, QJsonObject{{"status", true}});
}

// The handlers capture this, so the object must live as long as the server answers requests.
void PortalApi::registerRoutes(httplib::Server& server) {
    server.Post("/authenticate", [this](const httplib::Request& req, httplib::Response& res) {
        authenticate(req, res);
    });
    server.Post("/playlists", [this](const httplib::Request& req, httplib::Response& res) {
        savePlaylist(req, res);
    });
    server.Post("/playlists/delete", [this](const httplib::Request& req, httplib::Response& res) {
        deletePlaylist(req, res);
    });
}

} // namespace lumora::devserver
