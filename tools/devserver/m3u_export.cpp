/*
 * Serves M3U playlists over HTTP and generates them while they are being sent. A route checks the
 * request and calls send(), which creates one M3uWriter per response; the HTTP library then asks
 * for piece after piece until the writer returns an empty one. The writer is a resumable state
 * machine: its phase and indexes remember where the last piece stopped, so memory use follows the
 * piece size and not the catalogue size. It reads the catalogue by reference, so the catalogue has
 * to outlive each running response.
 */
#include "m3u_export.h"

#include "accounts.h"
#include "faults.h"
#include "http_util.h"
#include "real_forms.h"

#include <QUrl>

namespace lumora::devserver {

namespace {

constexpr const char* kM3uType = "audio/x-mpegurl; charset=utf-8";
// Counts playlist entries, not bytes. Must stay above zero, because next(0) returns an empty
// piece, which callers take as the end of the playlist.
constexpr int kEntriesPerPiece = 500;

// Attribute values sit between double quotes; panels replace the quote itself.
QString attribute(QString value) {
    // The parameter is a copy, so the caller's text keeps its quotes: the name Say "Hi" becomes
    // Say 'Hi' in the attribute only.
    return value.replace('"', '\'');
}

// Encodes one path segment, slashes included, so that a user name or password cannot add segments
// of its own to the URL. "a b" becomes "a%20b".
QString pathPart(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

// The credentials are encoded once here rather than for each entry. They end in a slash, which is
// why the account URLs put the id directly after them. The plain style reads neither credentials_
// nor liveExtension_.
M3uWriter::M3uWriter(const Catalogue& catalogue, QString base, M3uExport::Style style,
                     const QString& user, const QString& password, QString liveExtension,
                     bool attributes)
    : catalogue_(catalogue), base_(std::move(base)), style_(style),
      credentials_(pathPart(user) + '/' + pathPart(password) + '/'),
      liveExtension_(std::move(liveExtension)), attributes_(attributes) {}

QString M3uWriter::catchUpAttributes(const Channel& channel) const {
    // Returning before the counter moves keeps the rotation to archive channels only; other
    // channels in between do not disturb it.
    if (style_ != M3uExport::Style::Plain || !channel.archive)
        return {};
    // The first archive channel gets "default", the second "append", the third "shift", the fourth
    // "default" again. The counter belongs to the writer, so each download starts over and an
    // unchanged catalogue gives the same text. It is mutable because this method is const.
    switch (archiveChannels_++ % 3) {
    case 0:
        return QStringLiteral(" catchup=\"default\" catchup-days=\"7\" "
                              "catchup-source=\"%1/m3u/archive/%2.ts?start={utc}&end={utcend}\"")
            .arg(base_)
            .arg(channel.id);
    case 1:
        return QStringLiteral(
            " catchup=\"append\" catchup-days=\"7\" catchup-source=\"?utc={utc}&lutc={lutc}\"");
    default:
        return QStringLiteral(" catchup=\"shift\" catchup-days=\"7\"");
    }
}

void M3uWriter::entry(QString& out, const QString& epgId, const QString& name, const QString& logo,
                      const QString& group, const QString& url, const QString& extra) const {
    if (attributes_) {
        // One arg call with six texts fills all places in a single pass, so a "%5" inside a
        // channel name stays as it is; chained calls would take it for a place marker. The title
        // after the comma keeps its double quotes, and extra brings its own leading space.
        out += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-name=\"%2\" tvg-logo=\"%3\" "
                              "group-title=\"%4\"%5,%6\n")
                   .arg(attribute(epgId), attribute(name), attribute(logo), attribute(group), extra,
                        name);
    } else {
        out += QStringLiteral("#EXTINF:-1,%1\n").arg(name);
    }
    out += url;
    out += '\n';
}

// Leaves the loop when the piece is full or phase 4 is reached, so with a positive maxEntries an
// empty result occurs only at the end. With 1200 channels and nothing else, pieces of 500 come out
// as 500, 500 and 200 entries, then an empty one. The header is not counted, and an empty
// catalogue still yields it.
QByteArray M3uWriter::next(int maxEntries) {
    const Catalogue& c = catalogue_;
    const bool account = style_ == M3uExport::Style::Account;
    QString out;
    int written = 0;
    while (written < maxEntries && phase_ < 4) {
        if (phase_ == 0) {
            // The plain playlist names its guide, as real M3U playlists do.
            out += account
                       ? QStringLiteral("#EXTM3U\n")
                       : QStringLiteral("#EXTM3U x-tvg-url=\"%1/xmltv/demo.xml.gz\"\n").arg(base_);
            phase_ = 1;
            index_ = 0;
        } else if (phase_ == 1) {
            if (index_ >= c.channels.size()) {
                phase_ = 2;
                index_ = 0;
                continue;
            }
            const Channel& ch = c.channels[index_++];
            const QString url = account ? QStringLiteral("%1/live/%2%3.%4")
                                              .arg(base_, credentials_)
                                              .arg(ch.id)
                                              .arg(liveExtension_)
                                        : QStringLiteral("%1/m3u/live/%2.ts").arg(base_).arg(ch.id);
            entry(out, ch.epgChannelId, ch.name, MediaLibrary::logoUrl(base_, ch.logo),
                  c.liveCategoryName(ch.categoryId), url, catchUpAttributes(ch));
            ++written;
        } else if (phase_ == 2) {
            if (index_ >= c.movies.size()) {
                phase_ = 3;
                index_ = 0;
                continue;
            }
            const Movie& m = c.movies[index_++];
            // Falls back to mp4, the same default that MediaLibrary::movieFile uses for anything
            // but mkv.
            const QString ext = m.extension.isEmpty() ? QStringLiteral("mp4") : m.extension;
            const QString url =
                account
                    ? QStringLiteral("%1/movie/%2%3.%4").arg(base_, credentials_).arg(m.id).arg(ext)
                    : QStringLiteral("%1/m3u/movies/%2.%3").arg(base_).arg(m.id).arg(ext);
            entry(out, QString(), m.name, MediaLibrary::posterUrl(base_, m.poster),
                  c.vodCategoryName(m.categoryId), url);
            ++written;
        } else {
            // Also true on entering the phase, when episodes_ is still empty, so the first series
            // is loaded here. A series without episodes comes straight back and the next one is
            // loaded.
            if (episodeIndex_ >= episodes_.size()) {
                if (index_ >= c.series.size()) {
                    phase_ = 4;
                    continue;
                }
                // Holds the episodes of one series at a time. As a member the list survives
                // between calls, so a piece can end in the middle of a series.
                episodes_ = c.episodesOf(c.series[index_++]);
                episodeIndex_ = 0;
                continue;
            }
            // index_ has already moved past the series whose episodes are loaded, hence the minus
            // one.
            const Series& s = c.series[index_ - 1];
            const Episode& e = episodes_[episodeIndex_++];
            // Players find the season in the name: "Show S01 E02".
            const QString name = QStringLiteral("%1 S%2 E%3")
                                     .arg(s.name)
                                     .arg(e.season, 2, 10, QLatin1Char('0'))
                                     .arg(e.number, 2, 10, QLatin1Char('0'));
            const QString url =
                account
                    ? QStringLiteral("%1/series/%2%3.%4")
                          .arg(base_, credentials_)
                          .arg(e.id)
                          .arg(e.extension)
                    : QStringLiteral("%1/m3u/series/%2.%3").arg(base_).arg(e.id).arg(e.extension);
            entry(out, QString(), name, MediaLibrary::posterUrl(base_, s.poster),
                  c.seriesCategoryName(s.categoryId), url);
            ++written;
        }
    }
    return out.toUtf8();
}

M3uExport::M3uExport(ServerContext& context) : ctx_(context) {}

void M3uExport::send(httplib::Response& res, Style style, const QString& user,
                     const QString& password, const QString& liveExtension, bool attributes) const {
    // Shared ownership, because the provider below runs after send() has returned and the library
    // stores it as a copyable function. The writer keeps its own copies of the texts, so no
    // reference to the arguments outlives this call.
    auto writer = std::make_shared<M3uWriter>(ctx_.catalogue, ctx_.publicUrl, style, user, password,
                                              liveExtension, attributes);
    if (faultFromHeader(res.get_header_value(kFaultHeader))) {
        // Faults work on whole bodies; the catalogues of fault tests are small.
        QByteArray whole;
        for (QByteArray piece = writer->next(kEntriesPerPiece); !piece.isEmpty();
             piece = writer->next(kEntriesPerPiece)) {
            whole += piece;
        }
        replyBody(res, whole, kM3uType);
        return;
    }
    // The library calls this repeatedly. The offset is ignored because the writer tracks its own
    // position. Returning false, on shutdown or when a write fails, breaks the response off;
    // done() ends it properly.
    res.set_chunked_content_provider(kM3uType, [writer](size_t, httplib::DataSink& sink) {
        if (stopping()) {
            return false;
        }
        const QByteArray piece = writer->next(kEntriesPerPiece);
        if (piece.isEmpty()) {
            sink.done();
            return true;
        }
        return sink.write(piece.constData(), static_cast<size_t>(piece.size()));
    });
}

void M3uExport::registerRoutes(httplib::Server& server) {
    // The handlers capture this, so the M3uExport object must live as long as the server can call
    // them.
    server.Get("/get.php", [this](const httplib::Request& req, httplib::Response& res) {
        const QString user = param(req, "username");
        const QString password = param(req, "password");
        const Account* account = findAccount(user, password);
        if (!account) {
            replyError(res, 401, "wrong username or password");
            return;
        }
        // Any status other than exactly "Active" is refused. The null check has to come first,
        // since status is read through the pointer.
        if (QLatin1String(account->status) != QLatin1String("Active")) {
            replyError(res, 403, "account expired");
            return;
        }
        const QString output = param(req, "output");
        const QString liveExtension =
            output == "hls" || output == "m3u8" ? QStringLiteral("m3u8") : QStringLiteral("ts");
        // Only type=m3u gives the bare form; m3u_plus and any other value get the attributes.
        send(res, Style::Account, user, password, liveExtension, param(req, "type") != "m3u");
    });
    server.Get("/m3u/demo.m3u", [this](const httplib::Request&, httplib::Response& res) {
        send(res, Style::Plain, {}, {}, "ts", true);
    });
    server.Get("/m3u/real-forms.m3u", [this](const httplib::Request&, httplib::Response& res) {
        // Built as one text and sent as one body, without a writer.
        replyBody(res, realFormsPlaylist(ctx_.publicUrl), kM3uType);
    });
}

} // namespace lumora::devserver
