#pragma once

#include "server_context.h"

#include <httplib.h>

namespace lumora::devserver {

// M3U playlists: "/get.php" exports an Xtream account (entries point at /live, /movie and
// /series with the account's credentials), "/m3u/demo.m3u" is a plain playlist whose entries
// point at credential-free URLs under /m3u/.
class M3uExport {
public:
    explicit M3uExport(ServerContext& context);
    void registerRoutes(httplib::Server& server);

    enum class Style { Account, Plain };
    // attributes=false gives the bare "#EXTINF:-1,Name" form of type=m3u.
    QByteArray playlist(Style style, const QString& user, const QString& password,
                        const QString& liveExtension, bool attributes) const;

private:
    ServerContext& ctx_;
};

} // namespace lumora::devserver
