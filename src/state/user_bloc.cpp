/*
 * Holds the account expiry as the raw text received and turns it into a date only when it is read
 * for display. An update runs through two states, the first still showing the old expiry.
 */
#include "state/user_bloc.h"

#include "shared/utils/time_texts.h"

#include <QDateTime>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace lumora {

QString accountExpiryText(const QString& expireAt) {
    bool ok = false;
    const qint64 seconds = expireAt.trimmed().toLongLong(&ok);
    // Panels send "0", negative numbers or words for accounts that never expire.
    if (!ok || seconds <= 0)
        return QStringLiteral("Unlimited");
    // For example, "86400" gives 1970-01-02 where local time is UTC.
    return formatDatePattern(QDateTime::fromSecsSinceEpoch(seconds), QStringLiteral("yyyy-MM-dd"));
}

UserBloc::UserBloc() : Bloc(*this, QStringLiteral("UserBloc")) {}

void UserBloc::updateExpired(const QString& expireAt) {
    add(UserExpiredUpdate{expireAt},
        [this](UserExpiredUpdate e) { return onExpiredUpdate(std::move(e)); });
}

BlocTask UserBloc::onExpiredUpdate(UserExpiredUpdate event) {
    produce(UserState{UserProcessStatus::EXPIRE_UPDATE, state().expireAt});
    // The event is held by value, so its text outlives this suspension.
    co_await QCoro::sleepFor(50ms);
    produce(UserState{UserProcessStatus::EXPIRE_UPDATED, event.expireAt});
}

} // namespace lumora
