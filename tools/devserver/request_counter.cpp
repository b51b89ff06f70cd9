/*
 * Tallies requests by exact path under one mutex and answers a single tally as JSON from an admin
 * route.
 */
#include "request_counter.h"

#include "http_util.h"

#include <QJsonObject>

namespace lumora::devserver {

void RequestCounter::count(const std::string& path) {
    // Skipped so that asking for a tally leaves the tallies unchanged.
    if (path.rfind("/admin/", 0) == 0)
        return;
    std::lock_guard lock(mutex_);
    ++counts_[path];
}

long long RequestCounter::countOf(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(path);
    // Using find keeps the map unchanged, so an unknown path reports 0 without gaining an entry.
    return it == counts_.end() ? 0 : it->second;
}

void RequestCounter::registerAdmin(httplib::Server& server) {
    server.Get("/admin/requests", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.get_param_value("path");
        const QJsonObject answer{{"path", QString::fromStdString(path)},
                                 {"count", double(countOf(path))}};
        res.set_content(compactJson(answer).toStdString(), kJsonType);
    });
}

} // namespace lumora::devserver
