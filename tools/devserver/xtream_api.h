#pragma once

#include "accounts.h"
#include "server_context.h"

#include <QByteArray>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

namespace lumora::devserver {

// "/player_api.php": the account login and the catalogue actions, shaped like real panels
// (ids and categories as text, counters as numbers, a few fields mixed on purpose).
class XtreamApi {
public:
    explicit XtreamApi(ServerContext& context);
    void registerRoutes(httplib::Server& server);
    // Builds the list answers up front: at --scale 100000 the first build takes seconds, longer
    // than a client waits for its first byte.
    void warmUp();

    QJsonObject loginAnswer(const Account& account) const;
    QJsonObject vodInfo(const Movie& movie) const;
    QJsonObject seriesInfo(const Series& series) const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    QByteArray listAnswer(const std::string& action, const QString& categoryId);
    QJsonArray buildList(const std::string& action, const QString& categoryId) const;

    ServerContext& ctx_;
    std::mutex cacheMutex_;
    std::map<std::string, QByteArray> cache_; // unfiltered list answers
};

} // namespace lumora::devserver
