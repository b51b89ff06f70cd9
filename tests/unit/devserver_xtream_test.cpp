// The stand-in Xtream Codes server over real HTTP: each action's shape and value types, the
// programme guide window, the M3U exports and the synthetic catalogues of --scale.
#include "support/devserver_process.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

using lumora::test::DevServerProcess;
using lumora::test::httpGet;
using lumora::test::HttpReply;

namespace {

// Matches anywhere in the name and ignores case, so "XXX Night" and "For Adults" both count. The
// tests use it on category names as well as on titles.
bool isAdult(const QString& name) {
    const QString lower = name.toLower();
    return lower.contains("adult") || lower.contains("xxx") || lower.contains("porn");
}

// Accepts only a JSON string of digits. The number 5, an empty string and "-1" all fail, which
// lets the tests tell ids sent as text from ids sent as numbers.
bool isDigits(const QJsonValue& v) {
    return v.isString() && QRegularExpression("^[0-9]+$").match(v.toString()).hasMatch();
}

// The tests of this suite share one server process, because they only read from it and starting
// one per test would cost time. A test that needs other options starts its own server outside this
// fixture, as XtreamScale does.
class XtreamTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The server is created here and not as a static
    // object, so that the process lives only as long as the suite.
    static void SetUpTestSuite() {
        server = new DevServerProcess;
        ASSERT_TRUE(server->start()) << server->error().toStdString();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    // Sends one player_api request and returns the parsed body. The query is appended straight
    // after the password, so it is either empty or starts with "&". The checks are EXPECT because
    // the ASSERT macros can't be used in a function that returns a value. A body that isn't JSON
    // comes back as an empty object, and the caller's own checks then fail on the missing fields.
    static QJsonValue api(const QString& query, const QString& user = "demo",
                          const QString& password = "demo") {
        const HttpReply reply =
            httpGet(server->url(QStringLiteral("/player_api.php?username=%1&password=%2%3")
                                    .arg(user, password, query)));
        // Holds for wrong credentials too: this API reports a refused login in the body, not in
        // the status.
        EXPECT_EQ(reply.status, 200) << query.toStdString();
        EXPECT_TRUE(reply.header("Content-Type").startsWith("application/json"))
            << query.toStdString();
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }

    // Collects the ids that streams may refer to. An id sent as a number would turn into an empty
    // string here; the category test checks separately that ids are text.
    static QSet<QString> categoryIds(const char* action) {
        QSet<QString> ids;
        for (const QJsonValue& v : api(QStringLiteral("&action=%1").arg(action)).toArray()) {
            ids.insert(v.toObject().value("category_id").toString());
        }
        return ids;
    }

    // Returns the id of the first category whose name looks adult, or an empty string if there is
    // none. The category test makes sure that one exists for each of the three kinds.
    static QString adultCategory(const char* action) {
        for (const QJsonValue& v : api(QStringLiteral("&action=%1").arg(action)).toArray()) {
            if (isAdult(v.toObject().value("category_name").toString())) {
                return v.toObject().value("category_id").toString();
            }
        }
        return {};
    }

    static DevServerProcess* server;
};

DevServerProcess* XtreamTest::server = nullptr;

} // namespace

TEST_F(XtreamTest, LoginAnswersLikeAPanel) {
    const QJsonObject demo = api("").toObject();
    const QJsonObject user = demo.value("user_info").toObject();
    // Compares the JSON type along with the value, so the text "1" would not pass.
    EXPECT_EQ(user.value("auth"), QJsonValue(1));
    EXPECT_EQ(user.value("status").toString(), "Active");
    EXPECT_TRUE(isDigits(user.value("exp_date")));
    const QJsonObject info = demo.value("server_info").toObject();
    // The port is sent as text, while the timestamp below must be a number. Clients have to cope
    // with both in the same object.
    EXPECT_EQ(info.value("port").toString(), QString::number(server->port()));
    EXPECT_TRUE(info.value("timestamp_now").isDouble());

    // An account without an end date sends an explicit null. A missing key would fail, since
    // isNull is false for an undefined value.
    EXPECT_TRUE(
        api("", "vip", "vip").toObject().value("user_info").toObject().value("exp_date").isNull());
    // An expired account still gets its normal login reply and is recognised by the status text
    // alone.
    EXPECT_EQ(api("", "expired", "expired")
                  .toObject()
                  .value("user_info")
                  .toObject()
                  .value("status")
                  .toString(),
              "Expired");

    // Wrong credentials: what panels send, no server_info, also for actions.
    for (const QString& query : {QString(), QStringLiteral("&action=get_live_streams")}) {
        // The same refusal object is expected when an action is named, so a client that asks for a
        // list must be ready to get an object instead of an array.
        const QJsonObject wrong = api(query, "demo", "nope").toObject();
        EXPECT_EQ(wrong.value("user_info").toObject().value("auth"), QJsonValue(0));
        EXPECT_FALSE(wrong.contains("server_info"));
    }
}

TEST_F(XtreamTest, CategoryListsAreTextIdsWithAnAdultCategory) {
    for (const char* action :
         {"get_live_categories", "get_vod_categories", "get_series_categories"}) {
        const QJsonArray list = api(QStringLiteral("&action=%1").arg(action)).toArray();
        ASSERT_FALSE(list.isEmpty()) << action;
        for (const QJsonValue& v : list) {
            const QJsonObject c = v.toObject();
            EXPECT_TRUE(isDigits(c.value("category_id"))) << action;
            EXPECT_TRUE(c.value("category_name").isString()) << action;
            // The parent id is a number although the category id beside it is text.
            EXPECT_TRUE(c.value("parent_id").isDouble()) << action;
        }
        EXPECT_FALSE(adultCategory(action).isEmpty()) << action;
    }
}

TEST_F(XtreamTest, LiveStreamsMixNumbersAndTexts) {
    const QJsonArray list = api("&action=get_live_streams").toArray();
    ASSERT_FALSE(list.isEmpty());
    const QSet<QString> categories = categoryIds("get_live_categories");
    const QString adult = adultCategory("get_live_categories");
    // Each flag stands for an oddity that at least one channel must show: no icon, an archive, or
    // an adult title outside the adult category. They are gathered with |= over the whole list and
    // checked once after the loop, because no single entry has to show them.
    bool emptyIcon = false, archive = false, adultTitleElsewhere = false;
    for (const QJsonValue& v : list) {
        const QJsonObject s = v.toObject();
        EXPECT_TRUE(s.value("stream_id").isDouble());
        EXPECT_TRUE(s.value("name").isString());
        EXPECT_TRUE(s.value("stream_icon").isString());
        EXPECT_TRUE(isDigits(s.value("added")));
        // Every channel must point to a category from the category list, or a client would have
        // nowhere to show it.
        EXPECT_TRUE(categories.contains(s.value("category_id").toString()));
        const QJsonValue tv = s.value("tv_archive");
        EXPECT_TRUE(tv == QJsonValue(0) || tv == QJsonValue(1));
        archive |= tv == QJsonValue(1);
        emptyIcon |= s.value("stream_icon").toString().isEmpty();
        // Such a title can't be recognised by its category, so the catalogue must contain one for
        // code that also looks at names.
        adultTitleElsewhere |=
            isAdult(s.value("name").toString()) && s.value("category_id").toString() != adult;
    }
    EXPECT_TRUE(emptyIcon);
    EXPECT_TRUE(archive);
    EXPECT_TRUE(adultTitleElsewhere);

    // The filtered list has to be non-empty, smaller than the full one and limited to the
    // requested category. A server that ignores the filter fails on the size.
    const QJsonArray news = api("&action=get_live_streams&category_id=1").toArray();
    EXPECT_FALSE(news.isEmpty());
    EXPECT_LT(news.size(), list.size());
    for (const QJsonValue& v : news) {
        EXPECT_EQ(v.toObject().value("category_id").toString(), "1");
    }
}

TEST_F(XtreamTest, VodStreamsAndDetails) {
    const QJsonArray list = api("&action=get_vod_streams").toArray();
    ASSERT_FALSE(list.isEmpty());
    const QSet<QString> categories = categoryIds("get_vod_categories");
    const QString adult = adultCategory("get_vod_categories");
    // The ratings must appear both as text and as numbers within the same list, and at least one
    // movie must lack its extension.
    bool ratingText = false, ratingNumber = false, noExtension = false, adultTitleElsewhere = false;
    for (const QJsonValue& v : list) {
        const QJsonObject m = v.toObject();
        EXPECT_TRUE(m.value("stream_id").isDouble());
        EXPECT_TRUE(m.value("stream_icon").isString());
        EXPECT_TRUE(isDigits(m.value("added")));
        EXPECT_TRUE(m.value("trailer").isString());
        EXPECT_TRUE(categories.contains(m.value("category_id").toString()));
        ratingText |= m.value("rating").isString();
        ratingNumber |= m.value("rating").isDouble();
        // The extension may be left out, but when the key is present it must hold text and not
        // null.
        if (m.contains("container_extension")) {
            EXPECT_TRUE(m.value("container_extension").isString());
        } else {
            noExtension = true;
        }
        adultTitleElsewhere |=
            isAdult(m.value("name").toString()) && m.value("category_id").toString() != adult;
    }
    EXPECT_TRUE(ratingText && ratingNumber);
    EXPECT_TRUE(noExtension);
    EXPECT_TRUE(adultTitleElsewhere);

    const QJsonObject first = list.at(0).toObject();
    // The id is read from the list and not written here, so the details are requested for
    // whichever movie comes first.
    const qint64 id = first.value("stream_id").toInteger();
    const QJsonObject details =
        api(QStringLiteral("&action=get_vod_info&vod_id=%1").arg(id)).toObject();
    const QJsonObject info = details.value("info").toObject();
    for (const char* key : {"description", "youtube_trailer", "cover_big", "releasedate", "cast"}) {
        EXPECT_TRUE(info.value(QLatin1String(key)).isString()) << key;
    }
    // Compares the raw JSON values. If the first movie had no extension in the list, the details
    // would have to omit it too, since two undefined values are equal.
    EXPECT_EQ(details.value("movie_data").toObject().value("container_extension"),
              first.value("container_extension"));
    EXPECT_EQ(details.value("movie_data").toObject().value("stream_id").toInteger(), id);
    // An unknown movie gets the empty lists panels send, not an error status.
    EXPECT_TRUE(api("&action=get_vod_info&vod_id=999999").toObject().value("info").isArray());
    // An id that isn't a number is treated like an unknown one. The info field is then an array
    // where a known movie has an object, so clients must check the type before reading it.
    EXPECT_TRUE(api("&action=get_vod_info&vod_id=abc").toObject().value("info").isArray());
}

TEST_F(XtreamTest, SeriesInfoComesInThePanelsShapes) {
    const QJsonArray list = api("&action=get_series").toArray();
    ASSERT_FALSE(list.isEmpty());
    // The variants that the series must show between them. The loop asks for the details of each
    // series and the flags are checked at the end.
    bool keyed = false, listOfLists = false, seasonMissing = false, noLastModified = false,
         untitled = false;
    for (const QJsonValue& v : list) {
        const QJsonObject s = v.toObject();
        EXPECT_TRUE(s.value("series_id").isDouble());
        EXPECT_TRUE(s.value("cover").isString());
        noLastModified |= !s.contains("last_modified");
        const QJsonObject details = api(QStringLiteral("&action=get_series_info&series_id=%1")
                                            .arg(s.value("series_id").toInteger()))
                                        .toObject();
        ASSERT_TRUE(details.value("seasons").isArray());
        EXPECT_TRUE(details.value("info").isObject());
        // Season numbers that have an entry in the seasons array, kept as text because the keys of
        // the episodes object are text.
        QSet<QString> listed;
        for (const QJsonValue& season : details.value("seasons").toArray()) {
            EXPECT_TRUE(season.toObject().value("season_number").isDouble());
            listed.insert(QString::number(season.toObject().value("season_number").toInteger()));
        }
        // Episode groups by season, whichever form the panel used.
        QList<QPair<QString, QJsonArray>> groups;
        const QJsonValue episodes = details.value("episodes");
        // Episodes come either as an object keyed by season or as a list of lists. Both forms are
        // brought into the same pairs of season and episodes, so the checks below are written
        // once.
        if (episodes.isObject()) {
            keyed = true;
            const QJsonObject o = episodes.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                groups.append({it.key(), it.value().toArray()});
            }
        } else {
            ASSERT_TRUE(episodes.isArray());
            listOfLists = true;
            for (const QJsonValue& group : episodes.toArray()) {
                const QJsonArray g = group.toArray();
                // Must come before at(0) below: in the list form the season number is only found
                // in the episodes, and the first one supplies it for the group.
                ASSERT_FALSE(g.isEmpty());
                groups.append({QString::number(g.at(0).toObject().value("season").toInteger()), g});
            }
        }
        ASSERT_FALSE(groups.isEmpty());
        for (const auto& [season, group] : groups) {
            // Set when a season has episodes but no entry in the seasons array, so a client can't
            // build its season list from that array alone.
            seasonMissing |= !listed.contains(season);
            for (const QJsonValue& e : group) {
                const QJsonObject ep = e.toObject();
                EXPECT_TRUE(isDigits(ep.value("id")));
                // In the keyed form this compares each episode with its key. In the list form it
                // shows that the remaining episodes belong to the same season as the first.
                EXPECT_EQ(QString::number(ep.value("season").toInteger()), season);
                EXPECT_TRUE(ep.value("container_extension").isString());
                // A missing title and an empty one both count, since toString gives an empty
                // string for either.
                untitled |= ep.value("title").toString().isEmpty();
                if (ep.contains("info")) {
                    EXPECT_TRUE(ep.value("info").toObject().value("movie_image").isString());
                }
            }
        }
        // The first episode is served at the address the app builds.
        const QJsonObject ep = groups.first().second.first().toObject();
        // Builds the address from the id and extension just received, which ties the catalogue to
        // the delivery side. The read is limited to 4096 bytes because only the status matters.
        const HttpReply file =
            httpGet(server->url(QStringLiteral("/series/demo/demo/%1.%2")
                                    .arg(ep.value("id").toString(),
                                         ep.value("container_extension").toString())),
                    20000, 4096);
        EXPECT_EQ(file.status, 200);
    }
    EXPECT_TRUE(keyed);
    EXPECT_TRUE(listOfLists);
    EXPECT_TRUE(seasonMissing);
    EXPECT_TRUE(noLastModified);
    EXPECT_TRUE(untitled);
}

TEST_F(XtreamTest, GuideSpansSixDaysAgoToTomorrowInBase64) {
    // Taken before the request and used for all time checks below, so that they refer to one fixed
    // moment.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonArray listings = api("&action=get_simple_data_table&stream_id=101")
                                    .toObject()
                                    .value("epg_listings")
                                    .toArray();
    // Eight days with more than ten programmes a day on average. The check is fatal because the
    // code below reads the first entry.
    ASSERT_GT(listings.size(), 8 * 10);
    const QDate today = QDate::currentDate();
    QSet<QDate> days;
    int onAir = 0;
    // Negative means that no programme has been seen yet, so the first one isn't compared with a
    // predecessor. After the loop it holds the end of the whole guide.
    qint64 previousStop = -1;
    for (const QJsonValue& v : listings) {
        const QJsonObject p = v.toObject();
        ASSERT_TRUE(isDigits(p.value("start_timestamp")));
        ASSERT_TRUE(isDigits(p.value("stop_timestamp")));
        const qint64 start = p.value("start_timestamp").toString().toLongLong();
        const qint64 stop = p.value("stop_timestamp").toString().toLongLong();
        EXPECT_LT(start, stop);
        if (previousStop >= 0) {
            // Each start must equal the previous stop, which rules out gaps, overlaps and unsorted
            // entries together.
            EXPECT_EQ(start, previousStop) << "programmes follow each other";
        }
        previousStop = stop;
        days.insert(QDateTime::fromSecsSinceEpoch(start).date());
        for (const char* key : {"title", "description"}) {
            // The strict option reports invalid characters, which the default decoding would skip
            // without a word.
            const auto bytes =
                QByteArray::fromBase64Encoding(p.value(QLatin1String(key)).toString().toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors);
            // Has to pass before the result is dereferenced below.
            ASSERT_EQ(bytes.decodingStatus, QByteArray::Base64DecodingStatus::Ok) << key;
            // A decoder object is used because it remembers errors; a plain conversion would
            // replace broken bytes and hide them.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(*bytes);
            EXPECT_FALSE(utf8.hasError());
            EXPECT_FALSE(text.isEmpty());
        }
        const QJsonValue archive = p.value("has_archive");
        EXPECT_TRUE(archive.isDouble());
        // A programme counts as archived from the moment it starts, so the one on air is included
        // and later ones are not.
        EXPECT_EQ(archive.toInt(), start <= now ? 1 : 0);
        // The start is inclusive and the stop exclusive. If one programme ends at 13:00 and the
        // next begins then, only the second is on air at 13:00, so the total is exactly one.
        onAir += start <= now && now < stop ? 1 : 0;
    }
    EXPECT_EQ(onAir, 1);
    // Six days back, today and tomorrow make 6 + 1 + 1 = 8 different start dates.
    EXPECT_EQ(days.size(), 8);
    // The first programme starts at local midnight six days ago. Working with dates and
    // startOfDay, not multiples of 86,400 seconds, stays right when the clocks change in between.
    EXPECT_EQ(listings.first().toObject().value("start_timestamp").toString().toLongLong(),
              today.addDays(-6).startOfDay().toSecsSinceEpoch());
    // The end is exclusive: midnight at the start of the day after tomorrow, so tomorrow is
    // covered in full.
    EXPECT_EQ(previousStop, today.addDays(2).startOfDay().toSecsSinceEpoch());

    // No archive: nothing playable; no guide or an unknown channel: an empty list.
    for (const QJsonValue& v : api("&action=get_simple_data_table&stream_id=103")
                                   .toObject()
                                   .value("epg_listings")
                                   .toArray()) {
        EXPECT_EQ(v.toObject().value("has_archive").toInt(), 0);
    }
    EXPECT_TRUE(api("&action=get_simple_data_table&stream_id=109")
                    .toObject()
                    .value("epg_listings")
                    .toArray()
                    .isEmpty());
    EXPECT_TRUE(api("&action=get_simple_data_table&stream_id=42")
                    .toObject()
                    .value("epg_listings")
                    .toArray()
                    .isEmpty());
}

TEST_F(XtreamTest, M3uExportsCarryAttributesAndServerUrls) {
    // Pairs each EXTINF line with the line right after it, which must be the address. The loop
    // stops one line before the end so that i + 1 stays in range.
    const auto entries = [](const QByteArray& text) {
        QList<QPair<QString, QString>> out; // EXTINF line, URL
        const QStringList lines = QString::fromUtf8(text).split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].startsWith("#EXTINF")) {
                out.append({lines[i], lines[i + 1]});
            }
        }
        return out;
    };
    const HttpReply ts =
        httpGet(server->url("/get.php?username=demo&password=demo&type=m3u_plus&output=ts"));
    ASSERT_EQ(ts.status, 200);
    EXPECT_TRUE(ts.body.startsWith("#EXTM3U\n"));
    const auto all = entries(ts.body);
    // The kinds are told apart by address only, as a client would do it. Whatever is neither a
    // movie nor an episode must prove to be a live address below.
    int live = 0, movies = 0, episodes = 0;
    const QRegularExpression season("S[0-9]{2}");
    for (const auto& [info, url] : all) {
        EXPECT_TRUE(info.startsWith("#EXTINF:-1 ")) << info.toStdString();
        for (const char* attr : {"tvg-name=\"", "tvg-logo=\"", "group-title=\""}) {
            EXPECT_TRUE(info.contains(QLatin1String(attr))) << info.toStdString();
        }
        EXPECT_TRUE(url.startsWith(server->baseUrl() + "/"));
        if (url.contains("/movie/demo/demo/")) {
            ++movies;
        } else if (url.contains("/series/demo/demo/")) {
            ++episodes;
            // Episodes carry their season in the title, an S and two digits such as S01, since the
            // playlist has no separate field for it.
            EXPECT_TRUE(season.match(info).hasMatch()) << info.toStdString();
        } else {
            ++live;
            EXPECT_TRUE(url.contains("/live/demo/demo/") && url.endsWith(".ts"))
                << url.toStdString();
        }
    }
    // The export and the API must describe the same catalogue. Episodes have no flat list to
    // compare with, so they only have to be present.
    EXPECT_EQ(live, api("&action=get_live_streams").toArray().size());
    EXPECT_EQ(movies, api("&action=get_vod_streams").toArray().size());
    EXPECT_GT(episodes, 0);

    const HttpReply hls =
        httpGet(server->url("/get.php?username=demo&password=demo&type=m3u_plus&output=hls"));
    // The output parameter decides the extension of live addresses. The first entry is checked, so
    // the export has to begin with a live channel.
    EXPECT_TRUE(entries(hls.body).first().second.endsWith(".m3u8"));
    const HttpReply bare =
        httpGet(server->url("/get.php?username=demo&password=demo&type=m3u&output=ts"));
    // The plain m3u type leaves out the attributes that m3u_plus carries.
    EXPECT_FALSE(bare.body.contains("tvg-"));
    // Unlike player_api, the playlist export refuses wrong credentials with a status code.
    EXPECT_EQ(httpGet(server->url("/get.php?username=demo&password=wrong&type=m3u_plus")).status,
              401);

    // The plain playlist points at its own addresses, which the app classifies by path.
    const auto plain = entries(httpGet(server->url("/m3u/demo.m3u")).body);
    // This playlist lists as many entries as the export, only under different addresses.
    EXPECT_EQ(plain.size(), all.size());
    for (const auto& [info, url] : plain) {
        EXPECT_TRUE(url.startsWith(server->baseUrl() + "/m3u/")) << url.toStdString();
        EXPECT_FALSE(url.contains("/playlist/"));
    }
}

TEST(XtreamScale, SyntheticCatalogueHasTheAskedSizeAndIsDeterministic) {
    // Two separate processes with the same options: equal replies then show that the catalogue
    // depends on neither the run nor the port.
    DevServerProcess a;
    DevServerProcess b;
    ASSERT_TRUE(a.start({"--scale", "300"})) << a.error().toStdString();
    ASSERT_TRUE(b.start({"--scale", "300"})) << b.error().toStdString();
    // Returns the body as text with the server's own address replaced by a fixed word, so the
    // replies of both servers can be compared directly.
    const auto fetch = [](DevServerProcess& s, const char* action) {
        const HttpReply r = httpGet(s.url(
            QStringLiteral("/player_api.php?username=demo&password=demo&action=%1").arg(action)));
        // Addresses differ by port only.
        return QString::fromUtf8(r.body).replace(s.baseUrl(), "SERVER");
    };
    const auto count = [&](const char* action) {
        return QJsonDocument::fromJson(fetch(a, action).toUtf8()).array().size();
    };
    // The scale is the number of movies. Series come to a fifth of it and live channels to half:
    // 300 gives 60 and 150.
    EXPECT_EQ(count("get_vod_streams"), 300);
    EXPECT_EQ(count("get_series"), 60);
    EXPECT_EQ(count("get_live_streams"), 150);
    EXPECT_GE(count("get_vod_categories") + count("get_series_categories") +
                  count("get_live_categories"),
              12);

    // A set drops duplicates, so its size equals the number of movies only if no title repeats.
    QSet<QString> names;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(fetch(a, "get_vod_streams").toUtf8()).array()) {
        names.insert(v.toObject().value("name").toString());
    }
    EXPECT_EQ(names.size(), 300) << "titles are distinct";

    for (const char* action :
         {"get_vod_streams", "get_series", "get_live_streams", "get_vod_categories"}) {
        // Compares the whole text, so the order of the entries and their formatting must match as
        // well as the values.
        EXPECT_EQ(fetch(a, action), fetch(b, action)) << action;
    }
    const HttpReply m3u =
        httpGet(a.url("/get.php?username=demo&password=demo&type=m3u_plus&output=ts"));
    // One entry per movie, channel and series would make 510. The export lists episodes rather
    // than series, so with several per series it must exceed that.
    EXPECT_GT(m3u.body.count("#EXTINF:-1"), 300 + 150 + 60);
}
