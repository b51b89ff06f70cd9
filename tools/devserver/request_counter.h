#pragma once

#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

namespace lumora::devserver {

// How many requests each path received, so tests can tell a cached answer from a fetched one:
// GET /admin/requests?path=/images/poster1.jpg answers {"path": …, "count": N}.
class RequestCounter {
public:
    void count(const std::string& path);
    long long countOf(const std::string& path) const;
    void registerAdmin(httplib::Server& server);

private:
    mutable std::mutex mutex_;
    std::map<std::string, long long> counts_;
};

} // namespace lumora::devserver
