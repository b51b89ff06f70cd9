/*
 * Checks the guide and catch-up details a playlist carries besides its entries. readHeader takes
 * guide addresses, a time shift and catch-up defaults from the #EXTM3U line; guideInfo reads one
 * entry's attributes and falls back on those defaults; attachGuideInfo puts the results on
 * channels that were parsed before. The tests follow that order, from the header alone, through
 * single entry lines, to a whole playlist.
 */
#include "repositories/m3u_guide_attributes.h"
#include "repositories/m3u_parser.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(M3uHeader, GuideAddressesFromBothSpellingsHttpOnly) {
    struct Case {
        const char* text;
        QStringList urls;
        // No value means the header has no tvg-shift, which is kept apart from a shift of 0.
        std::optional<qint64> shift;
    };
    // Shifts are written in hours and stored in seconds: "-1.5" gives -1.5 * 3600 = -5400, and the
    // unquoted +2 gives 7200. In the second case five addresses and one empty part are listed; ftp
    // and file are dropped for their scheme and the repeat is taken once, which leaves two.
    const Case cases[] = {
        {"#EXTM3U x-tvg-url=\"http://a.example/g.xml.gz\"\n#EXTINF:-1,A\nhttp://s/1\n",
         {"http://a.example/g.xml.gz"},
         std::nullopt},
        // Several addresses, blanks around them, a scheme that is not http(s), a repeat.
        {"#EXTM3U url-tvg=\" http://a.example/1.xml , https://b.example/2.xml.xz,ftp://c/3.xml,"
         "file:///etc/passwd,, http://a.example/1.xml\"\n",
         {"http://a.example/1.xml", "https://b.example/2.xml.xz"},
         std::nullopt},
        // Both spellings: x-tvg-url first.
        {"\xEF\xBB\xBF#EXTM3U url-tvg=\"http://b.example/b.xml\" "
         "x-tvg-url=\"http://a.example/a.xml\" "
         "tvg-shift=\"-1.5\"\r\n",
         {"http://a.example/a.xml", "http://b.example/b.xml"},
         -5400},
        {"#EXTM3U tvg-shift=+2 x-tvg-url=http://a.example/g.xml\n",
         {"http://a.example/g.xml"},
         7200},
        // Guide addresses on an entry line are not the playlist's.
        {"#EXTM3U\n#EXTINF:-1 x-tvg-url=\"http://a.example/g.xml\",A\nhttp://s/1\n",
         {},
         std::nullopt},
        {"no header at all", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const M3uHeader header = m3u::readHeader(QByteArrayView(c.text));
        EXPECT_EQ(header.guideUrls, c.urls) << c.text;
        EXPECT_EQ(header.shiftSeconds, c.shift) << c.text;
    }
}

TEST(M3uEntry, GuideIdNameShiftAndCatchUpWithHeaderDefaults) {
    // The defaults for shift and for catch-up sit in two headers, so a case sees only the one it
    // is about.
    M3uHeader header;
    header.shiftSeconds = 3600;
    M3uHeader catchUpHeader;
    // Filled by position: mode, source, days.
    catchUpHeader.catchUp = {QStringLiteral("shift"), QString(), 3};
    struct Case {
        const char* name;
        const char* line; // after "#EXTINF:-1"
        // Points to one of the header locals above the table, which have to outlive the cases.
        const M3uHeader* header;
        QString guideId;
        qint64 shift;
        QString mode;
        QString source;
        int days;
    };
    const M3uHeader none;
    // An entry's value replaces the header's and is not added to it: -2 hours over a header shift
    // of 3600 gives -7200, not -3600. Days alone keep the header's mode, so catchup-days="9" gives
    // "shift" with 9. The mode "fs" is stored as "flussonic", "xc" without days gets 7, and the
    // older timeshift and tvg-rec attributes mean "shift" with that many days. An unknown mode, or
    // 0 days, gives no catch-up.
    const Case cases[] = {
        {"id", " tvg-id=\"bbc1.uk\" tvg-name=\"BBC One\",BBC One", &none, "bbc1.uk", 0, "", "", 0},
        {"header shift", " tvg-id=\"a\",A", &header, "a", 3600, "", "", 0},
        {"entry shift over header", " tvg-id=\"a\" tvg-shift=\"-2\",A", &header, "a", -7200, "", "",
         0},
        {"decimal shift", " tvg-id=\"a\" tvg-shift=\"0.5\",A", &none, "a", 1800, "", "", 0},
        {"attribute after the comma is the name's", " tvg-id=\"a\",A tvg-shift=\"3\"", &none, "a",
         0, "", "", 0},
        {"default",
         " catchup=\"default\" catchup-source=\"http://h/a?s={utc}\" catchup-days=\"5\",A", &none,
         "", 0, "default", "http://h/a?s={utc}", 5},
        {"append", " catchup=\"append\" catchup-source=\"?utc={utc}\" catchup-days=2,A", &none, "",
         0, "append", "?utc={utc}", 2},
        {"fs", " catchup=\"fs\" catchup-days=\"1\",A", &none, "", 0, "flussonic", "", 1},
        {"xc without days", " catchup=\"xc\",A", &none, "", 0, "xc", "", 7},
        {"legacy timeshift", " timeshift=\"4\",A", &none, "", 0, "shift", "", 4},
        {"legacy tvg-rec", " tvg-rec=\"3\",A", &none, "", 0, "shift", "", 3},
        {"header default", ",A", &catchUpHeader, "", 0, "shift", "", 3},
        {"entry days over header", " catchup-days=\"9\",A", &catchUpHeader, "", 0, "shift", "", 9},
        {"unknown mode", " catchup=\"vod\",A", &none, "", 0, "", "", 0},
        {"days of nothing", " catchup-days=\"0\",A", &none, "", 0, "", "", 0},
    };
    for (const Case& c : cases) {
        const ChannelGuideInfoPtr info =
            m3u::guideInfo(QByteArrayView(c.line), QStringLiteral("A"), *c.header);
        const ChannelGuideInfo empty;
        // guideInfo may return null for a line with nothing to tell, which is compared here as a
        // default-made record.
        const ChannelGuideInfo& got = info ? *info : empty;
        EXPECT_EQ(got.guideId, c.guideId) << c.name;
        EXPECT_EQ(got.shiftSeconds, c.shift) << c.name;
        EXPECT_EQ(got.catchUp.mode, c.mode) << c.name;
        EXPECT_EQ(got.catchUp.source, c.source) << c.name;
        EXPECT_EQ(got.catchUp.days, c.days) << c.name;
    }
}

TEST(M3uEntry, ParsedChannelsGetTheirGuideDetailsAndArchive) {
    const QByteArray text =
        "#EXTM3U x-tvg-url=\"http://g.example/guide.xml.gz\" catchup=\"shift\" catchup-days=\"2\"\n"
        "#EXTINF:-1 tvg-id=\"one\" tvg-name=\"One\" group-title=\"News\",One HD\n"
        "http://s.example/live/1.ts\n"
        "#EXTINF:-1 tvg-name=\"Film\",Film\nhttp://s.example/movie/2.mp4\n"
        "#EXTINF:-1 tvg-id=\"three\" tvg-name=\"Three\" catchup=\"xc\" catchup-days=\"1\",Three\n"
        "http://s.example/live/u/p/3.ts\n";
    // The parse comes first because attachGuideInfo works on the finished channel list, and it is
    // given the same text the entry numbers were counted in.
    M3uParse parse = parseM3uUtf8(text, HistoryMarks{});
    const M3uHeader header = m3u::readHeader(text);
    m3u::attachGuideInfo(text, header, parse.catalogue.channels);
    ASSERT_EQ(parse.catalogue.channels.size(), 2);
    const ChannelModel& one = *parse.catalogue.channels[0];
    // Second in the list but entry 2 in the text, as the film is entry 1. Getting the details of
    // "three" shows that they follow the entry number and not the list position.
    const ChannelModel& three = *parse.catalogue.channels[1];
    EXPECT_EQ(three.id, QStringLiteral("2")); // the entry number, after the movie
    ASSERT_TRUE(one.guide && three.guide);
    EXPECT_EQ(one.guide->guideId, QStringLiteral("one"));
    // The title comes from tvg-name, "One". The text after the comma differs, so it is kept as a
    // second name.
    EXPECT_EQ(one.guide->displayName, QStringLiteral("One HD"));
    // This entry has no catchup attribute and takes the header's; "three" below has its own, which
    // wins in both mode and days.
    EXPECT_EQ(one.guide->catchUp.mode, QStringLiteral("shift"));
    EXPECT_TRUE(one.hasArchive);
    EXPECT_EQ(three.guide->guideId, QStringLiteral("three"));
    EXPECT_EQ(three.guide->catchUp.mode, QStringLiteral("xc"));
    EXPECT_EQ(three.guide->catchUp.days, 1);
    EXPECT_TRUE(three.guide->displayName.isEmpty()); // the same as the title
}
