#pragma once

#include <QString>
#include <memory>

namespace lumora {

// The HTTP headers a playlist asks for when one of its streams is fetched. Servers that check
// them answer 403 without them; they travel with the record and go with every request for that
// stream (and its picture). Only these four are ever taken from a playlist.
struct StreamHeaders {
    QString userAgent;
    QString referrer;
    QString origin;
    QString cookie;

    bool isEmpty() const {
        return userAgent.isEmpty() && referrer.isEmpty() && origin.isEmpty() && cookie.isEmpty();
    }
    bool operator==(const StreamHeaders&) const = default;
};

// Shared: a playlist-wide default gives every entry the same headers. Null when there are none.
using StreamHeadersPtr = std::shared_ptr<const StreamHeaders>;

} // namespace lumora
