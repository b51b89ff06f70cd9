#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumora {

struct LoginResult {
    bool ok = false;
    // "exp_date" when the server sent one as text or number (seconds); nothing otherwise.
    std::optional<QString> expireAt;
    // No answer in time: the account may well exist, so this says nothing about the kind.
    bool timedOut = false;
    // "active_cons" and "max_connections" (text or number); -1 when absent or unreadable.
    // A limit of 0 means none.
    int activeConnections = -1;
    int maxConnections = -1;

    // The account streams to as many places as it may: a further stream is refused.
    bool connectionLimitReached() const {
        return maxConnections > 0 && activeConnections >= maxConnections;
    }
    // The server answered that there is no such account ("auth": 0).
    bool refused = false;
};

// Judges the body of an account login answer by its shape: a JSON object whose "user_info" is
// an object that does not say "auth": 0, whatever the content type says.
LoginResult loginResultFromBody(const QByteArray& body);

} // namespace lumora
