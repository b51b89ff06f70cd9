/*
 * Looks up the server's demo accounts in a fixed table, by name and password or by name alone, and
 * gives nullptr when nothing matches. Results point into static storage, so callers must not free
 * them.
 */
#include "accounts.h"

namespace lumora::devserver {

namespace {

// The first two rows are returned by position below, so new accounts belong after them.
const Account kAccounts[] = {
    {"demo", "demo", "Active", "1924905600", "1"}, // expires 2031-01-01
    {"vip", "vip", "Active", nullptr, "4"},
    {"expired", "expired", "Expired", "1577836800", "1"}, // expired 2020-01-01
    // Characters that change a URL when a client forgets to percent-encode them.
    {"amp", "p&ss#1", "Active", "1924905600", "1"},
};

} // namespace

const Account* findAccount(const QString& username, const QString& password) {
    for (const Account& a : kAccounts) {
        if (username == QLatin1String(a.username) && password == QLatin1String(a.password)) {
            return &a;
        }
    }
    return nullptr;
}

const Account* findAccountByName(const QString& username) {
    for (const Account& a : kAccounts) {
        if (username == QLatin1String(a.username)) {
            return &a;
        }
    }
    return nullptr;
}

const Account& demoAccount() {
    return kAccounts[0];
}

const Account& protectedAccount() {
    return kAccounts[1];
}

} // namespace lumora::devserver
