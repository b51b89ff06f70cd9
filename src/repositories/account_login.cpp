#include "repositories/account_login.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace lumora {

namespace {

// A count as panels send it: "2" or 2. Anything else (null, "N/A", a fraction) is unknown.
int countOf(const QJsonValue& value) {
    bool ok = false;
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
        ok = true;
    } else if (value.isString()) {
        number = value.toString().trimmed().toInt(&ok);
    }
    if (!ok || number < 0 || number > 1e6 || number != std::floor(number))
        return -1;
    return int(number);
}

} // namespace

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
        (auth.isString() && auth.toString().trimmed() == QLatin1String("0"))) {
        LoginResult refused;
        refused.refused = true;
        return refused;
    }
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
    result.activeConnections = countOf(user.toObject().value(QLatin1String("active_cons")));
    result.maxConnections = countOf(user.toObject().value(QLatin1String("max_connections")));
    return result;
}

} // namespace lumora
