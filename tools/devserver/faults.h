#pragma once

#include "request_counter.h"
#include "stream_faults.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumora::devserver {

// Misbehaviours of real servers that the app must survive, switched on per request.
enum class FaultKind {
    Stall,         // "stall": headers, then silence, then the body
    Html,          // "html": the JSON body labelled text/html
    ServerError,   // "500": HTTP 500 with an HTML body
    Truncated,     // "truncated": the first half of the body only
    ObjectForList, // "object": JSON lists turned into objects keyed "0", "1", ...
    NotFound,      // "404": HTTP 404, also for streams
    Endless,       // "endless": a JSON list that never ends, sent as fast as it is read
};

struct Fault {
    FaultKind kind = FaultKind::Stall;
    int stallMs = 0;
};

std::optional<FaultKind> faultKindFromName(const QString& name);
QString faultName(FaultKind kind);
std::optional<Fault> faultFromHeader(const std::string& value);
void applyBodyFault(const Fault& fault, QByteArray& body, std::string& contentType);

// Faults come from the query flag "fault=NAME" (and the stream fault keys) of the request
// itself, or from rules armed over the admin endpoint, which match by path prefix and Xtream
// action and may expire after a count.
class FaultSwitches {
public:
    // Refusals are counted per path in `requests`.
    FaultSwitches(int defaultStallMs, RequestCounter& requests);

    // Runs before every route: answers the 500 and 404 faults itself and tags the response with
    // the others for the answer helpers.
    httplib::Server::HandlerResponse route(const httplib::Request& req, httplib::Response& res);
    void registerAdmin(httplib::Server& server);

private:
    struct Rule {
        int id = 0;
        std::optional<Fault> fault;
        StreamFault stream;
        std::string pathPrefix;
        std::string action; // empty: any; "login": requests without an action
        int remaining = -1; // -1: until cleared
    };

    struct Picked {
        std::optional<Fault> fault;
        StreamFault stream;
        std::string refusalKey; // whose refusal time it is
    };
    Picked pick(const httplib::Request& req);
    QJsonObject describe(const Rule& rule) const;
    int stallFrom(const httplib::Request& req) const;

    std::mutex mutex_;
    std::vector<Rule> rules_;
    int nextId_ = 1;
    int defaultStallMs_;
    RequestCounter& requests_;
    RefusalClock refusals_;
};

} // namespace lumora::devserver
