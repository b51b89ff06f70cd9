/*
 * Tests how JSON objects become channel, content, episode, season, category and programme records,
 * and how titles and texts are stored and searched. The record tests parse literals with obj and
 * build the models directly, pinning the defaults and the kinds refused with json::RecordError.
 * The index tests compare found positions with hand-written lists and with a plain search. The
 * storage tests outlive or change what TextChunks and RecordArena hand out, since strings and
 * records from one block must still behave as separate values.
 */
#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/program_model.h"
#include "models/record_arena.h"
#include "models/text_chunks.h"
#include "models/title_index.h"
#include "shared/utils/utf8_text.h"
#include "support/qstring_printer.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A parse error is reported but doesn't stop the test: the caller goes on with an empty object, so
// a mistyped literal also shows up as missing fields. A literal whose top level is an array parses
// without error and gives an empty object too.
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
    // A whole number loses its fraction (12.0 reads "12"), and a missing key reads the same as an
    // explicit null.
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
    // Equals signs are dropped from the name, but "Unknown" replaces only a name that was empty or
    // missing to begin with: "==" ends as an empty title, "" as "Unknown". The archive flag needs
    // the number 1; the text "1" doesn't set it. A missing stream_id gives the text "null", not an
    // error.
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
        // True for every row: a missing or null icon or category reads as empty text, unlike the
        // id with its "null". Programs stays without a value, which is a different state from an
        // empty list.
        EXPECT_EQ(c.icon, "");
        EXPECT_EQ(c.categoryId, "");
        EXPECT_FALSE(c.liked);
        EXPECT_FALSE(c.programs.has_value());
    }
    const ChannelModel marked(obj(R"({"name":"Nature HD","liked":true,"watched":true})"));
    EXPECT_TRUE(marked.liked);
    EXPECT_TRUE(marked.watched);
}

TEST(Records, ContentRules) {
    // An empty text falls back just as a missing one does for added and title. The extension has
    // no fallback here, while a channel's is "ts" and an episode's "mp4".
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
    // Here added is missing rather than empty, and the result is the same "0".
    EXPECT_EQ(ContentModel(obj(R"({"id":"1","category_id":"1"})")).added, "0");
}

TEST(Records, SeriesRecordRules) {
    // Numeric ids are kept as text, and an episode that names no season belongs to season "1".
    const EpisodModel bare(obj(R"({"id":9,"series_id":55})"));
    EXPECT_EQ(bare.season, "1");
    EXPECT_EQ(bare.extension, "mp4");
    EXPECT_EQ(bare.title, "Unknown");
    EXPECT_EQ(bare.id, "9");
    EXPECT_EQ(bare.seriesId, "55");
    EXPECT_EQ(EpisodModel(obj(R"({"season":2})")).season, "2");

    const SeasonModel season(obj(R"({"season_number":3,"cover":"http://h/c.jpg"})"));
    EXPECT_EQ(season.title, "Unknown");
    EXPECT_EQ(season.seasonNumber, "3");
    EXPECT_EQ(season.cover, "http://h/c.jpg");

    EXPECT_EQ(CategoryModel(obj(R"({"id":"1","title":""})")).title, "Unknown");
    EXPECT_EQ(CategoryModel(obj(R"({"id":"1"})")).title, "Unknown");
}

TEST(Records, ProgramArchiveFlag) {
    // Unlike a channel's tv_archive, this flag accepts the text "1" as well as the number. The
    // word true doesn't count, either quoted or as a JSON boolean.
    const char* withArchive[] = {R"("1")", "1", "1.0"};
    const char* withoutArchive[] = {R"("0")", "0", "null", R"("true")", "true"};
    // The value is pasted into the JSON unquoted, so each table entry brings its own quotes: "1"
    // with them becomes a text, 1 without them a number.
    auto make = [](const char* value) {
        return ProgramModel(
            obj(QByteArray(R"({"description":"ZGVzYw==","has_archive":)") + value + "}"));
    };
    for (const char* v : withArchive)
        EXPECT_TRUE(make(v).hasArchive) << v;
    for (const char* v : withoutArchive)
        EXPECT_FALSE(make(v).hasArchive) << v;
    // With has_archive absent the flag is false. An empty description is enough for the record to
    // build, while a missing one throws (see WrongKindsFail).
    EXPECT_FALSE(ProgramModel(obj(R"({"description":""})")).hasArchive);

    // The title and description are kept exactly as received, with no decoding in the model.
    // Timestamps end as text whether they came as a number or as a text.
    const ProgramModel p(obj(
        R"({"id":"11","title":"TmV3cw==","start_timestamp":1700000000,"stop_timestamp":"1700003600","description":"ZA=="})"));
    EXPECT_EQ(p.title, "TmV3cw==");
    EXPECT_EQ(p.start, "1700000000");
    EXPECT_EQ(p.stop, "1700003600");
    EXPECT_EQ(p.description, "ZA==");
}

// A number where a text is expected reads as its text form; any other wrong kind fails the
// record, and the list it came in skips that one element.
TEST(Records, WrongKindsFail) {
    // Conversion runs one way only: a number may stand in for a text, but a text for a number
    // (progress "0.5") or for a boolean (liked "true") throws. Required keys throw when absent: id
    // and category_id for content, description for a programme, id for a category.
    EXPECT_THROW(ContentModel(obj(R"({"id":"1","category_id":"1","icon":true})")),
                 json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"category_id":"1"})")), json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":[1],"category_id":"1"})")), json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":"1"})")), json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":"1","category_id":"1","progress":"0.5"})")),
                 json::RecordError);
    EXPECT_THROW(ContentModel(obj(R"({"id":"1","category_id":"1","rating5":false})")),
                 json::RecordError);
    EXPECT_THROW(ChannelModel(obj(R"({"stream_icon":{}})")), json::RecordError);
    EXPECT_THROW(ChannelModel(obj(R"({"stream_type":false})")), json::RecordError);
    EXPECT_THROW(ChannelModel(obj(R"({"liked":"true"})")), json::RecordError);
    EXPECT_THROW(ProgramModel(obj(R"({"title":"x"})")), json::RecordError);
    EXPECT_THROW(ProgramModel(obj(R"({"description":true})")), json::RecordError);
    EXPECT_THROW(EpisodModel(obj(R"({"movie_image":[]})")), json::RecordError);
    EXPECT_THROW(SeasonModel(obj(R"({"cover_big":{}})")), json::RecordError);
    EXPECT_THROW(CategoryModel(obj(R"({"title":"x"})")), json::RecordError);
}

TEST(Records, NumbersWhereTextsAreExpectedReadAsText) {
    // The rating5 number is of the right kind here; the same key with false makes the record throw
    // in WrongKindsFail.
    const ContentModel c(obj(R"({"id":1,"category_id":2.5,"icon":5,"rating5":4.5})"));
    EXPECT_EQ(c.id, "1");
    EXPECT_EQ(c.categoryId, "2.5");
    // A number is no picture address: the record builds, without a picture.
    EXPECT_EQ(c.icon, "");
    EXPECT_EQ(ChannelModel(obj(R"({"stream_icon":7})")).icon, "");
}

TEST(Records, TitleIndexFindsEveryTitleOnce) {
    ContentList movies;
    // "İ" lower-cases to two characters: the titles after it must keep their places.
    for (const char* title :
         {"İstanbul", "The Matrix", "MATRIX Reloaded", "Heat", "Ölfieber", "aaa", ""})
        movies.append(std::make_shared<ContentModel>(
            obj(QByteArray(R"({"id":"1","category_id":"1","title":")") + title + "\"}")));
    const TitleIndex index(movies);
    ASSERT_EQ(index.size(), 7);
    // Results are positions in the source list, in ascending order, and both the titles and the
    // typed text are compared in lower case.
    EXPECT_EQ(index.find("matrix"), QList<qsizetype>({1, 2}));
    EXPECT_EQ(index.find("ÖLF"), QList<qsizetype>({4}));
    EXPECT_EQ(index.find("a"), QList<qsizetype>({0, 1, 2, 3, 5})); // "aaa" counts once
    EXPECT_EQ(index.find("aa"), QList<qsizetype>({5}));
    EXPECT_EQ(index.find("unknown"), QList<qsizetype>({6})); // an empty title shows as Unknown
    // The lower-cased first title is one character longer than the original (9 instead of 8), so a
    // place worked out from original lengths would drift from here on.
    EXPECT_EQ(index.find("tan"), QList<qsizetype>({0}));
    EXPECT_TRUE(index.find("xheat").isEmpty());
    // A match never runs from one title into the next.
    EXPECT_TRUE(index.find("matrixmatrix").isEmpty());
    EXPECT_TRUE(index.find("reloadedheat").isEmpty());
    // An empty search matches every title, including the one that was empty in the JSON.
    EXPECT_EQ(index.find("").size(), 7);
    EXPECT_EQ(index.title(3), u"heat");
    // The list comparison is by pointer, so the filter has to return the very records it was given
    // and not equal copies.
    EXPECT_EQ(filterByTitle(movies, index, "HEAT"), ContentList({movies[3]}));
    EXPECT_EQ(filterByTitle(movies, index, "").size(), 7);
    EXPECT_TRUE(TitleIndex().find("a").isEmpty());

    // Indexed in parts (one empty, one with the two-character lower case) and joined: the
    // positions of the whole list's index, no match running across a part's edge.
    std::vector<TitleIndex> parts;
    // The numbers are first position and count: 0-1, none, 2-4 and 5-6 cover the seven titles
    // once, in order. "Heat" is position 1 within its part but must come out as 3 after joining,
    // and "matrixmatrix" would span the edge between the first and third parts.
    parts.emplace_back(movies, 0, 2);
    parts.emplace_back(movies, 2, 0);
    parts.emplace_back(movies, 2, 3);
    parts.emplace_back(movies, 5, 2);
    const TitleIndex joined = TitleIndex::joined(parts);
    ASSERT_EQ(joined.size(), index.size());
    for (const char* typed :
         {"matrix", "ölf", "a", "aa", "unknown", "tan", "matrixmatrix", "reloadedheat", "heat", ""})
        EXPECT_EQ(joined.find(typed), index.find(typed)) << typed;
    EXPECT_EQ(joined.title(4), index.title(4));
}

// The index's scan against a plain per-title search, on titles and typed texts built to share
// characters (so candidates abound) and to end near block edges.
TEST(Records, TitleIndexAgreesWithPlainSearch) {
    // The fixed seed makes every run draw the same titles, so a failure can be repeated.
    QRandomGenerator random(99);
    const QString alphabet = QStringLiteral("abAB é\u0130x");
    for (int round = 0; round < 200; ++round) {
        QStringList titles;
        const int count = 1 + random.bounded(40);
        for (int i = 0; i < count; ++i) {
            QString t;
            // The upper bound is exclusive: titles have 0 to 19 characters, so empty ones occur,
            // while the typed text below has 1 to 4 and is never empty.
            const int length = random.bounded(20);
            for (int k = 0; k < length; ++k)
                t += alphabet[random.bounded(alphabet.size())];
            titles.append(t);
        }
        const TitleIndex index(titles);
        for (int q = 0; q < 20; ++q) {
            QString typed;
            const int length = 1 + random.bounded(4);
            for (int k = 0; k < length; ++k)
                typed += alphabet[random.bounded(alphabet.size())];
            // The reference answer lists a title once however often the text occurs in it, just as
            // find must.
            QList<qsizetype> expected;
            for (qsizetype i = 0; i < titles.size(); ++i) {
                if (titles[i].toLower().contains(typed.toLower()))
                    expected.append(i);
            }
            ASSERT_EQ(index.find(typed), expected)
                << typed.toStdString() << " in " << titles.join('|').toStdString();
        }
    }
}

// Texts made in shared blocks read exactly as textFromUtf8 reads them, whatever came before in
// the same block (the decoder keeps no state from one text to the next).
TEST(RecordStorage, BlockTextsReadAsTextFromUtf8) {
    // The order matters: the text ending in the cut sequence E2 82 comes right before another
    // text, so a decoder that remembered unfinished bytes would spoil the next result.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray(""),
        "plain ASCII, long enough for the eight-byte check",
        "caf\xC3\xA9",
        "\xE6\x97\xA5\xE6\x9C\xAC",
        "\xF0\x9F\x98\x80 four bytes",
        "\xEF\xBB\xBF"
        "kept byte-order mark",
        "ends in a cut sequence \xE2\x82",
        "\xE2\x82=\xAC",
        "\xC3",
        "\xFF\xFE stray",
        "\xC0\xAF overlong",
        "\xED\xA0\x80 surrogate",
        QByteArray(1500, 'x') + "\xC3\xA9",
    };
    TextChunks chunks;
    // The second round decodes each text again with different content before it in the block; the
    // first case then follows the 1502-byte one.
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray& utf8 : cases) {
            const QString expected = textFromUtf8(utf8);
            const QString made = chunks.fromUtf8(utf8);
            EXPECT_EQ(made, expected) << utf8.toHex().constData();
            // QString treats null and empty as equal, so the comparison above can't tell them
            // apart and the null state needs its own check.
            EXPECT_EQ(made.isNull(), expected.isNull()) << utf8.toHex().constData();
            // The character just past the end must be a zero, as code that takes utf16() as a
            // terminated text relies on it.
            EXPECT_EQ(made.utf16()[made.size()], u'\0') << utf8.toHex().constData();
        }
    }
    for (const QString& text : {QString(), QString(u""_qs), QStringLiteral("\u00e9t\u00e9")}) {
        EXPECT_EQ(chunks.copy(text), text);
        EXPECT_EQ(chunks.copy(text).isNull(), text.isNull());
    }
    // The smallest 64-bit value has no positive counterpart, so formatting that simply negates a
    // negative number would overflow on it.
    for (qint64 n : {qint64(0), qint64(-7), qint64(1600000000), std::numeric_limits<qint64>::min()})
        EXPECT_EQ(chunks.number(n), QString::number(n));
}

// Strings from one block stay valid after their builder and every neighbour are gone, and a
// change to one of them never shows in another.
TEST(RecordStorage, BlockTextsAreIndependentStrings) {
    QStringList kept;
    {
        TextChunks chunks;
        // Enough to fill several blocks.
        for (int i = 0; i < 3000; ++i)
            kept.append(chunks.fromUtf8(QByteArray("text number ") + QByteArray::number(i)));
    }
    for (int i = 0; i < 3000; i += 97)
        ASSERT_EQ(kept[i], QStringLiteral("text number %1").arg(i));

    // Four kinds of change on adjacent strings: growing, replacing at equal length, shrinking and
    // writing one character. Strings 9 and 14 on either side show whether a write spilled over.
    kept[10].append(QStringLiteral(" and more"));
    kept[11].replace(0, 4, QStringLiteral("TEXT"));
    kept[12].remove(QLatin1Char('e'));
    kept[13][0] = QLatin1Char('T');
    EXPECT_EQ(kept[9], u"text number 9");
    EXPECT_EQ(kept[10], u"text number 10 and more");
    EXPECT_EQ(kept[11], u"TEXT number 11");
    EXPECT_EQ(kept[12], u"txt numbr 12");
    EXPECT_EQ(kept[13], u"Text number 13");
    EXPECT_EQ(kept[14], u"text number 14");

    // The last string of its block may grow in place; what it overwrites is no one's any more.
    QString last = kept[2999];
    // Clearing the list first leaves last as the only holder of its text. While the list still
    // shared it, append would detach to a fresh copy and the growth in place would not be
    // exercised.
    kept.clear();
    last.append(QString(40, QLatin1Char('!')));
    EXPECT_EQ(last, QStringLiteral("text number 2999") + QString(40, QLatin1Char('!')));
}

namespace {

// Counts constructions and live objects for the arena test. A negative value throws before either
// counter moves, and no destructor runs for an object whose constructor threw, so refusals leave
// both counts exact. The counters are never reset, so the exact totals rely on no other test
// creating one of these.
struct Counted {
    static inline int alive = 0;
    static inline int made = 0;
    explicit Counted(int v) : value(v) {
        if (v < 0)
            throw std::runtime_error("refused");
        ++alive;
        ++made;
    }
    ~Counted() { --alive; }
    int value;
    // Makes the 500 records take over 100,000 bytes together; the check that fewer than 500 stay
    // alive needs them spread over more than one block.
    char padding[200] = {};
};

} // namespace

// Each record lives as long as anything holds it; every record made is destroyed once, and a
// constructor that throws costs no record.
TEST(RecordStorage, ArenaRecordsLiveWhileHeld) {
    std::vector<std::shared_ptr<Counted>> records;
    {
        RecordArena<Counted> arena;
        for (int i = 0; i < 500; ++i) {
            // Refusals come at 50, 150, 250, 350 and 450, each followed at once by a successful
            // make of the same number, so the arena must stay usable after a throw and the total
            // is still 500.
            if (i % 100 == 50) {
                EXPECT_THROW(arena.make(-1), std::runtime_error);
            }
            records.push_back(arena.make(i));
        }
    }
    // The arena is already destroyed here; the shared pointers alone keep the records and their
    // memory.
    EXPECT_EQ(Counted::made, 500);
    EXPECT_EQ(Counted::alive, 500);
    for (int i = 0; i < 500; i += 37)
        ASSERT_EQ(records[size_t(i)]->value, i);
    const std::shared_ptr<Counted> one = records[250];
    // Only one still holds a record now, so blocks other than its own can be released.
    records.clear();
    EXPECT_EQ(one->value, 250);
    EXPECT_GT(Counted::alive, 0); // its block's neighbours go with it
    EXPECT_LT(Counted::alive, 500);
    // Watches the record without owning it, so it expires as soon as the last shared pointer lets
    // go.
    const std::weak_ptr<Counted> watch = one;
    const_cast<std::shared_ptr<Counted>&>(one).reset();
    EXPECT_TRUE(watch.expired());
    // With the last holder gone the remaining block goes as well, and the count returns to zero
    // only if each record was destroyed exactly once.
    EXPECT_EQ(Counted::alive, 0);
}

// A record copied by value owns its own programme list, as it did with std::optional.
TEST(RecordStorage, OptionalListsCopyTheirValue) {
    ChannelModel channel(obj(R"({"stream_id":1,"name":"One"})"));
    EXPECT_FALSE(channel.programs);
    EXPECT_TRUE(channel.programs.value_or(ProgramList{}).isEmpty());
    // A null entry is enough, since only the list's size and presence are compared.
    channel.programs = ProgramList{nullptr};
    ChannelModel copy = channel;
    copy.programs->append(nullptr);
    EXPECT_EQ(channel.programs->size(), 1);
    EXPECT_EQ(copy.programs->size(), 2);
    // Assigning over a copy that already has its own two-entry list must replace that list with
    // the one-entry value, not merge or keep it.
    copy = channel;
    EXPECT_TRUE(copy.programs == channel.programs);
    // Resetting the copy removes only its own list; the channel it was assigned from keeps its
    // value.
    copy.programs.reset();
    EXPECT_FALSE(copy.programs);
    EXPECT_TRUE(channel.programs);
}
