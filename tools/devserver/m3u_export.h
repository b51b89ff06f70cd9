#pragma once

#include "server_context.h"

#include <httplib.h>

namespace lumora::devserver {

// M3U playlists: "/get.php" exports an Xtream account (entries point at /live, /movie and
// /series with the account's credentials), "/m3u/demo.m3u" is a plain playlist whose entries
// point at credential-free URLs under /m3u/. Both are written piece by piece, so even a
// catalogue of --scale 100000 starts flowing at once.
class M3uExport {
public:
    enum class Style { Account, Plain };

    explicit M3uExport(ServerContext& context);
    void registerRoutes(httplib::Server& server);

private:
    void send(httplib::Response& res, Style style, const QString& user, const QString& password,
              const QString& liveExtension, bool attributes) const;

    ServerContext& ctx_;
};

// Writes one playlist; each call gives the next piece, empty text at the end. attributes=false
// gives the bare "#EXTINF:-1,Name" form of type=m3u.
class M3uWriter {
public:
    M3uWriter(const Catalogue& catalogue, QString base, M3uExport::Style style, const QString& user,
              const QString& password, QString liveExtension, bool attributes);
    QByteArray next(int maxEntries);

private:
    void entry(QString& out, const QString& epgId, const QString& name, const QString& logo,
               const QString& group, const QString& url, const QString& extra = {}) const;
    // The catch-up attributes of a plain playlist's archive channel: the three forms in turn.
    QString catchUpAttributes(const Channel& channel) const;

    const Catalogue& catalogue_;
    QString base_;
    M3uExport::Style style_;
    QString credentials_; // "user/password/", percent-encoded
    QString liveExtension_;
    bool attributes_;
    int phase_ = 0; // 0 header, 1 channels, 2 movies, 3 series, 4 done
    std::size_t index_ = 0;
    std::vector<Episode> episodes_; // of series index_ - 1 while in phase 3
    std::size_t episodeIndex_ = 0;
    mutable int archiveChannels_ = 0;
};

} // namespace lumora::devserver
