// The account login judgement on any bytes: no crash, the same verdict for the same JSON value
// however it is laid out, and an expiry sent as a number always comes back as whole seconds.
#include "fuzz_check.h"
#include "repositories/account_login.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const lumora::LoginResult result = lumora::loginResultFromBody(body);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isNull()) {
        FUZZ_CHECK(!result.ok);
        return 0;
    }
    const lumora::LoginResult again =
        lumora::loginResultFromBody(doc.toJson(QJsonDocument::Indented));
    FUZZ_CHECK(again.ok == result.ok);
    FUZZ_CHECK(again.expireAt == result.expireAt);

    const QJsonValue exp =
        doc.object().value(QLatin1String("user_info")).toObject().value(QLatin1String("exp_date"));
    if (result.ok && exp.isDouble() && result.expireAt) {
        static const QRegularExpression seconds(QStringLiteral("^-?[0-9]+$"));
        FUZZ_CHECK(seconds.match(*result.expireAt).hasMatch());
    }
    if (!result.ok)
        FUZZ_CHECK(!result.expireAt);
    return 0;
}
