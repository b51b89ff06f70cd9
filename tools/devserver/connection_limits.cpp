/*
 * Keeps, per user name, the long streams being sent and the number other devices are said to hold,
 * and admits, refuses or closes streams from the two. admit hands the caller a shared place and
 * lists only a weak pointer to it, so the place is freed when its last owner lets go. Closing is
 * just a flag: holdWhileSending, wrapped around the answer, reads it and ends the sending. Request
 * threads and admin handlers share the account map, so it is used under the mutex.
 */
#include "connection_limits.h"

#include "accounts.h"
#include "http_util.h"
#include "request_counter.h"

#include <QJsonArray>

namespace lumora::devserver {

void ConnectionLimits::prune(Holder& account) {
    std::erase_if(account.open, [](const std::weak_ptr<Stream>& s) { return s.expired(); });
}

// The caller holds the mutex. A stream marked closed no longer counts even while its sender still
// has it, so the loops in watch and admit see the place as free at once.
int ConnectionLimits::openCount(const Holder& account) {
    int count = 0;
    for (const auto& weak : account.open) {
        if (const StreamPtr stream = weak.lock(); stream && !stream->closed)
            ++count;
    }
    return count;
}

void ConnectionLimits::watch(const QString& user, int elsewhere, int maxConnections) {
    std::lock_guard lock(mutex_);
    Holder& account = accounts_[user];
    prune(account);
    account.elsewhere = elsewhere;
    // A device that connects elsewhere takes its place from the oldest streams here.
    for (auto it = account.open.begin(); maxConnections > 0 && it != account.open.end() &&
                                         account.elsewhere + openCount(account) > maxConnections;
         ++it) {
        // With 1 elsewhere, 3 open here and a limit of 2, the two oldest close: 1 + 3 and 1 + 2
        // are over the limit, 1 + 1 is not.
        if (const StreamPtr old = it->lock(); old && !old->closed)
            old->closed = true;
    }
}

void ConnectionLimits::clear() {
    std::lock_guard lock(mutex_);
    for (auto& [user, account] : accounts_)
        account.elsewhere = -1;
}

bool ConnectionLimits::admit(const httplib::Request& req, httplib::Response& res,
                             const QString& user, int maxConnections, bool longStream,
                             StreamPtr* stream) {
    std::lock_guard lock(mutex_);
    Holder& account = accounts_[user];
    prune(account);
    if (account.elsewhere >= 0 && maxConnections > 0) {
        if (account.elsewhere >= maxConnections) {
            requests_.countFault(req.path, "max_connections");
            // Panels send the status alone, with no reason of their own.
            res.status = 403;
            return false;
        }
        // With 1 elsewhere, 2 open and a limit of 3, one stream closes and the new one brings the
        // total back to 3; hence >= here, where watch uses >. Short requests close nothing and
        // take no place.
        if (longStream) {
            // The oldest streams of this account give way (panels close the "last connection").
            for (auto it = account.open.begin();
                 it != account.open.end() &&
                 account.elsewhere + openCount(account) >= maxConnections;
                 ++it) {
                if (const StreamPtr old = it->lock(); old && !old->closed) {
                    old->closed = true;
                    requests_.countFault(req.path, "closed_for_newer");
                }
            }
        }
    }
    if (longStream) {
        auto taken = std::make_shared<Stream>();
        // The list keeps a weak pointer, so after the move below the caller holds the only owner,
        // and dropping it frees the place.
        account.open.push_back(taken);
        *stream = std::move(taken);
    }
    return true;
}

int ConnectionLimits::activeConnections(const QString& user) const {
    std::lock_guard lock(mutex_);
    const auto it = accounts_.find(user);
    if (it == accounts_.end())
        return 0;
    // An unwatched account holds -1, which must not lower the count.
    return std::max(0, it->second.elsewhere) + openCount(it->second);
}

void ConnectionLimits::registerAdmin(httplib::Server& server) {
    auto state = [this](const httplib::Request&, httplib::Response& res) {
        QJsonArray list;
        {
            std::lock_guard lock(mutex_);
            for (auto& [user, account] : accounts_) {
                list.append(QJsonObject{{"username", user},
                                        {"elsewhere", account.elsewhere},
                                        {"open", openCount(account)}});
            }
        }
        replyJson(res, QJsonObject{{"connections", list}});
    };
    server.Get("/admin/connections", state);
    server.Post(
        "/admin/connections", [this, state](const httplib::Request& req, httplib::Response& res) {
            const QString user = param(req, "username");
            bool ok = false;
            const int elsewhere = param(req, "elsewhere").toInt(&ok);
            if (user.isEmpty() || !ok || elsewhere < 0 || elsewhere > 1000) {
                replyError(res, 400,
                           "give username and elsewhere (streams held by other devices, "
                           "0 to 1000)");
                return;
            }
            const Account* known = findAccountByName(user);
            // An unknown name gets limit 0, which watch takes as no limit, so nothing is closed.
            // watch lets go of the mutex before state locks it again, as it is not recursive.
            watch(user, elsewhere, known ? QString::fromLatin1(known->maxConnections).toInt() : 0);
            state(req, res);
        });
    server.Delete("/admin/connections",
                  [this, state](const httplib::Request& req, httplib::Response& res) {
                      clear();
                      state(req, res);
                  });
}

void holdWhileSending(httplib::Response& res, ConnectionLimits::StreamPtr stream) {
    if (!stream || !res.content_provider_)
        return;
    // The flag is read before each piece, and returning false makes the library break off the
    // answer. Holding stream in the wrapper keeps the weak pointer in the account's list alive
    // until the response is destroyed.
    res.content_provider_ = [inner = std::move(res.content_provider_), stream = std::move(stream)](
                                size_t offset, size_t length, httplib::DataSink& sink) {
        return !stream->closed && inner(offset, length, sink);
    };
}

} // namespace lumora::devserver
