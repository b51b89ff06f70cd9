#pragma once

#include "state/bloc.h"

#include <QObject>

namespace lumora {

// In a class of its own (never made) so that QML sees the statuses as one enumeration.
class user_status : public QObject {
    Q_OBJECT
public:
    enum class UserProcessStatus { INIT, EXPIRE_UPDATE, EXPIRE_UPDATED };
    Q_ENUM(UserProcessStatus)
};
using UserProcessStatus = user_status::UserProcessStatus;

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
class UserBloc : public lumora::BlocBase, public Bloc<UserState> {
    Q_OBJECT
    Q_PROPERTY(lumora::user_status::UserProcessStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString expireAt READ expireAt NOTIFY stateChanged)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY stateChanged)
public:
    UserProcessStatus status() const { return state().status; }
    UserBloc();

    Q_INVOKABLE void updateExpired(const QString& expireAt);
    QString expireAt() const { return state().expireAt; }
    QString expiryText() const { return accountExpiryText(state().expireAt); }

private:
    BlocTask onExpiredUpdate(UserExpiredUpdate event);
};

} // namespace lumora
