/*
 * Checks how a whole playlist becomes a catalogue: how entries are sorted by address, named,
 * numbered, grouped into series and marked from the stored history. Most tests build their text
 * with line and seriesEntry and pass it to parsed, which runs the QString and the UTF-8 parser on
 * it and requires equal results before returning one. The parallel test compares one thread with
 * two. The last test takes the low-level scanners by themselves and holds them against regular
 * expressions on random text.
 */
#include "repositories/m3u_parser.h"
#include "support/qstring_printer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A missing file is recorded as a failure but does not stop the function, so the test goes on with
// an empty playlist.
QString fixture(const QString& name) {
    QFile file(QStringLiteral(LUMORA_SOURCE_DIR "/tests/fixtures/m3u/") + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Works for lists of films, channels, series, episodes and categories alike, since it needs no
// more than an id behind a pointer. Comparing ids checks count, order and entry numbers at once.
template <class List> QStringList ids(const List& records) {
    QStringList out;
    for (const auto& r : records)
        out.append(r->id);
    return out;
}

QStringList titles(const CategoryList& categories) {
    QStringList out;
    for (const auto& c : categories)
        out.append(c->title);
    return out;
}

// Builds one entry of two lines. The three texts go into a single arg call, which fills the places
// in one pass, so a "%1" inside an attribute would not be replaced again.
QString line(const QString& attributes, const QString& displayName, const QString& url) {
    return QStringLiteral("#EXTINF:-1 %1,%2\n%3\n").arg(attributes, displayName, url);
}

// The address is the same for all episodes built here: its "/series/" part makes the entry a
// series, while the show and season come from the name alone.
QString seriesEntry(const QString& name) {
    return line(QStringLiteral("tvg-name=\"%1\" group-title=\"Drama\"").arg(name), name,
                QStringLiteral("http://cdn.example/series/u/p/1.mp4"));
}

// Every playlist is read both ways, from a QString (the stored copy) and from UTF-8 bytes (a
// download); the two must give the same catalogue.
QStringList describe(const Catalogue& c) {
    QStringList out;
    for (const auto& list : {c.movieCategories, c.seriesCategories, c.channelCategories}) {
        for (const auto& k : list)
            out.append("category " + k->id + "|" + k->title);
    }
    // Marks such as liked, watched and progress are part of the line, so the two ways of reading
    // must also agree on how the history is applied.
    for (const auto& m : c.movies)
        out.append(QStringList{"movie", m->id, m->title, m->icon, m->m3uUrl, m->categoryId,
                               QString::number(m->liked), QString::number(m->progress)}
                       .join('|'));
    for (const auto& ch : c.channels)
        out.append(QStringList{"channel", ch->id, ch->title, ch->icon, ch->m3uUrl, ch->categoryId,
                               QString::number(ch->watched)}
                       .join('|'));
    for (const auto& s : c.series) {
        out.append("series " + s->id + "|" + s->title + "|" + s->categoryId);
        for (const auto& season : *s->seasons)
            out.append("season " + season->title);
        for (const auto& e : *s->episods)
            out.append(QStringList{"episod", e->id, e->title, e->icon, e->m3uUrl, e->season,
                                   QString::number(e->liked)}
                           .join('|'));
    }
    return out;
}

// Parses the text both ways with the same marks and thread count. The checks are non-fatal, so a
// mismatch is reported and the caller's own checks still run on the result of the QString parse.
M3uParse parsed(const QString& text, const HistoryMarks& marks = {}, int threads = 1) {
    M3uParse fromText = parseM3uText(text, marks, threads);
    const M3uParse fromBytes = parseM3uUtf8(text.toUtf8(), marks, threads);
    EXPECT_EQ(describe(fromText.catalogue), describe(fromBytes.catalogue));
    // Failures are compared apart from the catalogue, because a failed entry leaves no record that
    // describe could show.
    EXPECT_EQ(fromText.failedEntries, fromBytes.failedEntries);
    EXPECT_EQ(fromText.errorLines, fromBytes.errorLines);
    EXPECT_EQ(fromText.entryCount, fromBytes.entryCount);
    return fromText;
}

} // namespace

TEST(M3uParser, ClassifiesEntriesByUrlAndKeepsTheirNumbers) {
    const M3uParse parse = parsed(fixture(QStringLiteral("mixed.m3u")), {});
    const Catalogue& c = parse.catalogue;
    // 4 channels, 2 films, 1 episode and the 2 skipped entries make 9.
    EXPECT_EQ(parse.entryCount, 9);
    // Entry 2 (a local file) and 7 (no URL) are skipped silently and keep their numbers.
    EXPECT_EQ(ids(c.channels), QStringList({"0", "4", "6", "8"}));
    EXPECT_EQ(ids(c.movies), QStringList({"1", "5"}));
    // An entry skipped for its address is not a failed one: failedEntries stays empty.
    EXPECT_TRUE(parse.failedEntries.isEmpty());

    // Movies keep the whole group text; channels and series cut it at the first comma.
    EXPECT_EQ(titles(c.movieCategories), QStringList({"Action, Thriller", "Uncategorized"}));
    EXPECT_EQ(titles(c.channelCategories), QStringList({"News", "Sport", "Uncategorized"}));
    EXPECT_EQ(ids(c.seriesCategories), QStringList({"Drama"}));

    const ChannelPtr news = c.channels[0];
    EXPECT_EQ(news->title, "News 24");
    EXPECT_EQ(news->icon, "http://img.example/news.png");
    EXPECT_EQ(news->m3uUrl, "http://live.example:8080/live/alice/secret/12.ts");
    EXPECT_EQ(news->extension, "ts");
    EXPECT_FALSE(news->hasArchive);
    EXPECT_EQ(c.channels[1]->categoryId, "Sport");

    const ContentPtr heist = c.movies[0];
    EXPECT_EQ(heist->title, "Big Heist (2019)");
    EXPECT_EQ(heist->categoryId, "Action, Thriller");
    // A playlist entry has no rating or date of adding, so films get these fixed texts in place of
    // empty fields.
    EXPECT_EQ(heist->rating, "0.0");
    EXPECT_EQ(heist->added, "0");
    // Left empty for a film although its address ends in .mkv, unlike channels and episodes, which
    // take "ts" and "mp4" from theirs.
    EXPECT_EQ(heist->extension, "");
    EXPECT_EQ(heist->m3uUrl, "http://cdn.example:8080/movie/alice/secret/501.mkv");
    // "vod" wins over "/series/".
    EXPECT_EQ(c.movies[1]->categoryId, "Uncategorized");

    ASSERT_EQ(c.series.size(), 1);
    // The id is the show's name without blanks, while the title is the name up to the season
    // marker with its trailing blank kept. Favourites are stored under the id, so changing how it
    // is made would lose them.
    EXPECT_EQ(c.series[0]->id, "ShowA");
    EXPECT_EQ(c.series[0]->title, "Show A ");
    // The series record has no picture of its own; the picture stays with the episode.
    EXPECT_EQ(c.series[0]->icon, "");
    // The episode list is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(c.series[0]->episods.has_value());
    EXPECT_EQ(ids(*c.series[0]->episods), QStringList({"3"}));
    EXPECT_EQ((*c.series[0]->episods)[0]->icon, "http://img.example/a101.jpg");
    EXPECT_EQ((*c.series[0]->episods)[0]->extension, "mp4");
}

TEST(M3uParser, ReadsBomCrlfFilesWithOptionLinesBeforeTheUrl) {
    const M3uParse parse = parsed(fixture(QStringLiteral("crlf_options.m3u")), {});
    const Catalogue& c = parse.catalogue;
    ASSERT_EQ(c.movies.size(), 1);
    ASSERT_EQ(c.channels.size(), 1);
    // The exact match shows that the carriage return at the line's end is not part of the address
    // and that the option lines before it were passed over.
    EXPECT_EQ(c.movies[0]->m3uUrl, "http://cdn.example/movie/1.mp4");
    EXPECT_EQ(c.movies[0]->title, "Alpha");
    EXPECT_EQ(c.movies[0]->icon, "http://img.example/a.png");
    EXPECT_EQ(c.channels[0]->id, "1");
    EXPECT_EQ(c.channels[0]->m3uUrl, "http://live.example/live/u/p/2.ts");
    EXPECT_EQ(c.channels[0]->categoryId, "Live");
}

TEST(M3uParser, PlaylistWithoutTvgAttributesTakesDisplayNames) {
    // Without tvg-name the title is the text after the first comma that is outside quotes, and
    // later commas belong to it.
    const Catalogue c = parsed(fixture(QStringLiteral("plain.m3u")), {}).catalogue;
    ASSERT_EQ(c.channels.size(), 2);
    EXPECT_EQ(c.channels[0]->title, "First Channel");
    // The comma inside the quoted group does not start the display name.
    EXPECT_EQ(c.channels[1]->title, "Second, with comma");
    EXPECT_EQ(titles(c.channelCategories), QStringList({"Uncategorized", "Kids"}));
}

TEST(M3uParser, NameRules) {
    struct Case {
        const char* attributes;
        const char* displayName;
        const char* title;
    };
    // The order is tvg-name, then the trimmed display name, then "Unknown". An empty tvg-name
    // counts as missing, the comma inside the quoted logo address does not start the display name,
    // and "=" is removed from a tagged name, so "A=B" becomes "AB".
    const Case cases[] = {
        {R"(tvg-name="Tagged")", "Shown", "Tagged"},
        {R"(tvg-name="")", "  Shown  ", "Shown"},
        {R"(tvg-logo="http://x/a,b.png")", "After Logo", "After Logo"},
        {R"(tvg-name="A=B")", "x", "AB"},
        {"", "", "Unknown"},
    };
    for (const Case& k : cases) {
        const Catalogue c =
            parsed(line(QString::fromUtf8(k.attributes), QString::fromUtf8(k.displayName),
                        QStringLiteral("http://x/live/1.ts")),
                   {})
                .catalogue;
        // ASSERT guards the index below; when it fails it ends the whole test, so later cases do
        // not run.
        ASSERT_EQ(c.channels.size(), 1) << k.attributes;
        EXPECT_EQ(c.channels[0]->title, QString::fromUtf8(k.title)) << k.attributes;
    }
}

TEST(M3uParser, EveryDurationStartsAnEntry) {
    // Media centres write 0, recorders the length in seconds: those entries count too.
    const QString zero = QStringLiteral("#EXTINF:0 tvg-name=\"A\",A\nhttp://x/live/1.ts\n");
    // The same entry twice gives two channels: entries are told apart by number, and equal ones
    // are not merged.
    EXPECT_EQ(ids(parsed(zero + zero).catalogue.channels), QStringList({"0", "1"}));

    // The entry with a length of 120 stands in the middle on purpose. If it did not start an
    // entry, there would be two instead of three and "C" would be numbered 1.
    const QString mixed = line(QStringLiteral("tvg-name=\"A\""), "A", "http://x/live/1.ts") +
                          QStringLiteral("#EXTINF:120 tvg-name=\"B\",B\nhttp://x/live/2.ts\n") +
                          line(QStringLiteral("tvg-name=\"C\""), "C", "http://x/live/3.ts");
    const M3uParse parse = parsed(mixed);
    EXPECT_EQ(parse.entryCount, 3);
    EXPECT_EQ(ids(parse.catalogue.channels), QStringList({"0", "1", "2"}));
    EXPECT_EQ(parse.catalogue.channels[1]->m3uUrl, "http://x/live/2.ts");
    EXPECT_EQ(parse.catalogue.channels[2]->title, "C");
}

TEST(M3uParser, EntryWithoutUrlLineFailsAndIsReported) {
    // The second entry ends the text without a line break, so there is no address line after it.
    const QString text = line(QStringLiteral("tvg-name=\"A\""), "A", "http://x/live/1.ts") +
                         QStringLiteral("#EXTINF:-1 tvg-name=\"B\" group-title=\"Lost\",B");
    const M3uParse parse = parsed(text);
    // The failed entry is named by its number, counted from 0, and the message begins with the
    // same number.
    EXPECT_EQ(parse.failedEntries, QList<int>({1}));
    ASSERT_EQ(parse.errorLines.size(), 1);
    EXPECT_TRUE(parse.errorLines[0].startsWith("parsing m3u error 1, "))
        << parse.errorLines[0].toStdString();
    // The group "Lost" does not appear: a failed entry leaves no category behind.
    EXPECT_EQ(titles(parse.catalogue.channelCategories), QStringList({"Uncategorized"}));
}

TEST(M3uParser, GroupsConsecutiveSeriesEntries) {
    // Entries 0 to 2 are Show A, 3 is Show B, 4 is Show B without a season, 5 is Show-C, and 6 to
    // 8 are Show A again. Each has the same group and address, so the name alone decides where it
    // goes.
    const QString text = seriesEntry("Show A S01 E01") + seriesEntry("Show A S01 E02") +
                         seriesEntry("Show A S02 E01") + seriesEntry("Show B S01 E01") +
                         seriesEntry("Show B") + seriesEntry("Show-C S10 E01") +
                         seriesEntry("Show A S01 E03") + seriesEntry("Show A S02 E02") +
                         seriesEntry("Show A S01 E04");
    const M3uParse parse = parsed(text);
    const ContentList& series = parse.catalogue.series;

    // "Show B" has no season marker: logged and skipped.
    EXPECT_EQ(parse.failedEntries, QList<int>({4}));
    // Show A comes back after other shows: a second record with the same key.
    ASSERT_EQ(ids(series), QStringList({"ShowA", "ShowB", "ShowC", "ShowA"}));
    EXPECT_EQ(series[0]->title, "Show A ");
    // The title keeps the hyphen that the id "ShowC" drops.
    EXPECT_EQ(series[2]->title, "Show-C ");

    // Season numbers in list order, repeats included, so that a season listed twice can be seen.
    auto seasonNumbers = [](const ContentPtr& s) {
        QStringList out;
        for (const auto& season : *s->seasons)
            out.append(season->seasonNumber);
        return out;
    };
    // The number loses its leading zero, "S01" giving "1", while "S10" stays "10".
    EXPECT_EQ(seasonNumbers(series[0]), QStringList({"1", "2"}));
    // Episodes go by entry number, not by the E01 in their name. Entry 4 failed, so its number is
    // missing from every list.
    EXPECT_EQ(ids(*series[0]->episods), QStringList({"0", "1", "2"}));
    EXPECT_EQ(ids(*series[1]->episods), QStringList({"3"}));
    EXPECT_EQ((*series[2]->seasons)[0]->title, "Season 10");
    EXPECT_EQ((*series[2]->episods)[0]->season, "10");
    // A season whose entries are not consecutive is listed twice.
    EXPECT_EQ(seasonNumbers(series[3]), QStringList({"1", "2", "1"}));
    EXPECT_EQ((*series[3]->episods)[0]->seriesId, "ShowA");
}

TEST(M3uParser, AppliesFavouriteHistoryAndResumeMarks) {
    // The text below has the channel as entry 0, the film as 1 and the episodes as 2 and 3; the
    // marks use these numbers.
    HistoryMarks marks;
    marks.favoriteMovies = {"1"};
    // Names an entry that is not in the playlist. It must do no harm and must not mark film 1 as
    // watched.
    marks.watchedMovies = {"9"};
    marks.watchedChannels = {"0"};
    marks.favoriteSeries = {"ShowA"};
    // Favourite and watched episodes are keyed by series id, "-" and entry number.
    marks.favoriteEpisods = {"ShowA-3"};
    marks.watchedEpisods = {"ShowA-2"};
    marks.movieResume = {{"1", 0.35}};
    // Resume positions use ":" between the same two parts, not "-". With the wrong sign the lookup
    // finds nothing and the episode starts at 0.
    marks.episodResume = {{"ShowA:3", 0.5}};
    const QString text = line("tvg-name=\"News\"", "", "http://x/live/1.ts") +
                         line("tvg-name=\"Film\"", "", "http://x/movie/1.mp4") +
                         seriesEntry("Show A S01 E01") + seriesEntry("Show A S01 E02");
    const Catalogue c = parsed(text, marks).catalogue;
    EXPECT_TRUE(c.channels[0]->watched);
    // Watched and liked are separate marks: setting one leaves the other clear.
    EXPECT_FALSE(c.channels[0]->liked);
    EXPECT_TRUE(c.movies[0]->liked);
    EXPECT_FALSE(c.movies[0]->watched);
    EXPECT_DOUBLE_EQ(c.movies[0]->progress, 0.35);
    EXPECT_TRUE(c.series[0]->liked);
    const EpisodList& episods = *c.series[0]->episods;
    EXPECT_TRUE(episods[0]->watched);
    EXPECT_FALSE(episods[0]->liked);
    EXPECT_TRUE(episods[1]->liked);
    EXPECT_DOUBLE_EQ(episods[1]->progress, 0.5);
    // Without a stored position the progress is 0, even for an episode marked as watched.
    EXPECT_DOUBLE_EQ(episods[0]->progress, 0.0);
}

// Movie and channel marks name entries by number, as QString::number writes it: another spelling
// of the same number is another id and marks nothing.
TEST(M3uParser, MarksMatchEntryNumbersOnlyAsWritten) {
    HistoryMarks marks;
    // "02", "+3", " 4" and "5 " would be read as channels 2 to 5 by a lenient number conversion,
    // and "99999999999" does not fit in 32 bits. None of them may mark a channel or stop the
    // parse.
    marks.favoriteChannels = {"02", "+3", " 4", "5 ", "-1", "99999999999", "", "x"};
    marks.watchedChannels = {"6", "0"};
    marks.favoriteMovies = {"007"};
    // Both keys have the numeric value 7, but only "7" is the film's id, so its progress has to be
    // 0.25 and not 0.75.
    marks.movieResume = {{"7", 0.25}, {"07", 0.75}};
    QString text;
    // Seven channels take the numbers 0 to 6, which makes the film entry 7.
    for (int i = 0; i < 7; ++i)
        text += line("", QStringLiteral("Channel %1").arg(i),
                     QStringLiteral("http://x/live/%1.ts").arg(i));
    text += line("", "Film", "http://x/movie/7.mp4");
    const Catalogue c = parsed(text, marks, 2).catalogue;
    ASSERT_EQ(c.channels.size(), 7);
    for (const ChannelPtr& channel : c.channels) {
        EXPECT_FALSE(channel->liked) << channel->id.toStdString();
        // Checked for each channel in both directions: 0 and 6 must be watched and the five
        // between them must not.
        EXPECT_EQ(channel->watched, channel->id == "0" || channel->id == "6")
            << channel->id.toStdString();
    }
    ASSERT_EQ(c.movies.size(), 1);
    EXPECT_FALSE(c.movies[0]->liked);
    EXPECT_DOUBLE_EQ(c.movies[0]->progress, 0.25);
}

TEST(M3uParser, ParallelBuildGivesTheSameCatalogue) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (int i = 0; i < 50000; ++i) {
        // Of each ten entries, the first six are channels, the next three films and the last a
        // series.
        const int kind = i % 10;
        const QString url = kind < 6   ? QStringLiteral("http://x/live/%1.ts").arg(i)
                            : kind < 9 ? QStringLiteral("http://x/movie/%1.mp4").arg(i)
                                       : QStringLiteral("http://x/series/%1.mp4").arg(i);
        // The show changes every 30 entries and the season with i % 3, so T0 has entries 9, 19 and
        // 29 in seasons 1, 2 and 3. The episodes of a show lie ten entries apart, and a cut
        // between two of them would give two records unless the parts were joined again.
        text += line(QStringLiteral("tvg-name=\"T%1 S0%2\" group-title=\"G%3\"")
                         .arg(i / 30)
                         .arg(i % 3 + 1)
                         .arg(i % 17),
                     "", url);
    }
    // The reference comes from one thread. The other side goes through parsed, so the UTF-8 parser
    // is run on two threads as well.
    const Catalogue one = parseM3uText(text, {}, 1).catalogue;
    const Catalogue two = parsed(text, {}, 2).catalogue;
    EXPECT_EQ(ids(one.channels), ids(two.channels));
    EXPECT_EQ(ids(one.movies), ids(two.movies));
    EXPECT_EQ(ids(one.series), ids(two.series));
    EXPECT_EQ(ids(one.channelCategories), ids(two.channelCategories));
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(one.series.size(), two.series.size());
    auto seasons = [](const ContentPtr& s) {
        QStringList out;
        for (const auto& season : *s->seasons)
            out.append(season->seasonNumber);
        return out;
    };
    for (qsizetype i = 0; i < one.series.size(); ++i) {
        // The series ids alone would not show an episode put in the wrong half of a split show, so
        // episodes and seasons are compared for each series.
        EXPECT_EQ(ids(*one.series[i]->episods), ids(*two.series[i]->episods));
        EXPECT_EQ(seasons(one.series[i]), seasons(two.series[i]));
    }
}

// The hand scanners must give exactly what the patterns give, on inputs built to hit their
// corners (unclosed quotes, repeated openers, markers back to back or in the middle of a line).
TEST(M3uScanners, MatchTheRegularExpressions) {
    // Pieces of openers, markers and address words, whole and cut short. Joined at random they
    // give near misses, such as "/movi" before another token or "#EXTINF:-" followed by "1", which
    // becomes a real entry start.
    const QStringList tokens = {"tvg-name=\"",
                                "tvg-logo=\"",
                                "group-title=\"",
                                "\"",
                                "S",
                                "S0",
                                "S12",
                                "1",
                                "x",
                                ",",
                                " ",
                                "#EXTINF:-",
                                "#EXTINF:",
                                "#EXTINF:-1",
                                "#EXTINF:-12",
                                "#EXTINF:0",
                                "#EXTINF: -1.5",
                                "\t",
                                "-",
                                ".",
                                "#",
                                "é",
                                "\n",
                                "/movie",
                                "/movi",
                                "vod",
                                "vo",
                                "=movie",
                                "/series/",
                                "/series",
                                "/"};
    const QRegularExpression name(QStringLiteral("tvg-name=\"([^\"]*)\""));
    const QRegularExpression group(QStringLiteral("group-title=\"([^\"]*)\""));
    // A season marker is a capital S and exactly two digits, so "S1" is none and "S12" is.
    const QRegularExpression season(QStringLiteral("S[0-9]{2}"));
    // An entry starts at the beginning of the text or right after a newline, with blanks allowed
    // before it. It needs at least one digit; a sign and decimals are optional. So "#EXTINF: -1.5"
    // is consumed whole, while "x#EXTINF:-1" and a bare "#EXTINF:-" start nothing.
    const QRegularExpression split(
        QStringLiteral("(?<![^\\n])[ \\t]*#EXTINF:[ \\t]*[-+]?[0-9]+(?:\\.[0-9]*)?"));
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // bounded leaves out its upper limit, which makes 1 to 14 tokens.
        const int count = 1 + random.bounded(14);
        for (int i = 0; i < count; ++i)
            text += tokens[random.bounded(tokens.size())];

        QStringList expected = text.split(split);
        // split puts what stands before the first marker in front, as an empty string if there is
        // nothing. With no marker the whole text is that first piece, so the list is empty after
        // this and the scanner must find no entry.
        expected.removeFirst();
        QStringList got;
        // A piece runs from behind its marker up to the next one, with end not included.
        for (const m3u::Piece& p : m3u::splitEntries(text))
            got.append(text.mid(p.begin, p.end - p.begin));
        ASSERT_EQ(got, expected) << text.toStdString();
        const QByteArray utf8 = text.toUtf8();
        QStringList gotUtf8;
        // Offsets are in bytes here and in UTF-16 units above. The "é" token takes two bytes, so
        // the two sets of offsets differ while the texts cut out must be equal.
        for (const m3u::Piece& p : m3u::splitEntries(QByteArrayView(utf8)))
            gotUtf8.append(QString::fromUtf8(utf8.mid(p.begin, p.end - p.begin)));
        ASSERT_EQ(gotUtf8, expected) << text.toStdString();

        // Works on a copy, as replace changes the string in place and the original is still needed
        // for the messages.
        const QString oneLine = QString(text).replace('\n', ' ');
        // The patterns are passed by address, which also lets the code below tell which of the two
        // is in use.
        for (const auto& [pattern, opener] : {std::pair{&name, QStringView(u"tvg-name=\"")},
                                              std::pair{&group, QStringView(u"group-title=\"")}}) {
            const auto match = pattern->match(oneLine);
            const QStringView value = m3u::quotedAttribute(oneLine, opener);
            // A null view means that the attribute is missing or never closed. An attribute
            // written with nothing between its quotes gives an empty view that is not null, and
            // the two must not be mixed up.
            ASSERT_EQ(match.hasMatch(), !value.isNull()) << oneLine.toStdString();
            if (match.hasMatch()) {
                ASSERT_EQ(match.captured(1), value.toString()) << oneLine.toStdString();
            }
            // Kept in a named variable because the views taken from it below point into its bytes.
            const QByteArray line8 = oneLine.toUtf8();
            const QByteArrayView value8 =
                m3u::quotedAttribute(QByteArrayView(line8), QByteArrayView(opener.toUtf8()));
            ASSERT_EQ(match.hasMatch(), !value8.isNull()) << oneLine.toStdString();
            if (match.hasMatch()) {
                ASSERT_EQ(match.captured(1), QString::fromUtf8(value8)) << oneLine.toStdString();
            }
            // The parser's one pass over the quotes finds the same.
            const m3u::Attributes all = m3u::attributes(QByteArrayView(line8));
            const QByteArrayView one = pattern == &name ? all.name : all.group;
            // Null is compared separately because the equality below looks at the bytes alone and
            // takes a null and an empty view as equal.
            ASSERT_EQ(one.isNull(), value8.isNull()) << oneLine.toStdString();
            ASSERT_EQ(one, value8) << oneLine.toStdString();
        }
        // capturedStart is -1 without a match, so the scanner has to return -1 as well, and
        // otherwise the index of the first marker.
        ASSERT_EQ(season.match(oneLine).capturedStart(), m3u::seasonMarker(oneLine))
            << oneLine.toStdString();
        const m3u::UrlKind kind = m3u::urlKind(QByteArrayView(oneLine.toUtf8()));
        // No pattern is used for the address kinds: the byte scanner that finds both in one call
        // is held against the two separate QString functions.
        ASSERT_EQ(kind.movie, m3u::isMovieUrl(oneLine)) << oneLine.toStdString();
        ASSERT_EQ(kind.series, m3u::isSeriesUrl(oneLine)) << oneLine.toStdString();
    }
}
