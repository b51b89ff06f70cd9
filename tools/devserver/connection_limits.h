#pragma once

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <deque>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>

namespace lumora::devserver {

class RequestCounter;

// The streams each account has open, against its "max_connections", the way Xtream Codes panels
// keep them: the login answer's "active_cons" counts them, and once an account is watched
// (POST /admin/connections) a stream over its limit is dealt with as panels do: the account's
// own oldest stream is closed to make room (a player zapping from one channel to the next), and
// when devices elsewhere already fill the limit the new stream is refused with a plain
// "403 Forbidden" that does not say why. Unwatched accounts are counted and never limited.
class ConnectionLimits {
public:
    // One long stream (live TS, a film, the archive) for as long as its answer is sent.
    struct Stream {
        std::atomic<bool> closed{false}; // made room for a newer one: the sender stops
    };
    using StreamPtr = std::shared_ptr<Stream>;

    explicit ConnectionLimits(RequestCounter& requests) : requests_(requests) {}

    // `elsewhere` streams of the account are held by other devices; the account is watched.
    // Streams here over the limit are closed, oldest first, as the other devices connect.
    void watch(const QString& user, int elsewhere, int maxConnections);
    void clear();

    // A stream request of an account whose limit is `maxConnections` (0: none). False: refused
    // (the answer is set). `stream` receives the place of a long stream.
    bool admit(const httplib::Request& req, httplib::Response& res, const QString& user,
               int maxConnections, bool longStream, StreamPtr* stream);
    // "active_cons": the streams of the account open here and elsewhere.
    int activeConnections(const QString& user) const;

    void registerAdmin(httplib::Server& server);

private:
    struct Holder {
        int elsewhere = -1; // -1: not watched
        std::deque<std::weak_ptr<Stream>> open;
    };
    static void prune(Holder& account);
    static int openCount(const Holder& account);

    RequestCounter& requests_;
    mutable std::mutex mutex_;
    std::map<QString, Holder> accounts_;
};

// Sends the answer `res` holds only for as long as `stream` is not closed, and keeps its place
// taken until the answer is done.
void holdWhileSending(httplib::Response& res, ConnectionLimits::StreamPtr stream);

} // namespace lumora::devserver
