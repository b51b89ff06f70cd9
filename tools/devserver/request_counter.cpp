/*
 * Keeps statistics about requests in memory and serves them as JSON on two admin addresses. count
 * feeds the totals per path and a bounded log, countFault feeds the fault totals, and the handlers
 * from registerAdmin read them under the same mutex. The part of a cookie after its "=" is masked
 * before the entry is stored, so neither the log nor its JSON holds it. Totals live as long as the
 * object and are not reset.
 */
#include "request_counter.h"

#include "http_util.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lumora::devserver {

void RequestCounter::count(const httplib::Request& req) {
    const std::string& path = req.path;
    // Admin requests are left out, so reading the statistics does not change them.
    if (path.rfind("/admin/", 0) == 0)
        return;
    // Copying and masking happen before the lock is taken, so threads hold it only for the
    // inserts.
    Logged logged{path, req.get_header_value("User-Agent"), req.get_header_value("Referer"),
                  req.get_header_value("Origin"), maskedCookie(req.get_header_value("Cookie"))};
    std::lock_guard lock(mutex_);
    ++counts_[path];
    log_.push_back(std::move(logged));
    if (log_.size() > kLogged)
        log_.pop_front();
}

// Splits at ';', drops leading blanks and skips empty pieces, so a trailing ';' adds nothing:
// "session=abc; theme=dark" becomes "session=***; theme=***".
std::string RequestCounter::maskedCookie(const std::string& cookie) {
    std::string out;
    std::size_t at = 0;
    while (at < cookie.size()) {
        std::size_t end = cookie.find(';', at);
        if (end == std::string::npos)
            end = cookie.size();
        std::string pair = cookie.substr(at, end - at);
        at = end + 1;
        const std::size_t first = pair.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        pair = pair.substr(first);
        const std::size_t equals = pair.find('=');
        if (!out.empty())
            out += "; ";
        out += (equals == std::string::npos ? pair : pair.substr(0, equals)) + "=***";
    }
    return out;
}

std::string RequestCounter::headerText(const httplib::Request& req) {
    std::string out;
    for (const char* name : {"User-Agent", "Referer", "Origin"}) {
        if (req.has_header(name))
            out += std::string(" ") + name + "=\"" + req.get_header_value(name) + "\"";
    }
    if (req.has_header("Cookie"))
        out += " Cookie=\"" + maskedCookie(req.get_header_value("Cookie")) + "\"";
    return out;
}

void RequestCounter::countFault(const std::string& path, const std::string& fault) {
    std::lock_guard lock(mutex_);
    ++faults_[path][fault];
}

long long RequestCounter::countOf(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // A path not seen yet counts as 0 and gets no entry.
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

void RequestCounter::registerAdmin(httplib::Server& server) {
    server.Get("/admin/requests", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.get_param_value("path");
        QJsonObject faults;
        // These names start at 0, so a client finds them even for a path no fault has struck.
        for (const char* name :
             {"drop_after_s", "stall_after_s", "segment_404_every", "refuse_for_s"}) {
            faults.insert(QLatin1String(name), 0);
        }
        {
            // The block ends this lock before countOf takes the same mutex below; it is not
            // recursive, and locking it twice in one thread is undefined.
            std::lock_guard lock(mutex_);
            if (const auto it = faults_.find(path); it != faults_.end()) {
                for (const auto& [name, n] : it->second) {
                    faults.insert(QString::fromStdString(name), double(n));
                }
            }
        }
        const QJsonObject answer{{"path", QString::fromStdString(path)},
                                 {"count", double(countOf(path))},
                                 {"faults", faults}};
        res.set_content(compactJson(answer).toStdString(), kJsonType);
    });
    server.Get("/admin/request-log", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string prefix = req.get_param_value("path");
        QJsonArray list;
        // Held while the list is built, as count may drop the front entry meanwhile. An empty or
        // absent path is a prefix of everything and lists the whole log.
        std::lock_guard lock(mutex_);
        for (const Logged& l : log_) {
            if (l.path.rfind(prefix, 0) != 0)
                continue;
            list.append(QJsonObject{{"path", QString::fromStdString(l.path)},
                                    {"user_agent", QString::fromStdString(l.userAgent)},
                                    {"referer", QString::fromStdString(l.referer)},
                                    {"origin", QString::fromStdString(l.origin)},
                                    {"cookie", QString::fromStdString(l.cookie)}});
        }
        res.set_content(compactJson(list).toStdString(), kJsonType);
    });
}

} // namespace lumora::devserver
