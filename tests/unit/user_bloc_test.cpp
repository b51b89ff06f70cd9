// The account expiry: the state holder's two steps and the text the home screen shows, in time
// zones on both sides of UTC.

#include "portal_test_support.h"
#include "state/user_bloc.h"

#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;

namespace {

// Sets the process time zone for the life of the object.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
        : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        if (had_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray previous_;
    bool had_;
};

// 2025-01-01T00:00:00Z
const QString kNewYear = QStringLiteral("1735689600");

TEST(AccountExpiry, LocalDateOnEitherSideOfUtc) {
    const std::pair<const char*, const char*> zones[] = {
        {"UTC", "2025-01-01"},
        {"Asia/Tokyo", "2025-01-01"},
        {"Europe/Berlin", "2025-01-01"},
        {"America/New_York", "2024-12-31"},
        {"Pacific/Honolulu", "2024-12-31"},
    };
    for (const auto& [zone, date] : zones) {
        ZoneScope scope(zone);
        EXPECT_EQ(accountExpiryText(kNewYear), date) << zone;
    }
}

TEST(AccountExpiry, AnythingButAPositiveWholeNumberIsUnlimited) {
    for (const char* value : {"", "0", "-86400", "never", "12.5", "1735689600x", " "})
        EXPECT_EQ(accountExpiryText(value), "Unlimited") << value;
    ZoneScope scope("UTC");
    EXPECT_EQ(accountExpiryText(" 1735689600 "), "2025-01-01");
}

TEST(UserBloc, ExpiryUpdatePassesThroughItsIntermediateState) {
    UserBloc bloc;
    QList<UserState> seen;
    bloc.listen([&](const UserState& s) { seen.append(s); });
    EXPECT_EQ(bloc.state(), (UserState{UserProcessStatus::INIT, ""}));
    EXPECT_EQ(bloc.expiryText(), "Unlimited");

    bloc.updateExpired(kNewYear);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], (UserState{UserProcessStatus::EXPIRE_UPDATE, ""}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }, 1000));
    EXPECT_EQ(seen[1], (UserState{UserProcessStatus::EXPIRE_UPDATED, kNewYear}));

    // The same expiry again still steps through both states (the status differs each time).
    bloc.updateExpired(kNewYear);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }, 1000));
    EXPECT_EQ(seen[2], (UserState{UserProcessStatus::EXPIRE_UPDATE, kNewYear}));
}

} // namespace
