#pragma once

#include <QString>
#include <chrono>
#include <httplib.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace lumora::devserver {

// Breaks in the middle of a stream, as real relays have them. Given per request in the query
// (drop_after_s=N, stall_after_s=N&stall_ms=M, segment_404_every=N, refuse_for_s=N) or armed
// over POST /admin/faults with the same keys.
struct StreamFault {
    int dropAfterS = 0;      // close the connection after N s of stream
    int stallAfterS = 0;     // after N s of stream ...
    int stallMs = 0;         // ... send nothing for M ms, then go on
    int segment404Every = 0; // HLS: every Nth segment (by sequence number) answers 404
    int refuseForS = 0;      // answer 503 for N s from the first request it meets, then serve

    bool any() const { return dropAfterS || stallMs || segment404Every || refuseForS; }
    // What the answer itself breaks (everything but the refusal, which the routing answers).
    bool breaksAnswer() const { return dropAfterS || stallMs || segment404Every; }
    // The keys as a query ("drop_after_s=10&..."), also the form carried to the handlers.
    QString query() const;
    // Nothing when the request names none of the keys; an error text when one is malformed.
    static std::optional<StreamFault> fromRequest(const httplib::Request& req, QString* error);
    static StreamFault fromQuery(const QString& query);
};

// The stream fault that the routing chose for this answer (a response header), if any.
StreamFault streamFaultOf(const httplib::Response& res);
void tagStreamFault(httplib::Response& res, const StreamFault& fault);

// When refusals began: per armed rule, and per path for the query form, so a client that asks
// again with the same address is served once the time is over.
class RefusalClock {
public:
    // True while requests under `key` are still to be refused.
    bool refusing(const std::string& key, int seconds);

private:
    std::mutex mutex_;
    std::map<std::string, std::chrono::steady_clock::time_point> started_;
};

} // namespace lumora::devserver
