/*
 * Feeds small JSON texts to buildXtreamList and checks the records, history marks, skip counts and
 * errors that come back. Tests with fixed expectations loop over engines(), so each parser in the
 * build must meet the same ones. EnginesAgree and the piecewise test compare two reads with each
 * other instead, and are skipped without simdjson. No state passes from one test to another.
 */
#include "repositories/xtream_lists.h"
#include "support/qstring_printer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Qt is listed in every build and simdjson only when hasSimdjson() reports it, so the loops below
// run at least once.
std::vector<JsonEngine> engines() {
    std::vector<JsonEngine> all{JsonEngine::qt};
    if (hasSimdjson())
        all.push_back(JsonEngine::simdjson);
    return all;
}

// Goes into failure messages, since a failed check inside an engine loop would not tell which
// parser was running. Any value but qt is printed as simdjson, so a third engine needs its own
// branch.
const char* nameOf(JsonEngine e) {
    return e == JsonEngine::qt ? "qt" : "simdjson";
}

} // namespace

TEST(XtreamLists, CategoriesNormalised) {
    // Ids come as a number and as text, and 5 must turn into "5". A missing name and an empty one
    // both become "Unknown".
    const QByteArray json = R"([{"category_id":5,"category_name":"Action","parent_id":0},
                                {"category_id":"6"},{"category_id":"7","category_name":""}])";
    for (JsonEngine engine : engines()) {
        const XtreamBuild b = buildXtreamList(XtreamList::movieCategories, json, {}, engine);
        ASSERT_TRUE(b.ok) << nameOf(engine) << b.error.toStdString();
        // ASSERT leaves the test at once, so the indexing below cannot run past a list that came
        // back too short.
        ASSERT_EQ(b.categories.size(), 3);
        EXPECT_EQ(b.categories[0]->id, "5");
        EXPECT_EQ(b.categories[0]->title, "Action");
        EXPECT_EQ(b.categories[1]->title, "Unknown");
        EXPECT_EQ(b.categories[2]->title, "Unknown");
    }
}

TEST(XtreamLists, MoviesAndSeriesNormalised) {
    // A full record, one made of nulls and one with odd types. Ids 42 and 421 share a prefix on
    // purpose, to catch a mark lookup that matches only the start of an id.
    const QByteArray movies = R"([
        {"stream_id":42,"name":"Heat","stream_icon":"http://i/h.jpg","rating":7.5,
         "rating_5based":3.8,"added":"1700000000","category_id":"3","container_extension":"mkv",
         "trailer":"yt1"},
        {"stream_id":"421","name":null,"stream_icon":null,"category_id":null},
        {"stream_id":9,"name":12,"rating":""}])";
    HistoryMarks marks;
    // Marks hold ids as text while the JSON has 42 and 9 as numbers, so they match only once the
    // id has been normalised.
    marks.favoriteMovies = {"42"};
    marks.watchedMovies = {"9"};
    // Entries are id, dash and fraction, separated by commas: "42-0.35" gives movie 42 a progress
    // of 0.35. Movie 9 is listed twice, with different values.
    marks.movieResume = HistoryMarks::resumeIndex("42-0.35,421-0.50x,9-0.10,9-0.90");
    for (JsonEngine engine : engines()) {
        const XtreamBuild b = buildXtreamList(XtreamList::movies, movies, marks, engine);
        ASSERT_TRUE(b.ok) << nameOf(engine) << b.error.toStdString();
        ASSERT_EQ(b.contents.size(), 3);
        const ContentModel& heat = *b.contents[0];
        EXPECT_EQ(heat.id, "42");
        EXPECT_EQ(heat.rating, "7.5");
        EXPECT_EQ(heat.extension, "mkv");
        EXPECT_EQ(heat.added, "1700000000");
        EXPECT_EQ(heat.trailer, "yt1");
        EXPECT_TRUE(heat.liked);
        EXPECT_FALSE(heat.watched);
        EXPECT_DOUBLE_EQ(heat.progress, 0.35);
        const ContentModel& bare = *b.contents[1];
        EXPECT_EQ(bare.title, "Unknown");
        // Null icon and category become empty text, while the fields this element leaves out get
        // defaults: "0" for rating and added, "mp4" for the extension.
        EXPECT_EQ(bare.icon, "");
        EXPECT_EQ(bare.categoryId, "");
        EXPECT_EQ(bare.rating, "0");
        EXPECT_EQ(bare.extension, "mp4");
        EXPECT_EQ(bare.added, "0");
        // "421-0.50x" is 421's own (unreadable) entry; 42's entry must not match 421.
        EXPECT_DOUBLE_EQ(bare.progress, 0.0);
        EXPECT_EQ(b.contents[2]->title, "12");
        // A rating that is present but empty stays empty; the "0" above is for a missing one.
        EXPECT_EQ(b.contents[2]->rating, "");
        EXPECT_TRUE(b.contents[2]->watched);
        // The first entry of a key decides.
        EXPECT_DOUBLE_EQ(b.contents[2]->progress, 0.10);
    }

    const QByteArray series = R"([{"series_id":77,"name":"Lost","cover":"http://i/l.jpg",
        "category_id":"2","youtube_trailer":"","rating":"8"},{"series_id":78,"last_modified":"5"}])";
    // The same marks object goes on with its movie entries still set. Neither series id occurs
    // among them, so only this favourite shows in the results.
    marks.favoriteSeries = {"78"};
    for (JsonEngine engine : engines()) {
        const XtreamBuild b = buildXtreamList(XtreamList::series, series, marks, engine);
        ASSERT_TRUE(b.ok) << nameOf(engine);
        EXPECT_EQ(b.contents[0]->id, "77");
        EXPECT_EQ(b.contents[0]->icon, "http://i/l.jpg");
        // The series date is read from last_modified, which only the second element has: the first
        // falls back to "0", the second gives "5".
        EXPECT_EQ(b.contents[0]->added, "0");
        EXPECT_EQ(b.contents[0]->extension, "mp4");
        EXPECT_EQ(b.contents[1]->added, "5");
        EXPECT_TRUE(b.contents[1]->liked);
        EXPECT_DOUBLE_EQ(b.contents[1]->progress, 0.0);
    }
}

TEST(XtreamLists, ChannelsKeepServerFieldsWithMarks) {
    // The first channel carries its own "liked": false although 12 is a favourite below, so the
    // test shows that the mark wins over the server's field.
    const QByteArray json = R"([{"num":1,"name":"News=HD","stream_id":12,"stream_type":"live",
        "stream_icon":"http://i/n.png","tv_archive":1,"category_id":"4","liked":false},
        {"name":"Plain","stream_id":13,"tv_archive":"1"}])";
    HistoryMarks marks;
    marks.favoriteChannels = {"12"};
    marks.watchedChannels = {"13"};
    for (JsonEngine engine : engines()) {
        const XtreamBuild b = buildXtreamList(XtreamList::channels, json, marks, engine);
        ASSERT_TRUE(b.ok) << nameOf(engine);
        ASSERT_EQ(b.channels.size(), 2);
        // The equals sign is dropped from the title: "News=HD" becomes "NewsHD".
        EXPECT_EQ(b.channels[0]->title, "NewsHD");
        EXPECT_TRUE(b.channels[0]->hasArchive);
        EXPECT_TRUE(b.channels[0]->liked);
        EXPECT_EQ(b.channels[0]->extension, "ts");
        // Here tv_archive is the text "1", which does not count as an archive; the number 1 of the
        // first channel does.
        EXPECT_FALSE(b.channels[1]->hasArchive);
        EXPECT_TRUE(b.channels[1]->watched);
        EXPECT_EQ(b.channels[1]->categoryId, "");
    }
}

// A bad element is skipped and counted; only a text that is no JSON list fails the whole list.
TEST(XtreamLists, OneBadElementCostsOnlyItself) {
    struct Case {
        XtreamList list;
        const char* json;
        bool ok;
        int kept;
        int skipped;
    };
    // A wrong type is not always fatal: the number 5 as an icon is accepted, while false, an array
    // or an object in a text field costs the element. The rows expected to fail are an object at
    // the top level, a list without its closing bracket and plain text.
    const Case cases[] = {
        {XtreamList::movies, R"([{"stream_id":1,"stream_icon":5}])", true, 1, 0},
        {XtreamList::movies, R"([{"stream_id":1,"stream_icon":false},{"stream_id":2}])", true, 1,
         1},
        {XtreamList::movies, R"([{"stream_id":1},7])", true, 1, 1},
        {XtreamList::series, R"([{"series_id":1,"youtube_trailer":["x"]}])", true, 0, 1},
        {XtreamList::channels, R"([{"stream_id":1,"category_id":4}])", true, 1, 0},
        {XtreamList::channels, R"([{"stream_id":1,"stream_type":{}}])", true, 0, 1},
        {XtreamList::channels, R"({"user_info":{"auth":0}})", false, 0, 0},
        {XtreamList::movieCategories, R"([{"category_id":1,"category_name":"a"})", false, 0, 0},
        {XtreamList::movieCategories, "not json", false, 0, 0},
    };
    for (JsonEngine engine : engines()) {
        for (const Case& k : cases) {
            const XtreamBuild b = buildXtreamList(k.list, k.json, {}, engine);
            EXPECT_EQ(b.ok, k.ok) << nameOf(engine) << " " << k.json;
            // The three lists are summed so that one expected number serves movies, series,
            // channels and categories alike.
            EXPECT_EQ(b.contents.size() + b.channels.size() + b.categories.size(), k.kept)
                << nameOf(engine) << " " << k.json;
            EXPECT_EQ(b.skipped, k.skipped) << nameOf(engine) << " " << k.json;
            // Each skipped element leaves one note, so the notes and the counter must stay in
            // step.
            EXPECT_EQ(b.skipNotes.size(), k.skipped) << nameOf(engine) << " " << k.json;
            // The error text is empty exactly when the read succeeded; skipped elements alone must
            // not set it.
            EXPECT_EQ(b.error.isEmpty(), k.ok) << nameOf(engine) << " " << k.json;
        }
        // An empty list is a success with zero elements, not an error.
        const XtreamBuild empty = buildXtreamList(XtreamList::movies, "[]", {}, engine);
        EXPECT_TRUE(empty.ok);
        EXPECT_EQ(empty.elements, 0);
    }
}

// Both parsers must give the same records for the same bytes, odd values included.
TEST(XtreamLists, EnginesAgree) {
    if (!hasSimdjson())
        GTEST_SKIP() << "built without simdjson";
    // The fixed seed gives the same 2000 elements on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    // The calls to bounded(9) below draw indexes 0 to 8, so adding or removing a sample means
    // changing those bounds too.
    const QJsonValue samples[] = {
        QJsonValue("text"),      QJsonValue(""),   QJsonValue(12),
        QJsonValue(7.25),        QJsonValue(true), QJsonValue(QJsonValue::Null),
        QJsonValue("Ünïcødé ✓"), QJsonValue(-3),   QJsonValue(1e20)};
    QJsonArray array;
    for (int i = 0; i < 2000; ++i) {
        QJsonObject o;
        o["stream_id"] = samples[random.bounded(9)];
        o["name"] = samples[random.bounded(9)];
        o["rating"] = samples[random.bounded(9)];
        o["added"] = samples[random.bounded(9)];
        o["category_id"] = samples[random.bounded(9)];
        // About half of the elements have no icon, which covers the missing field as well as the
        // present one.
        if (random.bounded(2))
            o["stream_icon"] = QString("http://i/%1.jpg").arg(i);
        array.append(o);
    }
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    const XtreamBuild a = buildXtreamList(XtreamList::movies, json, {}, JsonEngine::qt);
    const XtreamBuild b = buildXtreamList(XtreamList::movies, json, {}, JsonEngine::simdjson);
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    ASSERT_EQ(a.contents.size(), b.contents.size());
    for (qsizetype i = 0; i < a.contents.size(); ++i) {
        const ContentModel& x = *a.contents[i];
        const ContentModel& y = *b.contents[i];
        // Compares seven fields at once and stops at the first difference. The printed index
        // counts kept records, so it lags behind the position in the array once an element has
        // been skipped.
        ASSERT_EQ(std::tie(x.id, x.title, x.rating, x.added, x.categoryId, x.icon, x.extension),
                  std::tie(y.id, y.title, y.rating, y.added, y.categoryId, y.icon, y.extension))
            << i;
    }
    // Integers past the signed 64-bit range: the Qt reader only has a double for them.
    for (const char* raw : {R"([{"stream_id":10155555554555555555,"name":"a"}])",
                            R"([{"stream_id":18446744073709551615,"name":"b"}])",
                            R"([{"stream_id":-9223372036854775808,"name":"c"}])"}) {
        const XtreamBuild q = buildXtreamList(XtreamList::channels, raw, {}, JsonEngine::qt);
        const XtreamBuild s = buildXtreamList(XtreamList::channels, raw, {}, JsonEngine::simdjson);
        // Only agreement between the readers is checked here, not the exact id text. The last
        // value, -9223372036854775808, is the lowest that still fits in signed 64 bits.
        ASSERT_TRUE(q.ok && s.ok) << raw;
        ASSERT_EQ(q.channels.size(), 1) << raw;
        ASSERT_EQ(s.channels.size(), 1) << raw;
        EXPECT_EQ(q.channels[0]->id, s.channels[0]->id) << raw;
    }
}

// Numbers either reader may hold differently: an integral number written with a fraction or an
// exponent reads as the integer; a number past 64 bits in a field no record reads costs nothing,
// in a field one reads it gives the same text with either reader.
TEST(XtreamLists, NumbersReadTheSameWithEitherReader) {
    struct Case {
        const char* json;
        int kept;
        int skipped;
        const char* id;     // of the last record kept
        const char* rating; // of the last record kept
    };
    // Whole values lose their fraction, exponent and negative zero: 7e5 gives "700000" and -0.0
    // gives "0". 1e20 is too large for 64 bits and keeps the exponent form "1e+20". The
    // thirty-digit id is rounded to the 17 significant digits of a double.
    const Case cases[] = {
        {R"([{"stream_id":1,"rating":7e5}])", 1, 0, "1", "700000"},
        {R"([{"stream_id":700000.0,"rating":-0.0}])", 1, 0, "700000", "0"},
        {R"([{"stream_id":2,"rating":7.25}])", 1, 0, "2", "7.25"},
        {R"([{"stream_id":3,"rating":1e20}])", 1, 0, "3", "1e+20"},
        {R"([{"stream_id":4,"plot_votes":123456789012345678901234567890}])", 1, 0, "4", "0"},
        {R"([{"stream_id":5,"plot_votes":-123456789012345678901234567890}])", 1, 0, "5", "0"},
        {R"([{"stream_id":123456789012345678901234567890,"rating":1}])", 1, 0,
         "1.2345678901234568e+29", "1"},
        // The element after an unreadable one still loads.
        {R"([{"stream_id":0,"name":"a"},{"stream_id":"2","name":"b","rating":7e5},7])", 2, 1, "2",
         "700000"},
    };
    for (JsonEngine engine : engines()) {
        for (const Case& k : cases) {
            const XtreamBuild b = buildXtreamList(XtreamList::movies, k.json, {}, engine);
            ASSERT_TRUE(b.ok) << nameOf(engine) << " " << k.json << " " << b.error.toStdString();
            // Must be an ASSERT, because last() below needs a non-empty list. For the same reason
            // each case has to keep at least one record.
            ASSERT_EQ(b.contents.size(), k.kept) << nameOf(engine) << " " << k.json;
            EXPECT_EQ(b.skipped, k.skipped) << nameOf(engine) << " " << k.json;
            EXPECT_EQ(b.contents.last()->id, k.id) << nameOf(engine) << " " << k.json;
            EXPECT_EQ(b.contents.last()->rating, k.rating) << nameOf(engine) << " " << k.json;
        }
    }
}

// A large list read a piece of whole elements at a time gives the records of one whole read:
// pieces end only between elements, never inside a string holding brackets, commas or escaped
// quotes, nor inside a nested value; an element that is no object is skipped where it stands.
TEST(XtreamLists, ListsReadInPiecesGiveTheSameRecords) {
    if (!hasSimdjson())
        GTEST_SKIP() << "built without the fast reader";
    // White space before the opening bracket and after the closing one must not upset the search
    // for pieces.
    QByteArray json = " \n[";
    for (int i = 0; i < 400; ++i) {
        if (i > 0)
            json += i % 7 ? "," : " ,\n ";
        // Elements 49, 99 and so on up to 399 are bare numbers: 8 of the 400, which leaves 392
        // objects to keep.
        if (i % 50 == 49) {
            json += "17";
            continue;
        }
        // The first arg fills both %1 places, id and title. The name ends in an escaped backslash
        // right before its closing quote, so a scanner that took that quote as escaped would run
        // on past the end of the string.
        json +=
            QStringLiteral(R"({"stream_id":%1,"name":"Title \"%1\" ],[ {x},\\","category_id":"3",)"
                           R"("extra":{"a":[1,{"b":"}]"}]},"rating":%2})")
                .arg(i)
                .arg(i % 10)
                .toUtf8();
    }
    json += "]\n";
    // Each piece is a run of whole elements: its text between brackets is a list.
    const std::optional<ListPieces> cut = listPieces(json, 100);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->elements, 400);
    // Proves that the text really was cut up; a single range over everything would pass the other
    // checks here.
    EXPECT_GT(cut->ranges.size(), 100u);
    qsizetype listed = 0;
    for (const auto& [begin, end] : cut->ranges) {
        // Ranges are half-open, so end minus begin is the length. Qt parses each one as an
        // independent judge, and the sizes must add up to 400, which exposes an element lost at a
        // cut.
        const QJsonDocument piece =
            QJsonDocument::fromJson("[" + json.mid(begin, end - begin) + "]");
        ASSERT_TRUE(piece.isArray()) << json.mid(begin, end - begin).constData();
        listed += piece.array().size();
    }
    EXPECT_EQ(listed, 400);
    // This read with default sizes is the reference for all the comparisons below, so its own
    // counts and one tricky title are checked first.
    const XtreamBuild whole = buildXtreamList(XtreamList::movies, json, {}, JsonEngine::simdjson);
    ASSERT_TRUE(whole.ok) << whole.error.toStdString();
    ASSERT_EQ(whole.contents.size(), 392);
    EXPECT_EQ(whole.skipped, 8);
    EXPECT_EQ(whole.contents[5]->title, R"(Title "5" ],[ {x},\)");
    // ASSERT inside a lambda leaves only the lambda, so the remaining sizes still run after a
    // failure. Comparing the notes as well catches positions counted from the start of a piece
    // instead of the whole list.
    auto sameAsWhole = [&whole](const XtreamBuild& read, const std::string& how) {
        ASSERT_TRUE(read.ok) << how << " " << read.error.toStdString();
        EXPECT_EQ(read.elements, whole.elements) << how;
        EXPECT_EQ(read.skipped, whole.skipped) << how;
        EXPECT_EQ(read.skipNotes, whole.skipNotes) << how;
        ASSERT_EQ(read.contents.size(), whole.contents.size()) << how;
        for (qsizetype i = 0; i < whole.contents.size(); ++i) {
            ASSERT_EQ(read.contents[i]->id, whole.contents[i]->id) << how;
            ASSERT_EQ(read.contents[i]->title, whole.contents[i]->title) << how;
            ASSERT_EQ(read.contents[i]->rating, whole.contents[i]->rating) << how;
        }
    };
    // A size of 1 is smaller than any object here, so it tests that an element is never split to
    // fit; 4096 has room for many elements.
    for (const qsizetype piece : {qsizetype(1), qsizetype(100), qsizetype(4096)}) {
        sameAsWhole(buildXtreamList(XtreamList::movies, json, {}, JsonEngine::simdjson,
                                    ListPieceSizes{0, piece}),
                    "pieces of " + std::to_string(piece));
    }
    // Read whole and built on several threads, a run of elements each: the records in the
    // list's order, the skipped ones named by their place in the whole list.
    for (const qsizetype perPart : {qsizetype(1), qsizetype(7), qsizetype(150)}) {
        ListPieceSizes sizes;
        // The other sizes keep their defaults. As 400 is no multiple of 7 or 150, uneven splits
        // are covered too.
        sizes.partElements = perPart;
        sameAsWhole(buildXtreamList(XtreamList::movies, json, {}, JsonEngine::simdjson, sizes),
                    "parts of " + std::to_string(perPart));
    }
    // Texts that are not one list read as before: refused, or mended and read whole.
    EXPECT_FALSE(listPieces(R"([{"stream_id":1},{"stream_id":2})", 1).has_value());
    EXPECT_FALSE(listPieces(R"([1] x)", 1).has_value());
    EXPECT_FALSE(listPieces(R"({"a":1})", 1).has_value());
    // An empty list has a value with zero elements, unlike the refused texts above, which have no
    // value at all.
    EXPECT_EQ(listPieces(" [ ] ", 1)->elements, 0);
    // Covers a missing bracket, text after the list, a top-level object and a cut inside a string.
    // Whether each loads is left open: the piecewise read only has to end like the ordinary one.
    for (const QByteArray& broken :
         {QByteArray(R"([{"stream_id":1},{"stream_id":2})"), QByteArray(R"([{"stream_id":1}] x)"),
          QByteArray(R"({"stream_id":1})"), QByteArray(R"([{"stream_id":1,"name":"a)")}) {
        const XtreamBuild whole2 =
            buildXtreamList(XtreamList::movies, broken, {}, JsonEngine::simdjson);
        const XtreamBuild pieces2 = buildXtreamList(XtreamList::movies, broken, {},
                                                    JsonEngine::simdjson, ListPieceSizes{0, 1});
        EXPECT_EQ(pieces2.ok, whole2.ok) << broken.constData();
        EXPECT_EQ(pieces2.contents.size(), whole2.contents.size()) << broken.constData();
    }
}
