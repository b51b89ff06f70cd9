#pragma once

#include "server_context.h"

#include <httplib.h>

namespace lumora::devserver {

// Media delivery: endless paced live MPEG-TS, live HLS over the same loop, movie and episode
// files with HTTP Range, the catch-up archive, the credential-free URLs of the plain M3U
// playlist, and the posters and logos.
class Streams {
public:
    explicit Streams(ServerContext& context);
    void registerRoutes(httplib::Server& server);

    // The live HLS window at a given time: media sequence numbers are counted in segments
    // since the epoch, so every request and every server instance agree.
    // `segmentQuery` follows each segment's address (a stream fault carried to the segments).
    static QByteArray hlsPlaylist(const HlsLoop& loop, const QString& segmentPrefix, qint64 nowMs,
                                  int windowSegments = 6, const QString& segmentQuery = {});

private:
    bool mediaReady(httplib::Response& res) const;
    // The account may stream, and one more stream of it is within its connection limit (a long
    // stream takes a place in `stream`, to be held while it is sent).
    bool admitted(const httplib::Request& req, httplib::Response& res, const QString& user,
                  const QString& password, bool longStream,
                  ConnectionLimits::StreamPtr* stream = nullptr);
    void live(const httplib::Request& req, httplib::Response& res, qint64 id,
              const QString& extension, const QString& segmentPrefix);
    void hlsSegment(const httplib::Request& req, httplib::Response& res, qint64 id,
                    qint64 sequence);
    void sendFile(const httplib::Request& req, httplib::Response& res, const QString& relative,
                  const char* type);
    void movie(const httplib::Request& req, httplib::Response& res, qint64 id,
               const QString& extension);
    void episode(const httplib::Request& req, httplib::Response& res, qint64 id,
                 const QString& extension);
    void timeshift(const httplib::Request& req, httplib::Response& res);
    void timeshiftFile(const httplib::Request& req, httplib::Response& res);
    // The plain playlist's archive, at the addresses its catch-up attributes make.
    void m3uArchive(const httplib::Request& req, httplib::Response& res, qint64 id,
                    const char* startName, const char* stopName);

    ServerContext& ctx_;
};

} // namespace lumora::devserver
