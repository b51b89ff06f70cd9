#pragma once

#include "state/bloc.h"

namespace lumora {

enum class UserProcessStatus { INIT, EXPIRE_UPDATE, EXPIRE_UPDATED };

struct UserState {
    UserProcessStatus status = UserProcessStatus::INIT;
    // The Xtream Codes account's expiry as the server sent it: seconds since the epoch, as text.
    QString expireAt;
    bool operator==(const UserState&) const = default;
};

struct UserExpiredUpdate {
    QString expireAt;
    QString toString() const { return QStringLiteral("UserExpiredUpdate(%1)").arg(expireAt); }
};

// The expiry shown to the user: the local date ("yyyy-MM-dd") of a positive whole number of
// seconds, "Unlimited" for anything else (empty, zero, negative, not a number).
QString accountExpiryText(const QString& expireAt);

// The active account's expiry.
class UserBloc : public Bloc<UserState> {
    Q_OBJECT
    Q_PROPERTY(QString expireAt READ expireAt NOTIFY stateChanged)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY stateChanged)
public:
    UserBloc();

    Q_INVOKABLE void updateExpired(const QString& expireAt);
    QString expireAt() const { return state().expireAt; }
    QString expiryText() const { return accountExpiryText(state().expireAt); }

private:
    BlocTask onExpiredUpdate(UserExpiredUpdate event);
};

} // namespace lumora
