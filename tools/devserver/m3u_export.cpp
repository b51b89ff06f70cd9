#include "m3u_export.h"

#include "accounts.h"
#include "http_util.h"

#include <QUrl>

namespace lumora::devserver {

namespace {

// Attribute values sit between double quotes; panels replace the quote itself.
QString attribute(QString value) {
    return value.replace('"', '\'');
}

QString pathPart(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

M3uExport::M3uExport(ServerContext& context) : ctx_(context) {}

QByteArray M3uExport::playlist(Style style, const QString& user, const QString& password,
                               const QString& liveExtension, bool attributes) const {
    const Catalogue& c = ctx_.catalogue;
    const QString& base = ctx_.publicUrl;
    const QString credentials = pathPart(user) + '/' + pathPart(password) + '/';
    QString out;
    out.reserve(static_cast<qsizetype>(c.channels.size() + c.movies.size()) * 220);
    out += "#EXTM3U\n";
    const auto entry = [&](const QString& epgId, const QString& name, const QString& logo,
                           const QString& group, const QString& url) {
        if (attributes) {
            out += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-name=\"%2\" tvg-logo=\"%3\" "
                                  "group-title=\"%4\",%5\n")
                       .arg(attribute(epgId), attribute(name), attribute(logo), attribute(group),
                            name);
        } else {
            out += QStringLiteral("#EXTINF:-1,%1\n").arg(name);
        }
        out += url;
        out += '\n';
    };

    for (const Channel& ch : c.channels) {
        const QString url = style == Style::Account
                                ? QStringLiteral("%1/live/%2%3.%4")
                                      .arg(base, credentials)
                                      .arg(ch.id)
                                      .arg(liveExtension)
                                : QStringLiteral("%1/m3u/live/%2.ts").arg(base).arg(ch.id);
        entry(ch.epgChannelId, ch.name, MediaLibrary::logoUrl(base, ch.logo),
              c.liveCategoryName(ch.categoryId), url);
    }
    for (const Movie& m : c.movies) {
        const QString ext = m.extension.isEmpty() ? QStringLiteral("mp4") : m.extension;
        const QString url =
            style == Style::Account
                ? QStringLiteral("%1/movie/%2%3.%4").arg(base, credentials).arg(m.id).arg(ext)
                : QStringLiteral("%1/m3u/movies/%2.%3").arg(base).arg(m.id).arg(ext);
        entry(QString(), m.name, MediaLibrary::posterUrl(base, m.poster),
              c.vodCategoryName(m.categoryId), url);
    }
    for (const Series& s : c.series) {
        for (const Episode& e : c.episodesOf(s)) {
            // Players find the season in the name: "Show S01 E02".
            const QString name = QStringLiteral("%1 S%2 E%3")
                                     .arg(s.name)
                                     .arg(e.season, 2, 10, QLatin1Char('0'))
                                     .arg(e.number, 2, 10, QLatin1Char('0'));
            const QString url =
                style == Style::Account
                    ? QStringLiteral("%1/series/%2%3.%4")
                          .arg(base, credentials)
                          .arg(e.id)
                          .arg(e.extension)
                    : QStringLiteral("%1/m3u/series/%2.%3").arg(base).arg(e.id).arg(e.extension);
            entry(QString(), name, MediaLibrary::posterUrl(base, s.poster),
                  c.seriesCategoryName(s.categoryId), url);
        }
    }
    return out.toUtf8();
}

void M3uExport::registerRoutes(httplib::Server& server) {
    server.Get("/get.php", [this](const httplib::Request& req, httplib::Response& res) {
        const QString user = param(req, "username");
        const QString password = param(req, "password");
        const Account* account = findAccount(user, password);
        if (!account) {
            replyError(res, 401, "wrong username or password");
            return;
        }
        if (QLatin1String(account->status) != QLatin1String("Active")) {
            replyError(res, 403, "account expired");
            return;
        }
        const QString output = param(req, "output");
        const QString liveExtension =
            output == "hls" || output == "m3u8" ? QStringLiteral("m3u8") : QStringLiteral("ts");
        const bool attributes = param(req, "type") != "m3u";
        replyBody(res, playlist(Style::Account, user, password, liveExtension, attributes),
                  "audio/x-mpegurl; charset=utf-8");
    });
    server.Get("/m3u/demo.m3u", [this](const httplib::Request&, httplib::Response& res) {
        replyBody(res, playlist(Style::Plain, {}, {}, "ts", true),
                  "audio/x-mpegurl; charset=utf-8");
    });
}

} // namespace lumora::devserver
