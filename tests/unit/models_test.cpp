#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/program_model.h"
#include "models/title_search.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace lumora;

namespace {

QJsonObject obj(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return doc.object();
}

} // namespace

TEST(Records, TextForm) {
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {R"({"v":"abc"})", "abc"},   {R"({"v":12})", "12"},     {R"({"v":7.5})", "7.5"},
        {R"({"v":12.0})", "12"},     {R"({"v":-3})", "-3"},     {R"({"v":true})", "true"},
        {R"({"v":false})", "false"}, {R"({"v":null})", "null"}, {R"({})", "null"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(json::QtMap(obj(k.json)).get("v").textForm(), QString::fromUtf8(k.text))
            << k.json;
}

TEST(Records, ChannelRules) {
    struct Case {
        const char* json;
        const char* title;
        const char* id;
        const char* extension;
        bool archive;
    };
    const Case cases[] = {
        {R"({"name":"==","stream_id":1})", "", "1", "ts", false},
        {R"({"name":"A=B","stream_id":"7","tv_archive":1})", "AB", "7", "ts", true},
        {R"({"name":"","tv_archive":"1","container_extension":"m3u8"})", "Unknown", "null", "m3u8",
         false},
        {R"({"name":42,"stream_id":3.5,"tv_archive":0})", "42", "3.5", "ts", false},
        {R"({"stream_icon":null,"category_id":null})", "Unknown", "null", "ts", false},
    };
    for (const Case& k : cases) {
        const ChannelModel c(obj(k.json));
        EXPECT_EQ(c.title, QString::fromUtf8(k.title)) << k.json;
        EXPECT_EQ(c.id, QString::fromUtf8(k.id)) << k.json;
        EXPECT_EQ(c.extension, QString::fromUtf8(k.extension)) << k.json;
        EXPECT_EQ(c.hasArchive, k.archive) << k.json;
        EXPECT_EQ(c.icon, "");
        EXPECT_EQ(c.categoryId, "");
        EXPECT_FALSE(c.liked);
        EXPECT_FALSE(c.programs.has_value());
    }
    const ChannelModel marked(obj(R"({"name":"Nature HD","liked":true,"watched":true})"));
    EXPECT_TRUE(marked.liked);
    EXPECT_TRUE(marked.watched);
    EXPECT_EQ(marked.lowerTitle, "nature hd");
}

TEST(Records, ContentRules) {
    const ContentModel movie(obj(R"({"id":"42","category_id":"5","added":"","title":""})"));
    EXPECT_EQ(movie.added, "0");
    EXPECT_EQ(movie.rating, "0.0");
    EXPECT_EQ(movie.title, "Unknown");
    EXPECT_EQ(movie.extension, "");
    EXPECT_EQ(movie.progress, 0.0);
    EXPECT_FALSE(movie.seasons.has_value());
    EXPECT_FALSE(movie.episods.has_value());

    const ContentModel full(obj(
        R"({"id":"7","category_id":"1","title":"Dune","icon":"http://i/d.jpg","rating":"8.1",
            "extension":"mkv","added":"1700000000","trailer":"abc","liked":true,"progress":0.35})"));
    EXPECT_EQ(full.icon, "http://i/d.jpg");
    EXPECT_EQ(full.rating, "8.1");
    EXPECT_EQ(full.extension, "mkv");
    EXPECT_EQ(full.added, "1700000000");
    EXPECT_EQ(full.trailer, "abc");
    EXPECT_TRUE(full.liked);
    EXPECT_DOUBLE_EQ(full.progress, 0.35);
    EXPECT_EQ(ContentModel(obj(R"({"id":"1","category_id":"1"})")).added, "0");
}

TEST(Records, SeriesRecordRules) {
    const EpisodModel bare(obj(R"({"id":9,"series_id":55})"));
    EXPECT_EQ(bare.season, "1");
    EXPECT_EQ(bare.extension, "mp4");
    EXPECT_EQ(bare.title, "Unknown");
    EXPECT_EQ(bare.id, "9");
    EXPECT_EQ(bare.seriesId, "55");
    EXPECT_EQ(EpisodModel(obj(R"({"season":2})")).season, "2");

    const SeasonModel season(obj(R"({"season_number":3,"cover":"c.jpg"})"));
    EXPECT_EQ(season.title, "Unknown");
    EXPECT_EQ(season.seasonNumber, "3");
    EXPECT_EQ(season.cover, "c.jpg");

    EXPECT_EQ(CategoryModel(obj(R"({"id":"1","title":""})")).title, "Unknown");
    EXPECT_EQ(CategoryModel(obj(R"({"id":"1"})")).title, "Unknown");
}

TEST(Records, ProgramArchiveFlag) {
    const char* withArchive[] = {R"("1")", "1", "1.0"};
    const char* withoutArchive[] = {R"("0")", "0", "null", R"("true")", "true"};
    auto make = [](const char* value) {
        return ProgramModel(
            obj(QByteArray(R"({"description":"ZGVzYw==","has_archive":)") + value + "}"));
    };
    for (const char* v : withArchive)
        EXPECT_TRUE(make(v).hasArchive) << v;
    for (const char* v : withoutArchive)
        EXPECT_FALSE(make(v).hasArchive) << v;
    EXPECT_FALSE(ProgramModel(obj(R"({"description":""})")).hasArchive);

    const ProgramModel p(obj(
        R"({"id":"11","title":"TmV3cw==","start_timestamp":1700000000,"stop_timestamp":"1700003600","description":"ZA=="})"));
    EXPECT_EQ(p.title, "TmV3cw==");
    EXPECT_EQ(p.start, "1700000000");
    EXPECT_EQ(p.stop, "1700003600");
    EXPECT_EQ(p.description, "ZA==");
}

// A value of the wrong kind fails the record; the caller drops what it came in.
TEST(Records, WrongKindsFail) {
    EXPECT_THROW(ContentModel(obj(R"({"id":"1","category_id":"1","icon":5})")), json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"category_id":"1"})")), json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":1,"category_id":"1"})")), json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":"1"})")), json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":"1","category_id":"1","progress":"0.5"})")),
                 json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":"1","category_id":"1","rating5":4.5})")),
                 json::RecordError);
    EXPECT_THROW(ChannelModel(obj(R"({"stream_icon":7})")), json::RecordError);
    EXPECT_THROW(ChannelModel(obj(R"({"stream_type":1})")), json::RecordError);
    EXPECT_THROW(ChannelModel(obj(R"({"liked":"true"})")), json::RecordError);
    EXPECT_THROW(ProgramModel(obj(R"({"title":"x"})")), json::RecordError);
    EXPECT_THROW(ProgramModel(obj(R"({"description":5})")), json::RecordError);
    EXPECT_THROW(EpisodModel(obj(R"({"movie_image":[]})")), json::RecordError);
    EXPECT_THROW(SeasonModel(obj(R"({"cover_big":{}})")), json::RecordError);
    EXPECT_THROW(CategoryModel(obj(R"({"title":"x"})")), json::RecordError);
}

TEST(Records, TitleSearchIgnoresCase) {
    ContentList movies;
    for (const char* title : {"The Matrix", "MATRIX Reloaded", "Heat", "Ölfieber"})
        movies.append(std::make_shared<ContentModel>(
            obj(QByteArray(R"({"id":"1","category_id":"1","title":")") + title + "\"}")));
    EXPECT_EQ(filterByTitle(movies, "matrix").size(), 2);
    EXPECT_EQ(filterByTitle(movies, "ÖLF").size(), 1);
    EXPECT_EQ(filterByTitle(movies, "").size(), 4);
    EXPECT_EQ(filterByTitle(movies, "xyz").size(), 0);
}
