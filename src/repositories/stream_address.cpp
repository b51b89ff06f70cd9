#include "repositories/stream_address.h"

#include <cstring>

namespace lumora {

namespace {

template <class View, class CharAt> bool allowed(View url, CharAt at) {
    qsizetype colon = -1;
    for (qsizetype i = 0; i < url.size() && i < 8; ++i) {
        if (at(url, i) == ':') {
            colon = i;
            break;
        }
    }
    if (colon <= 0 || colon + 2 >= url.size() || at(url, colon + 1) != '/' ||
        at(url, colon + 2) != '/')
        return false;
    // The colon is among the first 8 characters: no allocation for a check run per entry.
    char16_t scheme[8];
    for (qsizetype i = 0; i < colon; ++i) {
        const char16_t c = at(url, i);
        scheme[i] = c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
    }
    return allowedStreamSchemes().contains(QStringView(scheme, colon));
}

} // namespace

const QStringList& allowedStreamSchemes() {
    static const QStringList schemes = {
        QStringLiteral("http"),  QStringLiteral("https"), QStringLiteral("rtmp"),
        QStringLiteral("rtmps"), QStringLiteral("rtmpt"), QStringLiteral("rtmpts"),
        QStringLiteral("rtsp"),  QStringLiteral("rtsps"), QStringLiteral("udp"),
        QStringLiteral("rtp"),   QStringLiteral("srt"),   QStringLiteral("mmsh"),
        QStringLiteral("mmst")};
    return schemes;
}

bool isAllowedStreamAddress(QStringView url) {
    return allowed(url, [](QStringView v, qsizetype i) { return v[i].unicode(); });
}

bool isAllowedStreamAddress(QByteArrayView utf8) {
    // Nearly every address of a playlist: no look through the scheme list.
    const auto starts = [utf8](const char* prefix, qsizetype size) {
        return utf8.size() >= size && std::memcmp(utf8.data(), prefix, size_t(size)) == 0;
    };
    if (starts("http://", 7) || starts("https://", 8))
        return true;
    return allowed(utf8, [](QByteArrayView v, qsizetype i) {
        return char16_t(static_cast<unsigned char>(v[i]));
    });
}

QByteArray mediaProtocolWhitelist() {
    // tcp and tls carry http(s), rtmp and rtsp; crypto decrypts AES-encrypted HLS segments;
    // httpproxy serves proxied connections.
    QByteArray list = allowedStreamSchemes().join(QLatin1Char(',')).toLatin1();
    return list + ",tcp,tls,crypto,httpproxy";
}

} // namespace lumora
