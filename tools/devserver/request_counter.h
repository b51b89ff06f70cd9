#pragma once

#include <deque>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

namespace lumora::devserver {

// How many requests each path received, so tests can tell a cached answer from a fetched one:
// GET /admin/requests?path=/images/poster1.jpg answers {"path": …, "count": N, "faults": {…}},
// the faults being how often each stream fault struck that path (drop_after_s, stall_after_s,
// segment_404_every, refuse_for_s).
//
// It also keeps the latest requests with the headers a playlist may ask for (User-Agent, Referer,
// Origin, Cookie with its values masked): GET /admin/request-log?path=/m3u/guarded/ lists those
// whose path starts with the given text, oldest first.
class RequestCounter {
public:
    void count(const httplib::Request& req);
    void countFault(const std::string& path, const std::string& fault);
    long long countOf(const std::string& path) const;
    void registerAdmin(httplib::Server& server);

    // "name=***" for every cookie: the log shows which cookies came, not their values.
    static std::string maskedCookie(const std::string& cookie);
    // ` User-Agent="..." Referer="..."` for the headers present, for the request log line.
    static std::string headerText(const httplib::Request& req);

private:
    struct Logged {
        std::string path;
        std::string userAgent;
        std::string referer;
        std::string origin;
        std::string cookie; // masked
    };
    static constexpr std::size_t kLogged = 1000;

    mutable std::mutex mutex_;
    std::map<std::string, long long> counts_;
    std::deque<Logged> log_;
    std::map<std::string, std::map<std::string, long long>> faults_;
};

} // namespace lumora::devserver
