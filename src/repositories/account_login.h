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
};

// Judges the body of an account login answer by its shape: a JSON object whose "user_info" is
// an object that does not say "auth": 0, whatever the content type says.
LoginResult loginResultFromBody(const QByteArray& body);

} // namespace lumora
