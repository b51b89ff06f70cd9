#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

namespace lumora {

// The HTTP headers a playlist asks for when one of its streams is fetched. Servers that check
// them answer 403 without them; they travel with the record and go with every request for that
// stream (and its picture). Only these four are ever taken from a playlist.
struct StreamHeaders : QSharedData {
    QString userAgent;
    QString referrer;
    QString origin;
    QString cookie;

    bool isEmpty() const {
        return userAgent.isEmpty() && referrer.isEmpty() && origin.isEmpty() && cookie.isEmpty();
    }
    bool operator==(const StreamHeaders& o) const {
        return userAgent == o.userAgent && referrer == o.referrer && origin == o.origin &&
               cookie == o.cookie;
    }
};

// Shared and never changed once made: a playlist-wide default gives every entry the same
// headers. One pointer wide, since every record carries one. Null when there are none.
using StreamHeadersPtr = QExplicitlySharedDataPointer<const StreamHeaders>;

} // namespace lumora
