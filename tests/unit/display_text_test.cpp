// Server texts are made fit to show when records are built: characters that reorder or hide
// text go, and a text is cut to what a screen shows, whichever list format brought it.

#include "models/display_text.h"
#include "repositories/m3u_parser.h"
#include "repositories/xtream_lists.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(DisplayText, HiddenCharactersGoAndTextsAreCut) {
    struct Case {
        QString raw;
        QString title;
        QString description;
    };
    const QString rlo = QString(QChar(0x202E));
    const Case cases[] = {
        {"Plain title", "Plain title", "Plain title"},
        // A right-to-left override turns "news.exe" into "exe.swen" on screen.
        {"news" + rlo + "exe.swen", "newsexe.swen", "newsexe.swen"},
        {QString::fromUtf8("\u2066Isolated\u2069 \u202Aembedded\u202C"), "Isolated embedded",
         "Isolated embedded"},
        // Joiners stay (emoji and Indic scripts need them); the word joiner goes.
        {QString::fromUtf8("a\uFEFFb\u200Dc\u2060d"), QString::fromUtf8("a\uFEFFb\u200Dcd"),
         QString::fromUtf8("a\uFEFFb\u200Dcd")},
        {"Line one\r\nLine two\tend\x01", "Line one Line two end", "Line one\nLine two\tend"},
        {QString::fromUtf8("Paragraph\u2029next"), "Paragraph next", "Paragraph\nnext"},
        // Arabic and Hebrew titles keep the direction marks they are written with.
        {QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD\u200F 2"),
         QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD\u200F 2"),
         QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD\u200F 2")},
        {QString(QChar(0x202E)), "", ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(displayTitle(k.raw), k.title) << k.raw.toStdString();
        EXPECT_EQ(displayDescription(k.raw), k.description) << k.raw.toStdString();
    }

    EXPECT_EQ(displayTitle(QString(1 << 20, 'x')).size(), kMaxTitleLength);
    EXPECT_EQ(displayDescription(QString(1 << 20, 'x')).size(), kMaxDescriptionLength);
    // A cut that would split a character of two units leaves the whole character out.
    const QString smile = QString::fromUtf8("\U0001F600");
    const QString title = displayTitle(QString(kMaxTitleLength - 1, 'a') + smile + "tail");
    EXPECT_EQ(title, QString(kMaxTitleLength - 1, 'a'));
}

// A 1 MB category or channel name in either list format is cut where the record is built; the
// M3U category keeps its whole text as the id its records name.
TEST(DisplayText, RecordsOfEitherListFormatCarryTheCutTitle) {
    const QByteArray huge(1 << 20, 'n');
    const QString cut(kMaxTitleLength, 'n');

    const QByteArray categories = R"([{"category_id":"1","category_name":")" + huge + R"("}])";
    for (JsonEngine engine : {JsonEngine::qt, fastestJsonEngine()}) {
        const XtreamBuild b = buildXtreamList(XtreamList::movieCategories, categories, {}, engine);
        ASSERT_TRUE(b.ok);
        ASSERT_EQ(b.categories.size(), 1);
        EXPECT_EQ(b.categories[0]->title, cut);
    }
    const QByteArray channels =
        R"([{"stream_id":7,"name":")" + huge + "\\u202Eevil" + R"(","category_id":"1"}])";
    const XtreamBuild c = buildXtreamList(XtreamList::channels, channels, {}, fastestJsonEngine());
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.channels.size(), 1);
    EXPECT_EQ(c.channels[0]->title, cut);

    const QByteArray m3u = "#EXTM3U\n#EXTINF:-1 group-title=\"" + huge +
                           "\",Chan\xE2\x80\xAEnel\n"
                           "http://127.0.0.1/live/1.ts\n";
    const M3uParse parse = parseM3uUtf8(m3u, {});
    ASSERT_EQ(parse.catalogue.channels.size(), 1);
    EXPECT_EQ(parse.catalogue.channels[0]->title, "Channel");
    ASSERT_EQ(parse.catalogue.channelCategories.size(), 1);
    EXPECT_EQ(parse.catalogue.channelCategories[0]->title, cut);
    EXPECT_EQ(parse.catalogue.channelCategories[0]->id, QString::fromUtf8(huge));
    EXPECT_EQ(parse.catalogue.channels[0]->categoryId, QString::fromUtf8(huge));
}

// Only http(s) picture addresses reach a record; a local file, a pipe or a data: address
// reaches no screen.
TEST(DisplayText, RecordsKeepOnlyHttpPictureAddresses) {
    struct Case {
        const char* address;
        bool kept;
    };
    const Case cases[] = {
        {"http://127.0.0.1/logo.png", true},
        {"HTTPS://h/poster.jpg", true},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"data:image/png;base64,AAAA", false},
        {"ftp://h/logo.png", false},
        // U+0168, whose low byte is an "h".
        {"\xC5\xA8ttp://h/logo.png", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.address);
        const QString expected = k.kept ? QString::fromUtf8(k.address) : QString();
        const QByteArray channels =
            R"([{"stream_id":1,"name":"a","stream_icon":")" + QByteArray(k.address) + R"("}])";
        const XtreamBuild b =
            buildXtreamList(XtreamList::channels, channels, {}, fastestJsonEngine());
        ASSERT_EQ(b.channels.size(), 1);
        EXPECT_EQ(b.channels[0]->icon, expected);
        const QByteArray m3u = "#EXTM3U\n#EXTINF:-1 tvg-logo=\"" + QByteArray(k.address) +
                               "\",Chan\nhttp://127.0.0.1/live/1.ts\n";
        const M3uParse parse = parseM3uUtf8(m3u, {});
        ASSERT_EQ(parse.catalogue.channels.size(), 1);
        EXPECT_EQ(parse.catalogue.channels[0]->icon, expected);
    }
}
