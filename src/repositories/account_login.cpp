#include "repositories/account_login.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace lumora {

LoginResult loginResultFromBody(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonValue user = doc.object().value(QLatin1String("user_info"));
    if (!user.isObject())
        return {};
    // A refused login ("auth": 0, as number or text) is no account, whatever its shape.
    const QJsonValue auth = user.toObject().value(QLatin1String("auth"));
    if ((auth.isDouble() && auth.toDouble() == 0) ||
        (auth.isString() && auth.toString().trimmed() == QLatin1String("0")))
        return {};
    LoginResult result;
    result.ok = true;
    const QJsonValue exp = user.toObject().value(QLatin1String("exp_date"));
    if (exp.isString()) {
        result.expireAt = exp.toString();
    } else if (exp.isDouble()) {
        // Seconds since the epoch, as the text form carries them. A number past any date (or
        // past what the conversion can hold) says nothing about the expiry.
        const double seconds = exp.toDouble();
        if (std::abs(seconds) < 1e15)
            result.expireAt = QString::number(qint64(seconds));
    }
    return result;
}

} // namespace lumora
