/*
 * Chooses a misbehaviour for a request and brings it about in two steps. route runs first: pick
 * looks at the request's own query, then at the armed rules, and route itself answers the faults
 * that need no real body. The others travel on the response, as a header of name and milliseconds
 * or as a stream tag; faultFromHeader reads that header back and applyBodyFault alters the body.
 * Admin handlers change the rules while requests are matched against them, so the list and the
 * next id are used under the mutex.
 */
#include "faults.h"

#include "http_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace lumora::devserver {

namespace {

constexpr int kMaxStallMs = 120000;

// A rule for "/" matches every path, so without this exception it would also hit the endpoint that
// clears the rules.
bool exempt(const std::string& path) {
    return path.rfind("/admin/", 0) == 0 || path == "/health";
}

QJsonValue listsToObjects(const QJsonValue& value) {
    if (!value.isArray()) {
        return value;
    }
    // ["a","b"] becomes {"0":"a","1":"b"} and [] becomes {}. Lists inside the items stay lists.
    QJsonObject keyed;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        keyed.insert(QString::number(i), list.at(i));
    }
    return keyed;
}

} // namespace

std::optional<FaultKind> faultKindFromName(const QString& name) {
    // Names must match exactly, case included. faultName has to return the same texts, since route
    // writes a name that faultFromHeader looks up here.
    static const std::pair<const char*, FaultKind> names[] = {
        {"stall", FaultKind::Stall},          {"html", FaultKind::Html},
        {"500", FaultKind::ServerError},      {"truncated", FaultKind::Truncated},
        {"object", FaultKind::ObjectForList}, {"404", FaultKind::NotFound},
        {"endless", FaultKind::Endless},
    };
    for (const auto& [text, kind] : names) {
        if (name == QLatin1String(text)) {
            return kind;
        }
    }
    return std::nullopt;
}

QString faultName(FaultKind kind) {
    switch (kind) {
    case FaultKind::Stall:
        return "stall";
    case FaultKind::Html:
        return "html";
    case FaultKind::ServerError:
        return "500";
    case FaultKind::Truncated:
        return "truncated";
    case FaultKind::ObjectForList:
        return "object";
    case FaultKind::NotFound:
        return "404";
    case FaultKind::Endless:
        return "endless";
    }
    return {};
}

std::optional<Fault> faultFromHeader(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    const QString text = QString::fromStdString(value);
    const QString name = text.section(':', 0, 0);
    const auto kind = faultKindFromName(name);
    if (!kind) {
        return std::nullopt;
    }
    // "stall:3000" gives Stall and 3000; a missing or unreadable number gives 0.
    return Fault{*kind, text.section(':', 1, 1).toInt()};
}

void applyBodyFault(const Fault& fault, QByteArray& body, std::string& contentType) {
    switch (fault.kind) {
    case FaultKind::Html:
        contentType = "text/html; charset=UTF-8";
        break;
    case FaultKind::Truncated:
        // Half is rounded down: 7 bytes leave 3, and 1 leaves none.
        body.truncate(body.size() / 2);
        break;
    case FaultKind::ObjectForList: {
        // A body that is not a JSON list or object is left alone. In an object only the direct
        // members are turned, so a list two levels down stays a list.
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (doc.isArray()) {
            body = compactJson(listsToObjects(doc.array()));
        } else if (doc.isObject()) {
            QJsonObject object = doc.object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                it.value() = listsToObjects(it.value());
            }
            body = compactJson(object);
        }
        break;
    }
    // These delay or replace the answer, so the body is not touched here.
    case FaultKind::Stall:
    case FaultKind::ServerError:
    case FaultKind::NotFound:
    case FaultKind::Endless:
        break;
    }
}

FaultSwitches::FaultSwitches(int defaultStallMs, RequestCounter& requests)
    : defaultStallMs_(defaultStallMs), requests_(requests) {}

int FaultSwitches::stallFrom(const httplib::Request& req) const {
    bool ok = false;
    const int ms = param(req, "stall_ms").toInt(&ok);
    // -5 becomes 0 and 999999 becomes 120000. The default, used when the value is missing or not a
    // number, is not clamped.
    return ok ? std::clamp(ms, 0, kMaxStallMs) : defaultStallMs_;
}

FaultSwitches::Picked FaultSwitches::pick(const httplib::Request& req) {
    Picked picked;
    if (req.has_param("fault")) {
        if (const auto kind = faultKindFromName(param(req, "fault"))) {
            picked.fault = Fault{*kind, stallFrom(req)};
        }
    }
    QString ignored;
    if (const auto stream = StreamFault::fromRequest(req, &ignored)) {
        picked.stream = *stream;
        // The seconds are part of the key, so the same path with another value has a refusal time
        // of its own.
        picked.refusalKey = "request " + req.path + ' ' + std::to_string(stream->refuseForS);
    }
    // A request with its own faults never reaches the rules, so it uses up none of their counts.
    // An unknown fault name alone does not stop here.
    if (picked.fault || picked.stream.any()) {
        return picked;
    }
    const std::string action = req.has_param("action") ? req.get_param_value("action") : "";
    std::lock_guard lock(mutex_);
    // New rules go to the end of the list, so the oldest match wins and only its count goes down.
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (req.path.rfind(it->pathPrefix, 0) != 0) {
            continue;
        }
        if (!it->action.empty() &&
            !(it->action == action || (it->action == "login" && action.empty()))) {
            continue;
        }
        picked.fault = it->fault;
        picked.stream = it->stream;
        picked.refusalKey = "rule " + std::to_string(it->id);
        // -1 fails the first test and never runs out. A count of 1 falls to 0 and the rule goes;
        // erase makes the iterator invalid, hence the copies above and the return below.
        if (it->remaining > 0 && --it->remaining == 0) {
            rules_.erase(it);
        }
        return picked;
    }
    return picked;
}

httplib::Server::HandlerResponse FaultSwitches::route(const httplib::Request& req,
                                                      httplib::Response& res) {
    if (exempt(req.path)) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    Picked picked = pick(req);
    // Comes before the other faults, so none of them is applied while refusing. pick has already
    // lowered the rule's count, refused or not.
    if (picked.stream.refuseForS > 0 &&
        refusals_.refusing(picked.refusalKey, picked.stream.refuseForS)) {
        requests_.countFault(req.path, "refuse_for_s");
        res.status = 503;
        res.set_header("Retry-After", "1");
        res.set_content("<html><body><h1>503 Service Unavailable</h1></body></html>",
                        "text/html; charset=UTF-8");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (picked.stream.breaksAnswer()) {
        // A negative time stands for the default.
        if (picked.stream.stallMs < 0) {
            picked.stream.stallMs = defaultStallMs_;
        }
        tagStreamFault(res, picked.stream);
    }
    const auto fault = picked.fault;
    if (!fault) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    // A stall of 3000 is written as "stall:3000". Stall, html, truncated and object are only
    // marked here and fall through to the normal route.
    res.set_header(kFaultHeader,
                   (faultName(fault->kind) + ':' + QString::number(fault->stallMs)).toStdString());
    if (fault->kind == FaultKind::ServerError) {
        res.status = 500;
        res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>",
                        "text/html; charset=UTF-8");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (fault->kind == FaultKind::NotFound) {
        res.status = 404;
        res.set_content("<html><body><h1>404 Not Found</h1></body></html>",
                        "text/html; charset=UTF-8");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (fault->kind == FaultKind::Endless) {
        // No length announced: the client learns the size only by reading it.
        res.set_chunked_content_provider(kJsonType, [](size_t offset, httplib::DataSink& sink) {
            // Built once and shared by all such answers: whole records, each with its comma, until
            // the piece holds at least 64 KiB.
            static const std::string piece = [] {
                std::string p;
                while (p.size() < (64 << 10))
                    p += R"({"stream_id":1,"name":"Again","category_id":"1"},)";
                return p;
            }();
            // offset counts the bytes already sent, so the bracket goes out once. The library
            // keeps calling until a write fails, which ends the answer.
            if (offset == 0 && !sink.write("[", 1))
                return false;
            return sink.write(piece.data(), piece.size());
        });
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

QJsonObject FaultSwitches::describe(const Rule& rule) const {
    QJsonObject o{{"id", rule.id},
                  {"path", QString::fromStdString(rule.pathPrefix)},
                  {"action", QString::fromStdString(rule.action)},
                  {"count", rule.remaining}};
    if (rule.fault) {
        o.insert("fault", faultName(rule.fault->kind));
        if (rule.fault->kind == FaultKind::Stall) {
            o.insert("stall_ms", rule.fault->stallMs);
        }
    }
    // The stream settings are read back from their query form, each value listed as a number under
    // its query key.
    const QUrlQuery stream(rule.stream.query());
    for (const auto& [key, value] : stream.queryItems()) {
        o.insert(key, value.toInt());
    }
    return o;
}

void FaultSwitches::registerAdmin(httplib::Server& server) {
    auto list = [this](const httplib::Request&, httplib::Response& res) {
        QJsonArray rules;
        std::lock_guard lock(mutex_);
        for (const Rule& rule : rules_) {
            rules.append(describe(rule));
        }
        res.set_content(compactJson(QJsonObject{{"faults", rules}}).toStdString(), kJsonType);
    };
    auto clear = [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        rules_.clear();
        res.set_content(R"({"faults":[]})", kJsonType);
    };
    server.Get("/admin/faults", list);
    server.Delete("/admin/faults", clear);
    server.Post("/admin/faults/clear", clear);
    server.Post("/admin/faults", [this](const httplib::Request& req, httplib::Response& res) {
        Rule rule;
        QString streamError;
        const auto stream = StreamFault::fromRequest(req, &streamError);
        if (!streamError.isEmpty()) {
            replyError(res, 400, streamError);
            return;
        }
        const auto kind = faultKindFromName(param(req, "fault"));
        // Without a fault name the rule needs stream settings; a name that is given but unknown is
        // refused even when they are there.
        if (!kind && (req.has_param("fault") || !stream)) {
            replyError(res, 400,
                       "fault must be one of stall, html, 500, truncated, object, 404, or give "
                       "drop_after_s, stall_after_s, segment_404_every or refuse_for_s");
            return;
        }
        if (kind) {
            rule.fault = Fault{*kind, stallFrom(req)};
        }
        if (stream) {
            rule.stream = *stream;
        }
        // The prefix is compared as plain text, so "/live" also matches "/livestream".
        rule.pathPrefix = req.has_param("path") ? req.get_param_value("path") : "/";
        if (rule.pathPrefix.empty() || rule.pathPrefix.front() != '/') {
            replyError(res, 400, "path must start with /");
            return;
        }
        rule.action = req.has_param("action") ? req.get_param_value("action") : "";
        if (req.has_param("count")) {
            bool ok = false;
            // Without the parameter, remaining keeps its -1 and the rule does not expire.
            rule.remaining = param(req, "count").toInt(&ok);
            if (!ok || rule.remaining < 1) {
                replyError(res, 400, "count must be a whole number above 0");
                return;
            }
        }
        // Locked only once the rule is checked, so a refused request uses up no id. describe runs
        // under this lock and must not take it itself, as the mutex is not recursive.
        std::lock_guard lock(mutex_);
        rule.id = nextId_++;
        rules_.push_back(rule);
        res.status = 201;
        res.set_content(compactJson(describe(rule)).toStdString(), kJsonType);
    });
}

} // namespace lumora::devserver
