/*
 * Answers player_api.php: the credentials are checked first, then the action parameter picks the
 * answer, and no action means the login answer. Whole lists come from listAnswer, which keeps the
 * finished JSON bytes per action under cacheMutex_; lists for one category and the detail answers
 * are built anew for each request. The JSON deliberately varies in shape between entries, with
 * numbers as text, absent fields or lists in place of objects, steered by flags in the catalogue.
 * Keep these differences when changing a builder, as clients are tested against them.
 */
#include "xtream_api.h"

#include "accounts.h"
#include "epg.h"
#include "http_util.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <QUrl>

namespace lumora::devserver {

namespace {

QJsonObject categoryJson(const Category& c) {
    return QJsonObject{{"category_id", c.id}, {"category_name", c.name}, {"parent_id", 0}};
}

// At most three significant digits and no trailing zeros: 7.25 gives "7.25" and 8.0 gives "8".
QString ratingText(double rating) {
    return QString::number(rating, 'g', 3);
}

// The same rating goes out as a JSON number or as text, depending on the movie's flag.
QJsonValue ratingValue(double rating, bool asNumber) {
    return asNumber ? QJsonValue(rating) : QJsonValue(ratingText(rating));
}

// The list form holds the id as a number, while category_id beside it is text. An id that is not a
// number becomes 0.
QJsonArray categoryIds(const QString& id) {
    return QJsonArray{id.toInt()};
}

int movieSeconds(const QString& extension) {
    return extension == "mkv" ? 90 : 60;
}

// Two digits per part: 90 gives "00:01:30" and 3725 gives "01:02:05".
QString clock(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

XtreamApi::XtreamApi(ServerContext& context) : ctx_(context) {}

void XtreamApi::registerRoutes(httplib::Server& server) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        handle(req, res);
    };
    // GET and POST share one handler, so both give the same answers.
    server.Get("/player_api.php", handler);
    server.Post("/player_api.php", handler);
}

QJsonObject XtreamApi::loginAnswer(const Account& account) const {
    // The address is taken apart below into host, port and scheme; without a port in it, 80 is
    // reported.
    const QUrl url(ctx_.publicUrl);
    // Read once, so that timestamp_now and time_now describe the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // An account without an expiry date gets a JSON null for exp_date. The connection count is
    // read at each request, which is one reason this answer is not cached.
    QJsonObject user{
        {"username", QLatin1String(account.username)},
        {"password", QLatin1String(account.password)},
        {"message", "Welcome to the Lumora development server"},
        {"auth", 1},
        {"status", QLatin1String(account.status)},
        {"exp_date", account.expDate ? QJsonValue(QLatin1String(account.expDate)) : QJsonValue()},
        {"is_trial", "0"},
        {"active_cons",
         QString::number(ctx_.connections.activeConnections(QLatin1String(account.username)))},
        {"created_at", "1704067200"},
        {"max_connections", QLatin1String(account.maxConnections)},
        {"allowed_output_formats", QJsonArray{"m3u8", "ts"}},
    };
    // time_now is local time and goes with the timezone sent here, while timestamp_now counts
    // seconds since the epoch.
    QJsonObject server{
        {"url", url.host()},
        {"port", QString::number(url.port(80))},
        {"https_port", ""},
        {"server_protocol", url.scheme()},
        {"rtmp_port", ""},
        {"timezone", QString::fromUtf8(QTimeZone::systemTimeZoneId())},
        {"timestamp_now", now.toSecsSinceEpoch()},
        {"time_now", now.toString("yyyy-MM-dd HH:mm:ss")},
        {"process", true},
    };
    return QJsonObject{{"user_info", user}, {"server_info", server}};
}

// An empty categoryId takes all entries. The three category lists pay no heed to it, and an action
// not named here gives an empty array.
QJsonArray XtreamApi::buildList(const std::string& action, const QString& categoryId) const {
    const Catalogue& c = ctx_.catalogue;
    const QString& base = ctx_.publicUrl;
    QJsonArray out;
    // Ids are compared as text, so "07" does not match "7".
    const auto wanted = [&](const QString& id) { return categoryId.isEmpty() || id == categoryId; };
    if (action == "get_live_categories") {
        for (const Category& cat : c.liveCategories) {
            out.append(categoryJson(cat));
        }
    } else if (action == "get_vod_categories") {
        for (const Category& cat : c.vodCategories) {
            out.append(categoryJson(cat));
        }
    } else if (action == "get_series_categories") {
        for (const Category& cat : c.seriesCategories) {
            out.append(categoryJson(cat));
        }
    } else if (action == "get_live_streams") {
        int num = 0;
        for (const Channel& ch : c.channels) {
            if (!wanted(ch.categoryId)) {
                continue;
            }
            // num rises only for entries that pass the filter, so every answer counts from 1
            // without gaps. Without a guide id the field is null, and the archive duration is the
            // text "7" or the number 0.
            out.append(QJsonObject{
                {"num", ++num},
                {"name", ch.name},
                {"stream_type", "live"},
                {"stream_id", ch.id},
                {"stream_icon", MediaLibrary::logoUrl(base, ch.logo)},
                {"epg_channel_id", ch.epgChannelId.isEmpty() ? QJsonValue() : ch.epgChannelId},
                {"added", QString::number(ch.added)},
                {"is_adult", "0"},
                {"category_id", ch.categoryId},
                {"category_ids", categoryIds(ch.categoryId)},
                {"custom_sid", ""},
                {"tv_archive", ch.archive ? 1 : 0},
                {"direct_source", ""},
                {"tv_archive_duration", ch.archive ? QJsonValue("7") : QJsonValue(0)},
            });
        }
    } else if (action == "get_vod_streams") {
        int num = 0;
        for (const Movie& m : c.movies) {
            if (!wanted(m.categoryId)) {
                continue;
            }
            // rating_5based is half the rating and always a number: 7 gives 3.5.
            QJsonObject o{
                {"num", ++num},
                {"name", m.name},
                {"stream_type", "movie"},
                {"stream_id", m.id},
                {"stream_icon", MediaLibrary::posterUrl(base, m.poster)},
                {"rating", ratingValue(m.rating, m.ratingAsNumber)},
                {"rating_5based", m.rating / 2},
                {"added", QString::number(m.added)},
                {"is_adult", "0"},
                {"category_id", m.categoryId},
                {"category_ids", categoryIds(m.categoryId)},
                {"custom_sid", ""},
                {"direct_source", ""},
                {"trailer", m.trailer},
            };
            // Without an extension the key is left out here, whereas vodInfo fills in "mp4" for
            // the same movie.
            if (!m.extension.isEmpty()) {
                o.insert("container_extension", m.extension);
            }
            out.append(o);
        }
    } else if (action == "get_series") {
        int num = 0;
        for (const Series& s : c.series) {
            if (!wanted(s.categoryId)) {
                continue;
            }
            // The picture number is 1 for even ids and 2 for odd ones.
            QJsonObject o{
                {"num", ++num},
                {"name", s.name},
                {"series_id", s.id},
                {"cover", MediaLibrary::posterUrl(base, s.poster)},
                {"plot", s.plot},
                {"cast", s.cast},
                {"director", ""},
                {"genre", s.genre},
                {"releaseDate", s.releaseDate},
                {"rating", ratingText(s.rating)},
                {"rating_5based", s.rating / 2},
                {"backdrop_path", QJsonArray{MediaLibrary::backdropUrl(base, 1 + s.id % 2)}},
                {"youtube_trailer", s.trailer},
                {"episode_run_time", "40"},
                {"category_id", s.categoryId},
                {"category_ids", categoryIds(s.categoryId)},
            };
            // Some series come without this key; clients cannot count on it.
            if (s.hasLastModified) {
                o.insert("last_modified", QString::number(s.lastModified));
            }
            out.append(o);
        }
    }
    return out;
}

QByteArray XtreamApi::listAnswer(const std::string& action, const QString& categoryId) {
    // Category answers bypass the cache. The id comes from the request, so caching them would let
    // the map grow with whatever ids are asked for.
    if (!categoryId.isEmpty()) {
        return compactJson(buildList(action, categoryId));
    }
    // The lock is held while the list is built, so a second request for the same action waits for
    // the result instead of building it again. Nothing here drops an entry: later changes to the
    // catalogue would not show.
    std::lock_guard lock(cacheMutex_);
    auto it = cache_.find(action);
    if (it == cache_.end()) {
        it = cache_.emplace(action, compactJson(buildList(action, {}))).first;
    }
    // Returned by value, so the caller can send it after the lock is released.
    return it->second;
}

// Builds the six whole lists ahead of the first request. The picture addresses in them contain
// publicUrl, so it and the catalogue must be set before this call.
void XtreamApi::warmUp() {
    for (const char* action : {"get_live_categories", "get_vod_categories", "get_series_categories",
                               "get_live_streams", "get_vod_streams", "get_series"}) {
        listAnswer(action, {});
    }
}

QJsonObject XtreamApi::vodInfo(const Movie& m) const {
    const QString& base = ctx_.publicUrl;
    // 90 seconds for "mkv" and 60 for anything else; the same number feeds duration_secs and
    // duration, so the two agree.
    const int seconds = movieSeconds(m.extension);
    const QString backdrop = MediaLibrary::backdropUrl(base, 1 + m.id % 2);
    // Some values go out under two names, such as cast and actors or plot and description, so a
    // change must reach both. tmdb_id is made up from the id: movie 12 gets "84".
    QJsonObject info{
        {"kinopoisk_url", ""},
        {"tmdb_id", QString::number(m.id * 7)},
        {"name", m.name},
        {"o_name", m.name},
        {"cover_big", backdrop},
        {"movie_image", MediaLibrary::posterUrl(base, m.poster)},
        {"releasedate", m.releaseDate},
        {"episode_run_time", 0},
        {"youtube_trailer", m.trailer},
        {"director", m.director},
        {"actors", m.cast},
        {"cast", m.cast},
        {"description", m.plot},
        {"plot", m.plot},
        {"age", ""},
        {"country", "Lumoria"},
        {"genre", m.genre},
        {"backdrop_path", QJsonArray{backdrop}},
        {"duration_secs", seconds},
        {"duration", clock(seconds)},
        {"bitrate", 364},
        {"rating", ratingValue(m.rating, m.ratingAsNumber)},
    };
    // Here the extension is never missing, as "mp4" stands in for an empty one.
    QJsonObject data{
        {"stream_id", m.id},
        {"name", m.name},
        {"added", QString::number(m.added)},
        {"category_id", m.categoryId},
        {"category_ids", categoryIds(m.categoryId)},
        {"container_extension", m.extension.isEmpty() ? QStringLiteral("mp4") : m.extension},
        {"custom_sid", ""},
        {"direct_source", ""},
    };
    return QJsonObject{{"info", info}, {"movie_data", data}};
}

// Builds the season list and the episodes separately, because the series' shape may make the two
// disagree.
QJsonObject XtreamApi::seriesInfo(const Series& s) const {
    const QString& base = ctx_.publicUrl;
    const QString cover = MediaLibrary::posterUrl(base, s.poster);
    const QString backdrop = MediaLibrary::backdropUrl(base, 1 + s.id % 2);
    const std::vector<Episode> episodes = ctx_.catalogue.episodesOf(s);

    QJsonArray seasons;
    // For NoSeasonList the array stays empty though the episodes below are still sent, so a client
    // must find the seasons from them.
    if (s.shape != SeriesShape::NoSeasonList) {
        for (std::size_t i = 0; i < s.episodesPerSeason.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            // Season 1 is missing from the list only; its episodes still go out.
            if (s.shape == SeriesShape::SeasonMissingInList && number == 1) {
                continue;
            }
            // The id joins series and season: series 12, season 3 gives 123. Ids of different
            // series stay apart as long as none has more than ten seasons.
            seasons.append(QJsonObject{
                {"air_date", s.releaseDate},
                {"episode_count", s.episodesPerSeason[i]},
                {"id", s.id * 10 + number},
                {"name", QStringLiteral("Season %1").arg(number)},
                {"overview", ""},
                {"season_number", number},
                {"cover", cover},
                {"cover_big", backdrop},
            });
        }
    }

    // The map sorts by number, so in the list form below season 2 comes before season 10.
    std::map<int, QJsonArray> bySeason;
    for (const Episode& e : episodes) {
        // The added time moves one day per episode number from the series' lastModified, even
        // where last_modified itself is not sent. The episode id is text, its number is not.
        QJsonObject o{
            {"id", QString::number(e.id)},
            {"episode_num", e.number},
            // One episode per six series comes without a title, as some panels send them.
            {"title", s.id % 6 == 0 && e.number == 3 ? QString() : e.title},
            {"container_extension", e.extension},
            {"custom_sid", ""},
            {"added", QString::number(s.lastModified + e.number * 86400)},
            {"season", e.season},
            {"direct_source", ""},
        };
        // Without this flag the episode has no info key at all, rather than an empty one.
        if (s.episodesHaveInfo) {
            const int seconds = 40;
            o.insert(
                "info",
                QJsonObject{
                    {"movie_image", cover},
                    {"plot", QStringLiteral("Episode %1 of %2.").arg(e.number).arg(s.name)},
                    {"overview", QStringLiteral("Episode %1 of %2.").arg(e.number).arg(s.name)},
                    {"releasedate", s.releaseDate},
                    {"duration_secs", seconds},
                    {"duration", clock(seconds)},
                    {"rating", 7},
                    {"season", QString::number(e.season)},
                });
        }
        bySeason[e.season].append(o);
    }
    QJsonValue episodesValue;
    if (s.shape == SeriesShape::ListOfLists) {
        // Two seasons give [[...],[...]] here and {"1":[...],"2":[...]} in the other branch. In
        // this form the season number is found only inside the episodes.
        QJsonArray lists;
        for (const auto& [season, list] : bySeason) {
            lists.append(list);
        }
        episodesValue = lists;
    } else {
        QJsonObject keyed;
        for (const auto& [season, list] : bySeason) {
            keyed.insert(QString::number(season), list);
        }
        episodesValue = keyed;
    }

    QJsonObject info{
        {"name", s.name},
        {"cover", cover},
        {"plot", s.plot},
        {"cast", s.cast},
        {"director", ""},
        {"genre", s.genre},
        {"releaseDate", s.releaseDate},
        {"rating", ratingText(s.rating)},
        {"rating_5based", s.rating / 2},
        {"backdrop_path", QJsonArray{backdrop}},
        {"youtube_trailer", s.trailer},
        {"episode_run_time", "40"},
        {"category_id", s.categoryId},
    };
    // The same condition as in the series list, so both answers agree on whether the key exists.
    if (s.hasLastModified) {
        info.insert("last_modified", QString::number(s.lastModified));
    }
    return QJsonObject{{"seasons", seasons}, {"info", info}, {"episodes", episodesValue}};
}

void XtreamApi::handle(const httplib::Request& req, httplib::Response& res) {
    const Account* account = findAccount(param(req, "username"), param(req, "password"));
    if (!account) {
        // Wrong credentials are answered with auth 0 in a normal JSON reply, not through
        // replyError as in the guide export.
        replyJson(res, QJsonObject{{"user_info", QJsonObject{{"auth", 0}}}});
        return;
    }
    const std::string action = req.has_param("action") ? req.get_param_value("action") : "";
    // Comes before the status check, so an account that is not active can still log in and read
    // its status.
    if (action.empty()) {
        replyJson(res, loginAnswer(*account));
        return;
    }
    // Covers every status other than "Active", not just a passed date.
    const bool expired = QLatin1String(account->status) != QLatin1String("Active");
    // A missing or unreadable number becomes -1: "42" gives 42, "abc" gives -1.
    const auto id = [&](const char* name) {
        bool ok = false;
        const qint64 value = param(req, name).toLongLong(&ok);
        return ok ? value : -1;
    };
    // Only these six names reach listAnswer, which bounds the cache to six entries. A new list
    // action must be added here, in buildList and in warmUp.
    if (action == "get_live_categories" || action == "get_vod_categories" ||
        action == "get_series_categories" || action == "get_live_streams" ||
        action == "get_vod_streams" || action == "get_series") {
        // An account that is not active gets an empty list instead of an error.
        if (expired) {
            replyJson(res, QJsonArray{});
            return;
        }
        replyJsonBytes(res, listAnswer(action, param(req, "category_id")));
    } else if (action == "get_vod_info") {
        // Inactive account and unknown movie look the same to the client: info and movie_data are
        // then empty arrays, where a found movie has objects.
        const Movie* m = expired ? nullptr : ctx_.catalogue.movie(id("vod_id"));
        replyJson(res, m ? vodInfo(*m)
                         : QJsonObject{{"info", QJsonArray{}}, {"movie_data", QJsonArray{}}});
    } else if (action == "get_series_info") {
        // As with movies, the empty answer has arrays in all three places, so info changes its
        // JSON type.
        const Series* s = expired ? nullptr : ctx_.catalogue.seriesById(id("series_id"));
        replyJson(res, s ? seriesInfo(*s)
                         : QJsonObject{{"seasons", QJsonArray{}},
                                       {"info", QJsonArray{}},
                                       {"episodes", QJsonArray{}}});
    } else if (action == "get_simple_data_table") {
        // The guide is worked out from the current time at each request and is not cached.
        const Channel* ch = expired ? nullptr : ctx_.catalogue.channel(id("stream_id"));
        replyJson(res, ch ? programmeGuide(*ch, QDateTime::currentSecsSinceEpoch())
                          : QJsonObject{{"epg_listings", QJsonArray{}}});
    } else {
        replyError(res, 400, QStringLiteral("unknown action"));
    }
}

} // namespace lumora::devserver
