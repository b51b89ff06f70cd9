#pragma once

#include <QString>

namespace lumora {

// Process-wide plain values written during start-up, authentication and playlist selection.
// Touched from the UI thread only; never persisted.
struct AppGlobals {
    QString baseUrl;
    QString deviceId;
    QString macAddress;
    QString deviceKey;
    // Where the user manages playlists: the portal's web page, from its authentication answer.
    QString portalWebAddress;
    QString xtreamHost;
    QString xtreamUser;
    QString xtreamPassword;
    QString xtreamApiUrl;
    QString liveExtension;
    bool isM3u = false;
    // The active playlist's address names an account whose login the server refused.
    bool loginRefused = false;
    QString languageCode;
    // The parental PIN in force when the user stored none (from the shipped .env).
    QString defaultLockCode;

    static AppGlobals& instance();
};

} // namespace lumora
