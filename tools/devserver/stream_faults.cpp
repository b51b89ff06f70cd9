/*
 * Reads stream faults from request parameters, checks them against one table and carries them to
 * the handlers as a query string in a response header. tagStreamFault writes that header and
 * streamFaultOf reads it back, so the tag has to be set before the handler looks for it.
 * RefusalClock separately remembers when refusals began for each key.
 */
#include "stream_faults.h"

#include "http_util.h"

#include <QUrlQuery>

namespace lumora::devserver {

namespace {

constexpr const char* kStreamFaultHeader = "X-Lumora-Stream-Fault";
constexpr int kMaxSeconds = 24 * 3600;
constexpr int kMaxStallMs = 120000;

struct Key {
    const char* name;
    int StreamFault::*field;
    int min;
    int max;
};

// One row per parameter drives parsing, range checks and both query conversions, so a new fault
// needs a field and a row here. The minimum of 0 for stall_after_s allows a stall right at the
// start.
constexpr Key kKeys[] = {
    {"drop_after_s", &StreamFault::dropAfterS, 1, kMaxSeconds},
    {"stall_after_s", &StreamFault::stallAfterS, 0, kMaxSeconds},
    {"stall_ms", &StreamFault::stallMs, 1, kMaxStallMs},
    {"segment_404_every", &StreamFault::segment404Every, 1, 1000000},
    {"refuse_for_s", &StreamFault::refuseForS, 1, kMaxSeconds},
};

} // namespace

QString StreamFault::query() const {
    QString out;
    for (const Key& key : kKeys) {
        const int value = this->*key.field;
        // Leaving out zeros loses nothing, as fromQuery reads an absent key as 0.
        if (value == 0)
            continue;
        out += (out.isEmpty() ? "" : "&") + QString::fromLatin1(key.name) + '=' +
               QString::number(value);
    }
    return out;
}

// An empty result means either that no key was named or that a value was bad. Only the second case
// writes *error, so the pointer must not be null and the text should be empty before the call.
std::optional<StreamFault> StreamFault::fromRequest(const httplib::Request& req, QString* error) {
    StreamFault fault;
    bool named = false;
    // stall_ms alone belongs to the "stall" fault (silence before the body).
    const bool stallNamed = req.has_param("stall_after_s");
    for (const Key& key : kKeys) {
        if (!req.has_param(key.name) || (key.field == &StreamFault::stallMs && !stallNamed))
            continue;
        named = true;
        bool ok = false;
        const int value = param(req, key.name).toInt(&ok);
        if (!ok || value < key.min || value > key.max) {
            *error = QStringLiteral("%1 must be a whole number from %2 to %3")
                         .arg(QLatin1String(key.name))
                         .arg(key.min)
                         .arg(key.max);
            return std::nullopt;
        }
        fault.*key.field = value;
    }
    if (!named)
        return std::nullopt;
    // A place without a length: the server's default stall, which the routing fills in.
    if (stallNamed && fault.stallMs == 0)
        fault.stallMs = -1;
    return fault;
}

// No range checks here: -1 for stall_ms, the mark for a default length, passes through unchanged.
StreamFault StreamFault::fromQuery(const QString& query) {
    StreamFault fault;
    const QUrlQuery q(query);
    for (const Key& key : kKeys)
        fault.*key.field = q.queryItemValue(QLatin1String(key.name)).toInt();
    return fault;
}

StreamFault streamFaultOf(const httplib::Response& res) {
    if (!res.has_header(kStreamFaultHeader))
        return {};
    return StreamFault::fromQuery(QString::fromStdString(res.get_header_value(kStreamFaultHeader)));
}

void tagStreamFault(httplib::Response& res, const StreamFault& fault) {
    res.set_header(kStreamFaultHeader, fault.query().toStdString());
}

bool RefusalClock::refusing(const std::string& key, int seconds) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    // try_emplace keeps the first start time, so later requests do not extend the refusal. With 10
    // s and a first request at t = 0, one at 9 s is refused and one at 10 s is served.
    const auto [it, first] = started_.try_emplace(key, now);
    return now - it->second < std::chrono::seconds(seconds);
}

} // namespace lumora::devserver
