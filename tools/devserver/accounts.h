#pragma once

#include <QString>

namespace lumora::devserver {

// The Xtream Codes accounts of this server. Wrong credentials get what real panels send:
// {"user_info": {"auth": 0}}.
struct Account {
    const char* username;
    const char* password;
    const char* status;  // "Active", "Expired"
    const char* expDate; // seconds since the epoch as text; nullptr: sent as null (no expiry)
    const char* maxConnections;
};

const Account* findAccount(const QString& username, const QString& password);
const Account* findAccountByName(const QString& username);
const Account& demoAccount();
const Account& protectedAccount();

} // namespace lumora::devserver
