/*
 * Checks that playlist entries written in many forms turn into the right channels, films and
 * episodes. Playlist bytes go through parseM3uUtf8, and the result is flattened to plain text, by
 * describe for a whole catalogue or by channels and text for the channel list, then compared with
 * the expected text. Two of the tests parse the same bytes on one and on several threads, because
 * a group or option written for one entry can reach a later one. Others cover the counts of
 * skipped entries and the sentence built from them, DRM marks, channel numbers and request
 * headers.
 */
#include "repositories/m3u_parser.h"
#include "repositories/unplayable_entries.h"
#include "support/qstring_printer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(LUMORA_SOURCE_DIR "/tests/fixtures/m3u/") + name);
    // ADD_FAILURE records the failure without leaving the function, since the fatal ASSERT macros
    // work only where the return type is void. The test then goes on with empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// One line per record with the fields the screens and the stored history depend on.
QStringList describe(const M3uParse& parse) {
    const Catalogue& c = parse.catalogue;
    // The first line is the number of entries met, so a change in counting shows up even when the
    // listed records stay the same.
    QStringList out{QStringLiteral("entries %1").arg(parse.entryCount)};
    for (int n : parse.failedEntries)
        out.append(QStringLiteral("failed %1").arg(n));
    // The order films, series, channels is part of the expected text: the comparison is line by
    // line, so changing it here means rewriting the fixture's expected file.
    for (const auto& list : {c.movieCategories, c.seriesCategories, c.channelCategories}) {
        for (const auto& k : list)
            out.append("category " + k->id);
    }
    for (const auto& m : c.movies)
        out.append(QStringList{"movie", m->id, m->title, m->icon, m->m3uUrl, m->categoryId}.join(
            QLatin1Char('|')));
    for (const auto& ch : c.channels)
        out.append(
            QStringList{"channel", ch->id, ch->title, ch->icon, ch->m3uUrl, ch->categoryId}.join(
                QLatin1Char('|')));
    for (const auto& s : c.series) {
        out.append(QStringList{"series", s->id, s->title, s->categoryId}.join(QLatin1Char('|')));
        // Seasons and episodes are written below their series line, seasons first, which ties them
        // to their show without repeating its id.
        for (const auto& season : *s->seasons)
            out.append("season " + season->seasonNumber);
        for (const auto& e : *s->episods)
            out.append(QStringList{"episod", e->id, e->title, e->icon, e->m3uUrl, e->season}.join(
                QLatin1Char('|')));
    }
    return out;
}

} // namespace

// Stored favourites and history name M3U items by entry number: a playlist written the way
// panels export it keeps every number and record it had.
TEST(M3uEntryForms, AllMinusOnePlaylistKeepsItsNumbering) {
    // The expected file holds one record per line in the form describe writes. SkipEmptyParts
    // drops the empty piece after the final newline, which would otherwise count as one record too
    // many.
    const QStringList expected =
        QString::fromUtf8(fixture(QStringLiteral("all_minus_one.expected")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList actual =
        describe(parseM3uUtf8(fixture(QStringLiteral("all_minus_one.m3u")), {}));
    EXPECT_EQ(actual, expected) << actual.join(QLatin1Char('\n')).toStdString();
}

namespace {

// One listed channel in the order the expected strings use. channels() fills it by position and
// text() joins it in the same order, so a new or moved field has to change in both places and in
// the expected strings.
struct Listed {
    QString id;
    QString url;
    QString category;
    QString userAgent;
    QString referrer;
    QString cookie;
};

// Parses the playlist and keeps the channels alone; films and series are left out of the result.
// The thread count is passed on so that a caller can compare a split parse with a single one.
QList<Listed> channels(const QByteArray& playlist, int threads = 1) {
    QList<Listed> out;
    // The loop refers to a member of the temporary parse result, which keeps the whole result
    // alive until the loop ends. Putting a function that returns a reference in between could
    // leave the list dangling.
    for (const ChannelPtr& c : parseM3uUtf8(playlist, {}, threads).catalogue.channels) {
        // A channel without headers gives three empty strings, the same as one whose headers are
        // all empty. The tests that care about the difference look at headers directly.
        const StreamHeaders h = c->headers ? *c->headers : StreamHeaders{};
        out.append({c->id, c->m3uUrl, c->categoryId, h.userAgent, h.referrer, h.cookie});
    }
    return out;
}

// Joins the list to a single string, so one comparison covers ids, order, count and fields, and a
// failure prints readable lines.
QString text(const QList<Listed>& list) {
    QStringList lines;
    for (const Listed& l : list)
        lines.append(QStringList{l.id, l.url, l.category, l.userAgent, l.referrer, l.cookie}.join(
            QLatin1Char('|')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Each form as real playlists write it, with what the channel list must show for it:
// "id|address|category|User-Agent|Referer|Cookie" per listed channel.
TEST(M3uEntryForms, EachFormGivesItsChannels) {
    struct Case {
        const char* form;
        QByteArray playlist;
        QString listed;
    };
    // In the EXTGRP case, entries 0 and 1 take News, entry 2 names its own group, and that ends
    // the carried one, so entry 3 is Uncategorized. An EXTGRP between the EXTINF line and the
    // address already counts for its own entry, 4, and carries on to 5. In the CR/LF case the
    // refused User-Agent is dropped but the Referer beside it stays. In the last case entries 0 to
    // 5 are skipped, so the one listed channel has id 6; its rtmp address passes because it
    // contains "http", while file: is refused even with "http" in it.
    const Case cases[] = {
        {"durations zero, positive, blank before -1, decimal",
         "#EXTM3U\n#EXTINF:0,A\nhttp://h/live/0.ts\n#EXTINF:16,B\nhttp://h/live/1.ts\n"
         "#EXTINF: -1,C\nhttp://h/live/2.ts\n#EXTINF:-1.5,D\nhttp://h/live/3.ts\n",
         "0|http://h/live/0.ts|Uncategorized|||\n1|http://h/live/1.ts|Uncategorized|||\n"
         "2|http://h/live/2.ts|Uncategorized|||\n3|http://h/live/3.ts|Uncategorized|||"},
        {"EXTINF inside a line is no entry", "#EXTINF:-1,A #EXTINF:-1\nhttp://h/live/0.ts\n",
         "0|http://h/live/0.ts|Uncategorized|||"},
        {"address suffix: headers split off, values percent-decoded, ! dropped",
         "#EXTINF:-1,A\nhttp://h/live/0.m3u8|User-Agent=Mozilla%2F5.0%20(X11)&!Referer=http://"
         "site/&Cookie=s%3D1&X-Forwarded-For=1.2.3.4\n",
         "0|http://h/live/0.m3u8|Uncategorized|Mozilla/5.0 (X11)|http://site/|s=1"},
        {"suffix names in any case, Referrer spelling",
         "#EXTINF:-1,A\nhttp://h/live/0.ts|user-agent=UA&referrer=http://r/\n",
         "0|http://h/live/0.ts|Uncategorized|UA|http://r/|"},
        {"CR or LF in a header value is refused",
         "#EXTINF:-1,A\nhttp://h/live/0.ts|User-Agent=UA%0D%0AX-Evil:%201&Referer=http://r/\n"
         "#EXTINF:-1,B\n#EXTVLCOPT:http-user-agent=bad\rvalue\nhttp://h/live/1.ts\n",
         "0|http://h/live/0.ts|Uncategorized||http://r/|\n1|http://h/live/1.ts|Uncategorized|||"},
        {"EXTVLCOPT lines between EXTINF and address",
         "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=VLC UA\n#EXTVLCOPT:http-referrer=http://v/\n"
         "#EXTVLCOPT:network-caching=1000\nhttp://h/live/0.ts\n",
         "0|http://h/live/0.ts|Uncategorized|VLC UA|http://v/|"},
        {"EXTVLCOPT above the EXTINF line belongs to the next address only",
         "#EXTM3U\n#EXTVLCOPT:http-user-agent=First\n#EXTINF:-1,A\nhttp://h/live/0.ts\n"
         "#EXTINF:-1,B\nhttp://h/live/1.ts\n",
         "0|http://h/live/0.ts|Uncategorized|First||\n1|http://h/live/1.ts|Uncategorized|||"},
        {"attributes, then the playlist's default",
         "#EXTM3U user-agent=\"Default UA\"\n"
         "#EXTINF:-1 user-agent=\"Own UA\" http-referrer=\"http://a/\",A\nhttp://h/live/0.ts\n"
         "#EXTINF:-1,B\nhttp://h/live/1.ts\n",
         "0|http://h/live/0.ts|Uncategorized|Own UA|http://a/|\n"
         "1|http://h/live/1.ts|Uncategorized|Default UA||"},
        {"precedence: suffix over option line over attribute",
         "#EXTINF:-1 user-agent=\"Attr\" http-referrer=\"http://attr/\",A\n"
         "#EXTVLCOPT:http-user-agent=Option\n#EXTVLCOPT:http-referrer=http://option/\n"
         "http://h/live/0.ts|User-Agent=Suffix\n",
         "0|http://h/live/0.ts|Uncategorized|Suffix|http://option/|"},
        {"EXTGRP holds until the next EXTGRP or an explicit group-title",
         "#EXTM3U\n#EXTGRP:News\n#EXTINF:-1,A\nhttp://h/live/0.ts\n#EXTINF:-1,B\n"
         "http://h/live/1.ts\n#EXTINF:-1 group-title=\"Own\",C\nhttp://h/live/2.ts\n"
         "#EXTINF:-1,D\nhttp://h/live/3.ts\n#EXTINF:-1,E\n#EXTGRP:Sport\nhttp://h/live/4.ts\n"
         "#EXTINF:-1,F\nhttp://h/live/5.ts\n",
         "0|http://h/live/0.ts|News|||\n1|http://h/live/1.ts|News|||\n"
         "2|http://h/live/2.ts|Own|||\n3|http://h/live/3.ts|Uncategorized|||\n"
         "4|http://h/live/4.ts|Sport|||\n5|http://h/live/5.ts|Sport|||"},
        {"multi-group: the first of the list",
         "#EXTINF:-1 group-title=\"Sport;Football;HD\",A\nhttp://h/live/0.ts\n",
         "0|http://h/live/0.ts|Sport|||"},
        {"EXTM3U again in the middle, KODIPROP with a glued address",
         "#EXTM3U\n#EXTINF:-1,A\nhttp://h/live/0.ts\n#EXTM3U\n#EXTINF:-1,B\n"
         "#KODIPROP:inputstream.adaptive.license_key=http://lic/\nhttp://h/live/1.ts\n",
         "0|http://h/live/0.ts|Uncategorized|||\n1|http://h/live/1.ts|Uncategorized|||"},
        {"addresses that are no stream are skipped, their numbers kept",
         "#EXTINF:-1,A\nrtmp://h/live/s\n#EXTINF:-1,B\nfile:///x?http\n#EXTINF:-1,C\n"
         "pipe://ffmpeg -i http://h/x -f mpegts pipe:1\n#EXTINF:-1,D\nplugin://plugin.video.x/\n"
         "#EXTINF:-1,E\n[NO PUBLIC STREAM]\n#EXTINF:-1,F\n|User-Agent=UA\n#EXTINF:-1,G\n"
         "rtmp://h/http/s\n",
         "6|rtmp://h/http/s|Uncategorized|||"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(channels(c.playlist)), c.listed) << c.form;
        // Ranges parsed on other threads start with what the entries before them left.
        EXPECT_EQ(text(channels(c.playlist, 3)), c.listed) << c.form;
    }
}

TEST(M3uEntryForms, SkippedEntriesAreCountedByReason) {
    // Nine entries, of which only "Live" is listed. The last one, G, ends the text right after its
    // EXTINF line, while F is followed by an empty line; both count as having no address.
    const QByteArray playlist =
        "#EXTINF:-1,A\nrtmp://h/live/s\n#EXTINF:-1,B\nfile:///x?http\n#EXTINF:-1,C\n"
        "pipe://ffmpeg -i http://h/x pipe:1\n#EXTINF:-1,D\nplugin://plugin.video.x/\n"
        "#EXTINF:-1,E\n[NO PUBLIC STREAM]\n#EXTINF:-1,F\n\n#EXTINF:-1,Show\n"
        "http://h/series/1.mp4\n#EXTINF:-1,Live\nhttp://h/live/1.ts\n#EXTINF:-1,G";
    const M3uParse parse = parseM3uUtf8(playlist, {});
    // Skipped entries are counted too: 8 skipped and 1 channel make 9.
    EXPECT_EQ(parse.entryCount, 9);
    EXPECT_EQ(parse.catalogue.channels.size(), 1);
    M3uSkips expected;
    expected.notNetwork = 2; // rtmp without "http", [NO PUBLIC STREAM]
    expected.refused = 1;
    expected.command = 2;
    expected.noAddress = 2; // an empty address line, and no line at all
    // "Show" has a series address but no season marker in its name, so it cannot be placed in a
    // season.
    expected.noSeason = 1;
    EXPECT_EQ(parse.skipped, expected);
    // The total is the sum over the reasons: 2 + 1 + 2 + 2 + 1 = 8.
    EXPECT_EQ(parse.skipped.total(), 8);
}

TEST(M3uEntryForms, ChannelNumberDrmMarkAndHeadersOnEveryKind) {
    // Entries 0 and 1 are channels, 2 and 4 films, 3 and 5 episodes. Each kind has one entry with
    // a DRM licence type and one without, so the mark is seen both set and clear.
    const QByteArray playlist =
        "#EXTINF:-1 tvg-chno=\" 12 \",Numbered\nhttp://h/live/0.ts\n"
        "#EXTINF:-1,Protected\n#KODIPROP:inputstream.adaptive.license_type=com.widevine.alpha\n"
        "http://h/live/1.mpd\n"
        "#EXTINF:-1,Film\nhttp://h/movie/2.mp4|Referer=http://film/\n"
        "#EXTINF:-1,Show S01 E01\n#EXTVLCOPT:http-user-agent=Episode UA\nhttp://h/series/3.mp4\n"
        "#EXTINF:-1,Locked Film\n#KODIPROP:inputstream.adaptive.license_type=clearkey\n"
        "http://h/movie/4.mpd\n"
        "#EXTINF:-1,Show S01 E02\n#KODIPROP:inputstream.adaptive.license_type=com.widevine.alpha\n"
        "http://h/series/5.mpd\n";
    const Catalogue c = parseM3uUtf8(playlist, {}).catalogue;
    ASSERT_EQ(c.channels.size(), 2);
    // The blanks inside the quotes of " 12 " are trimmed. The number is kept as text, and a
    // channel without tvg-chno has an empty one.
    EXPECT_EQ(c.channels[0]->number, "12");
    EXPECT_FALSE(c.channels[0]->drmProtected);
    EXPECT_EQ(c.channels[1]->number, "");
    EXPECT_TRUE(c.channels[1]->drmProtected);
    ASSERT_EQ(c.movies.size(), 2);
    ASSERT_TRUE(c.movies[0]->headers);
    EXPECT_EQ(c.movies[0]->headers->referrer, "http://film/");
    // The header suffix after "|" is cut from the stored address, so what is left can be opened as
    // it stands.
    EXPECT_EQ(c.movies[0]->m3uUrl, "http://h/movie/2.mp4");
    EXPECT_FALSE(c.movies[0]->drmProtected);
    EXPECT_TRUE(c.movies[1]->drmProtected);
    // A film stands between the two episodes, yet they end up in one series record: an entry of
    // another kind does not break a run of episodes.
    ASSERT_EQ(c.series.size(), 1);
    ASSERT_EQ(c.series[0]->episods->size(), 2);
    const EpisodPtr episod = c.series[0]->episods->first();
    ASSERT_TRUE(episod->headers);
    EXPECT_EQ(episod->headers->userAgent, "Episode UA");
    EXPECT_FALSE(episod->drmProtected);
    EXPECT_TRUE(c.series[0]->episods->last()->drmProtected);
    // Without options or suffix the headers stay unset, which is not the same as a set of empty
    // headers.
    EXPECT_FALSE(c.channels[0]->headers);
}

// Groups and options carry from one entry to the next; a range built on another thread must
// start with what the entries before it left, wherever the range edges fall.
TEST(M3uEntryForms, CarriedGroupsAndOptionsCrossRangeEdges) {
    QByteArray playlist = "#EXTM3U\n#EXTGRP:First\n";
    // The three periods, 9001, 3 and 10007, do not line up, so groups, options and own titles meet
    // in changing combinations along the list.
    for (int i = 0; i < 60000; ++i) {
        if (i % 9001 == 0)
            playlist += "#EXTGRP:Group " + QByteArray::number(i) + "\n";
        if (i % 3 == 0)
            playlist += "#EXTVLCOPT:http-user-agent=UA " + QByteArray::number(i) + "\n";
        playlist += "#EXTINF:-1";
        if (i % 10007 == 5)
            playlist += " group-title=\"Own\"";
        playlist += ",C\nhttp://h/live/" + QByteArray::number(i) + ".ts\n";
    }
    // The single-threaded result is the reference: its values are checked by hand below, then the
    // split parses must equal it.
    const QList<Listed> one = channels(playlist, 1);
    ASSERT_EQ(one.size(), 60000);
    // "First" is never seen, because i = 0 writes "Group 0" before the first EXTINF line.
    EXPECT_EQ(one[0].category, "Group 0");
    EXPECT_EQ(one[0].userAgent, "UA 0");
    // The option written before entry 0 is used up by it. Entry 3 is the next to have one.
    EXPECT_EQ(one[1].userAgent, "");
    EXPECT_EQ(one[5].category, "Own");
    // Entry 5 has its own group-title (5 % 10007 == 5), which ends "Group 0". From entry 6 there
    // is no group until the EXTGRP line at 9001.
    EXPECT_EQ(one[6].category, "Uncategorized");
    EXPECT_EQ(one[9001].category, "Group 9001");
    for (int threads : {2, 3, 4})
        EXPECT_TRUE(text(channels(playlist, threads)) == text(one)) << threads;
}

TEST(M3uEntryForms, TheSentenceOnUnlistedEntries) {
    struct Case {
        M3uSkips skipped;
        const char* sentence;
    };
    // The counts are given by position. In the last case the leading 1 is the address the player
    // does not open and the 2 after it the entries that are not network addresses, although the
    // sentence names them the other way round. With a single reason the bracket has no count of
    // its own; with several, each has one, and 1 + 2 + 1 + 1 gives the 5 at the front. No skipped
    // entries give an empty sentence.
    const Case cases[] = {
        {{}, ""},
        {{0, 0, 47, 0, 0},
         "47 entries of this playlist cannot be played here (commands, not streams)"},
        {{0, 0, 1, 0, 0}, "1 entry of this playlist cannot be played here (command, not a stream)"},
        {{1, 2, 0, 1, 1},
         "5 entries of this playlist cannot be played here (2 not network addresses; 1 address the "
         "player does not open; 1 without an address; 1 episode without a season in its name)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unplayableEntriesSentence(c.skipped), QString::fromUtf8(c.sentence));
}
