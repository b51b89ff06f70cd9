#pragma once

#include "portal_api.h"
#include "server_context.h"
#include "wrong_key_limit.h"

#include <httplib.h>

namespace lumora::devserver {

// The portal's web site at "/": with a device's MAC address and device key a user lists, adds,
// edits and deletes that device's playlists. The page talks to the JSON endpoints under
// /web/api/, each of which checks the MAC/key pair; a wrong pair reveals nothing, and wrong
// pairs are limited per MAC address and in all (429 past the limit).
class WebPortal {
public:
    WebPortal(ServerContext& context, PortalApi& portal);
    void registerRoutes(httplib::Server& server);

private:
    std::optional<Device> signedIn(const QJsonObject& body, httplib::Response& res);
    QJsonObject listing(const Device& device) const;

    ServerContext& ctx_;
    PortalApi& portal_;
    WrongKeyLimit wrongKeys_;
};

// The page itself: one self-contained HTML document.
const char* webPageHtml();

} // namespace lumora::devserver
