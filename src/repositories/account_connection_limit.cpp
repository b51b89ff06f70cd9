/*
 * Builds the check that logs in to the account again and reports whether its connections are used
 * up, or answers false at once when there is no Xtream account to ask.
 */
#include "repositories/account_connection_limit.h"

#include "repositories/playlist_repository.h"
#include "shared/config/app_globals.h"

namespace lumora {

namespace {

// The address and callback are taken by value so that they live in the coroutine across the await;
// playlists is a reference and must outlive it.
QCoro::Task<> askAccount(PlaylistRepository& playlists, QString apiUrl,
                         std::function<void(bool)> done) {
    const LoginResult login = co_await playlists.loginAccount(std::move(apiUrl));
    done(login.ok && login.connectionLimitReached());
}

} // namespace

ConnectionLimitCheck accountConnectionLimitCheck(PlaylistRepository& playlists) {
    return [&playlists](std::function<void(bool)> done) {
        const AppGlobals& globals = AppGlobals::instance();
        if (globals.isM3u || globals.xtreamApiUrl.isEmpty()) {
            done(false);
            return;
        }
        askAccount(playlists, globals.xtreamApiUrl, std::move(done));
    };
}

} // namespace lumora
