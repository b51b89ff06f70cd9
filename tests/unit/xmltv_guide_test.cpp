/*
 * Checks the reading of XMLTV guides: time stamps, unpacking, matching channels to a playlist's
 * keys, reading programmes, and the stored guide file that results. Small helpers write XML by
 * hand, and build() sends it through files on disk into buildStoredGuide(), whose guide is then
 * queried through titlesOf(). The last two tests call readXmltv() and StoredGuideWriter
 * themselves, because they need to choose how many bytes each read takes. In those the writer must
 * be finished before StoredGuide::open() reads its file. A fault inside a guide shows up as text
 * in its read result, next to whatever programmes were kept before it.
 */
#include "repositories/guide_build.h"
#include "repositories/guide_decompression.h"
#include "repositories/xmltv_time.h"
#include "support/qstring_printer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

using namespace lumora;

namespace {

// Gives the expected times as UTC seconds from calendar parts, without going through the parser
// under test. The parts left out are zero, so utc(2024, 5, 1, 4) is 04:00:00 on 1 May.
qint64 utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
}

// Packs in a single deflate() call, so the output buffer must hold the whole result from the
// start. It is sized by deflateBound() plus some spare room and then cut to the bytes really
// written.
QByteArray gzipped(const QByteArray& plain) {
    z_stream z{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer in place
    // of its own. Without the 16 the bytes would not be a gzip file.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&z, uLong(plain.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // Z_STREAM_END comes back only when the input was used up and the trailer fitted as well; Z_OK
    // here would mean that the buffer was too small.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Produces a complete .xz stream in one call. The container adds headers, an index and a check, so
// a short input can grow; the extra 1024 bytes leave room for that, and the encoder reports an
// error if the room runs out.
QByteArray xzPacked(const QByteArray& plain) {
    QByteArray out(plain.size() + 1024, '\0');
    size_t written = 0;
    EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                                      reinterpret_cast<const uint8_t*>(plain.data()),
                                      size_t(plain.size()), reinterpret_cast<uint8_t*>(out.data()),
                                      &written, size_t(out.size())),
              LZMA_OK);
    out.resize(qsizetype(written));
    return out;
}

// Wraps the body into a whole document. The DOCTYPE names an external DTD that the tests do not
// supply, so a reader that insisted on loading it would fail on these guides.
QByteArray guide(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv generator-info-name=\"test\">\n" +
           body + "\n</tv>\n";
}

// The id and the name go into the XML unescaped, so the caller writes entities itself: the id a&b
// is passed as "a&amp;b".
QByteArray channel(const char* id, const char* name) {
    return QByteArray("<channel id=\"") + id + "\"><display-name lang=\"en\">" + name +
           "</display-name><icon src=\"http://img.example/" + id + ".png\"/></channel>\n";
}

// A null stop leaves the attribute out altogether, which is different from an empty or unreadable
// stop. The other texts are inserted as they are, without escaping.
QByteArray programme(const char* channelId, const char* start, const char* stop,
                     const char* title) {
    QByteArray p = QByteArray("<programme start=\"") + start + "\"";
    if (stop)
        p += QByteArray(" stop=\"") + stop + "\"";
    return p + " channel=\"" + channelId + "\"><title lang=\"en\">" + title +
           "</title></programme>\n";
}

// What a build leaves behind for the checks. The guide may be null, with the reason in error;
// reads holds the results of reading the input files, the first file's at index 0; sources repeats
// the addresses given to the build, so that their digest can be computed again.
struct Built {
    std::shared_ptr<const StoredGuide> guide;
    QList<XmltvReadResult> reads;
    QString error;
    QStringList sources;
};

// Every file goes the way a download goes: into a file, then unpacked, read and stored.
Built build(const QList<QByteArray>& files, const QList<GuideKey>& keys,
            qint64 maxUnpacked = kGuideMaxUnpackedBytes) {
    // One directory and one counter serve every call in the process. The counter moves on for
    // inputs and outputs alike, so a first call with two files makes in-1, in-2 and out-3, and no
    // later build writes over the file of a guide a test still holds.
    static QTemporaryDir dir;
    static int serial = 0;
    GuideBuildInput input;
    for (const GuideKey& key : keys)
        input.wanted.add(key);
    for (const QByteArray& bytes : files) {
        const QString name = dir.filePath(QStringLiteral("in-%1").arg(++serial));
        QFile file(name);
        // The file is closed when the loop body ends, which flushes the bytes before
        // buildStoredGuide() opens it by name.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        input.files.append(name);
        input.sources.append(QStringLiteral("http://guide.example/%1.xml").arg(serial));
    }
    input.path = dir.filePath(QStringLiteral("out-%1.guide").arg(++serial));
    // A fixed value, so that the merging test can read exactly the same number back from the
    // stored guide.
    input.fetchedAt = 1000;
    input.maxUnpackedBytes = maxUnpacked;
    GuideBuildResult result = buildStoredGuide(input);
    return {result.guide, result.reads, result.error, input.sources};
}

// Keeps a failed build apart from an unmatched channel: no guide gives the one text "<no guide>",
// while a key that finds nothing gives an empty list. A channel that is found but has no
// programmes gives an empty list too.
QStringList titlesOf(const Built& built, const GuideKey& key) {
    QStringList out;
    if (!built.guide)
        return {QStringLiteral("<no guide>")};
    const int channel = built.guide->find(key);
    if (channel < 0)
        return out;
    for (const GuideProgramme& p : built.guide->programmes(channel))
        out.append(p.title);
    return out;
}

// A key without display names, so it can match by id only.
GuideKey byId(const char* id) {
    return GuideKey{QString::fromUtf8(id), {}};
}
// A key that carries one display name as well. The id may be empty, which leaves the name as the
// only way to match.
GuideKey byName(const char* id, const char* name) {
    return GuideKey{QString::fromUtf8(id), {QString::fromUtf8(name)}};
}

} // namespace

// A stamp may stop at the year, month, day, hour, minute or second, and the parts left out take
// their lowest value. The zone offset is subtracted to reach UTC: 06:00 +0200 is 04:00, 06:00
// -0130 is 07:30, and 17:33 BST, one hour ahead, is 16:33. Whatever does not fit gives no value
// rather than a guess.
TEST(XmltvTime, FormsOfTheFormat) {
    struct Case {
        const char* text;
        std::optional<qint64> seconds;
    };
    const Case cases[] = {
        {"20240501060000 +0200", utc(2024, 5, 1, 4)},
        {"20240501060000 -0130", utc(2024, 5, 1, 7, 30)},
        {"20240501060000+0200", utc(2024, 5, 1, 4)}, // no blank before the zone
        {"20240501060000", utc(2024, 5, 1, 6)},      // no zone is UTC
        {"20240501060015 UTC", utc(2024, 5, 1, 6, 0, 15)},
        {"200007281733 BST", utc(2000, 7, 28, 16, 33)}, // the DTD's own example
        {"2024050106", utc(2024, 5, 1, 6)},
        {"20240501", utc(2024, 5, 1)},
        {"202405", utc(2024, 5, 1)},
        {"2024", utc(2024, 1, 1)},
        {"  20240501060000 +0000  ", utc(2024, 5, 1, 6)},
        {"2024050", std::nullopt},              // an odd digit
        {"20241301000000", std::nullopt},       // month 13
        {"20240230000000", std::nullopt},       // 30 February
        {"20240501250000", std::nullopt},       // hour 25
        {"20240501060000 +2500", std::nullopt}, // no such zone
        {"20240501060000 +02", std::nullopt},   // a short zone
        {"20240501060000 Mars", std::nullopt},  // an unknown zone name
        {"", std::nullopt},
        {"tomorrow", std::nullopt},
        {"2024050106000000", std::nullopt}, // past the seconds
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmltvTime(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

// Matching goes from the strictest rule to the loosest: the exact id, the id in another case, then
// a display name. Names are compared without regard to case or to the number of blanks, so "BBC
// ONE" finds "BBC One".
TEST(XmltvGuide, MatchesPlaylistChannelsByIdThenCaseThenDisplayName) {
    const QByteArray body =
        channel("bbc1.uk", "BBC One") + channel("CNN.us", "CNN International") +
        channel("arte.fr", "Arte") +
        programme("bbc1.uk", "20240501060000", "20240501070000", "Breakfast") +
        programme("CNN.us", "20240501060000", "20240501070000", "Newsroom") +
        programme("arte.fr", "20240501060000", "20240501070000", "Arte Journal") +
        // A channel declared after programmes came, found by its display name.
        channel("late.tv", "Late Show") +
        programme("late.tv", "20240501230000", "20240502000000", "Late");
    // These are the channels the build is told to keep. arte.fr is missing on purpose, and two
    // channels are asked for twice, by id and by name, to show that both keys lead to one stored
    // channel.
    const QList<GuideKey> keys = {byId("bbc1.uk"),
                                  byId("cnn.US"),
                                  byName("", "CNN International"),
                                  byName("nothing.here", "BBC  ONE"),
                                  byName("zz", "Nobody"),
                                  byName("late", "late show")};
    const Built built = build({guide(body)}, keys);
    // Has to stop the test here, because the guide pointer is dereferenced further down.
    ASSERT_TRUE(built.guide) << built.error.toStdString();

    struct Case {
        GuideKey key;
        QStringList titles;
    };
    // The lookups are not always spelled like the keys of the build: "cnn international" and "Late
    // Show" differ in case from the names wanted, so find() has to ignore case by itself.
    const Case cases[] = {
        {byId("bbc1.uk"), {"Breakfast"}},                    // the id exactly
        {byId("cnn.US"), {"Newsroom"}},                      // the id in another case
        {byName("", "cnn international"), {"Newsroom"}},     // no id: a display name
        {byName("nothing.here", "BBC  ONE"), {"Breakfast"}}, // an id the guide lacks: the name
        {byName("zz", "Nobody"), {}},                        // nothing matches
        {byId("arte.fr"), {}},                               // the playlist lacks it: not kept
        {byName("late", "Late Show"), {"Late"}},             // declared late
    };
    for (const Case& c : cases)
        EXPECT_EQ(titlesOf(built, c.key), c.titles)
            << c.key.id.toStdString() << " " << c.key.names.join('|').toStdString();
    // Only what the playlist has is kept.
    EXPECT_EQ(built.guide->channelCount(), 3);
    // Breakfast, Newsroom and Late. The BBC and CNN programmes are stored once each although two
    // keys lead to each of them.
    EXPECT_EQ(built.guide->programmeCount(), 3);
    // The seen counters cover the whole file, including arte.fr, which is read but not kept: four
    // channels seen against three stored.
    EXPECT_EQ(built.reads.value(0).channelsSeen, 4);
    EXPECT_EQ(built.reads.value(0).programmesSeen, 4);
}

// Two ids that differ only in case are two channels. The looser match must not take "news" to the
// earlier "News" when an exact one follows later in the file.
TEST(XmltvGuide, ExactIdWinsOverAnotherChannelInAnotherCase) {
    const QByteArray body = channel("News", "First") + channel("news", "Second") +
                            programme("News", "20240501060000", "20240501070000", "Upper") +
                            programme("news", "20240501060000", "20240501070000", "Lower");
    const Built built = build({guide(body)}, {byId("news"), byId("NEWS")});
    EXPECT_EQ(titlesOf(built, byId("news")), QStringList{"Lower"});
    // "NEWS" equals neither id exactly, so both fit equally well and the order in the file
    // decides.
    EXPECT_EQ(titlesOf(built, byId("NEWS")), QStringList{"Upper"}); // the first in another case
}

// The packing must make no difference to the result. A day of 24 programmes gives enough content
// for a lost or doubled stretch to show up in the list of titles.
TEST(XmltvGuide, PlainGzipAndXzReadTheSame) {
    QByteArray body = channel("a", "A");
    for (int h = 0; h < 24; ++h) {
        const QByteArray start =
            QByteArray("20240501") + QByteArray::number(h).rightJustified(2, '0');
        // Hour 5 starts as "2024050105", and with "30" appended it stops at 05:30. The start gets
        // its "00" minutes only in the call below, so both stamps have twelve digits and no
        // seconds.
        const QByteArray stop = start + "30";
        body += programme("a", (start + "00 +0000").constData(), (stop + " +0000").constData(),
                          ("Hour " + QByteArray::number(h)).constData());
    }
    const QByteArray plain = guide(body);
    QStringList expected;
    for (int h = 0; h < 24; ++h)
        expected.append(QStringLiteral("Hour %1").arg(h));
    struct Case {
        const char* name;
        QByteArray bytes;
        GuidePacking packing;
    };
    // The two members are split at byte 100, inside the opening tv tag. An unpacker that stopped
    // at the end of the first member would therefore deliver no channel and no programme.
    const Case cases[] = {{"plain", plain, GuidePacking::plain},
                          {"gzip", gzipped(plain), GuidePacking::gzip},
                          {"xz", xzPacked(plain), GuidePacking::xz},
                          // Two gzip members one after the other are one file to gunzip.
                          {"gzip members", gzipped(plain.first(100)) + gzipped(plain.sliced(100)),
                           GuidePacking::gzip}};
    for (const Case& c : cases) {
        // The packing is told from the first six bytes alone: the xz signature is that long, the
        // gzip one needs only two.
        EXPECT_EQ(guidePackingOf(c.bytes.first(6)), c.packing) << c.name;
        const Built built = build({c.bytes}, {byId("a")});
        EXPECT_EQ(titlesOf(built, byId("a")), expected) << c.name;
        EXPECT_TRUE(built.reads.value(0).error.isEmpty())
            << c.name << built.reads.value(0).error.toStdString();
    }
}

// Cutting a packed file must end in a reason, not in a failed build. The numbers used as starts
// have eight digits, the length of a date, but the first, 28575360, would be month 53, so each
// programme is malformed and only the handling of the file is examined.
TEST(XmltvGuide, APackedFileCutShortKeepsWhatCameBefore) {
    QByteArray body = channel("a", "A");
    for (int i = 0; i < 400; ++i)
        body += programme("a", QByteArray::number(utc(2024, 5, 1) / 60 + i).constData(), nullptr,
                          "x"); // not times: every one malformed, the file is what matters
    const QByteArray plain = guide(body);
    for (const QByteArray& packed : {gzipped(plain), xzPacked(plain)}) {
        // Half of the packed bytes leaves the header whole and the stream without its end, so
        // unpacking begins normally and then runs out of input.
        const Built built = build({packed.first(packed.size() / 2)}, {byId("a")});
        ASSERT_TRUE(built.guide);
        EXPECT_TRUE(built.reads.value(0).error.contains(QStringLiteral("ends early")))
            << built.reads.value(0).error.toStdString();
    }
}

// A title closed by a desc end tag makes the XML ill-formed. Reading stops there for good: the
// programme being read is dropped, and the sound one after it is not reached, since an XML reader
// cannot pick up again after such an error.
TEST(XmltvGuide, BrokenHalfWayKeepsTheProgrammesBeforeTheFault) {
    const QByteArray broken =
        "<?xml version=\"1.0\"?><tv>" + channel("a", "A") +
        programme("a", "20240501060000", "20240501070000", "One") +
        programme("a", "20240501070000", "20240501080000", "Two") +
        "<programme start=\"20240501080000\" stop=\"20240501090000\" channel=\"a\"><title>Cut"
        "</desc></programme>" +
        programme("a", "20240501090000", "20240501100000", "After the fault");
    const Built built = build({broken}, {byId("a")});
    ASSERT_TRUE(built.guide) << built.error.toStdString();
    EXPECT_EQ(titlesOf(built, byId("a")), (QStringList{"One", "Two"}));
    // The guide alone looks complete, so this text is the only sign that the file was not read to
    // its end.
    EXPECT_FALSE(built.reads.value(0).error.isEmpty());
}

// A fault in the values of one programme costs only that programme, unlike broken XML, which ends
// the reading.
TEST(XmltvGuide, MalformedProgrammesAreSkippedAndCounted) {
    const QByteArray body =
        channel("a", "A") + programme("a", "20240501060000", "20240501070000", "Good") +
        programme("a", "yesterday", "20240501080000", "Bad start") +
        programme("a", "20240501080000", "soon", "Bad stop") +
        "<programme start=\"20240501090000\" stop=\"20240501100000\"><title>No channel</title>"
        "</programme>" +
        programme("a", "20240501100000", "20240501110000", "Also good") +
        programme("elsewhere", "20240501100000", "20240501110000", "Unknown channel");
    const Built built = build({guide(body)}, {byId("a")});
    EXPECT_EQ(titlesOf(built, byId("a")), (QStringList{"Good", "Also good"}));
    // The bad start, the bad stop and the missing channel. An unreadable stop is not treated as an
    // absent one, and the programme of an undeclared, unwanted channel is not counted as
    // malformed.
    EXPECT_EQ(built.reads.value(0).malformed, 3);
    EXPECT_EQ(built.reads.value(0).programmesKept, 2);
    // Skipped programmes are no error of the file; they show up in the counter alone.
    EXPECT_TRUE(built.reads.value(0).error.isEmpty()) << built.reads.value(0).error.toStdString();
}

// Checks which text is taken when an element is repeated, how a missing stop is filled in, and
// that programmes come back by start time whatever their order in the file.
TEST(XmltvGuide, TextsStopsAndOrder) {
    const QByteArray body =
        channel("a", "A") +
        // Out of order in the file, and the first one has no stop.
        "<programme start=\"20240501080000\" stop=\"20240501090000\" channel=\"a\">"
        "<title lang=\"de\">Zweite</title><title lang=\"en\">Second</title></programme>\n"
        "<programme start=\"20240501060000\" channel=\"a\">"
        "<title lang=\"en\">Tom &amp; Jerry &#233;t&#xE9; &lt;3</title>"
        "<sub-title>Part &quot;1&quot;</sub-title>"
        "<desc lang=\"en\">Line one.</desc><desc lang=\"de\">Zeile eins.</desc>"
        "<credits><actor>Someone</actor></credits><category>Kids</category>"
        "<icon src=\"http://img.example/first.png\" width=\"100\"/>"
        "<icon src=\"http://img.example/second.png\"/>"
        "<rating system=\"VCHIP\"><value>TV-G</value></rating></programme>\n"
        // The last one has no stop and nothing after it: it cannot be placed.
        "<programme start=\"20240501100000\" channel=\"a\"><title>Open end</title></programme>";
    const Built built = build({guide(body)}, {byId("a")});
    ASSERT_TRUE(built.guide);
    const QList<GuideProgramme> programmes = built.guide->programmes(built.guide->find(byId("a")));
    // Two of the three remain. The 10:00 programme has neither a stop nor a successor to borrow
    // one from, so it is left out.
    ASSERT_EQ(programmes.size(), 2);
    const GuideProgramme& first = programmes[0];
    // One text covers named, decimal and hexadecimal references: &#233; and &#xE9; are both é.
    EXPECT_EQ(first.title, QString::fromUtf8("Tom & Jerry été <3"));
    EXPECT_EQ(first.subTitle, QStringLiteral("Part \"1\""));
    // The first desc wins. The language is not weighed, as the German title "Zweite" shows below,
    // taken because it stands before the English one.
    EXPECT_EQ(first.description, QStringLiteral("Line one."));
    EXPECT_EQ(first.icon, QStringLiteral("http://img.example/first.png"));
    EXPECT_EQ(first.start, utc(2024, 5, 1, 6));
    // The file gives no stop. Ordering by start puts the 08:00 programme next, so this one runs
    // from 06:00 to 08:00; the filling in can only happen once the order is known.
    EXPECT_EQ(first.stop, utc(2024, 5, 1, 8)); // the next programme's start
    EXPECT_EQ(programmes[1].title, QStringLiteral("Zweite"));
    EXPECT_EQ(programmes[1].stop, utc(2024, 5, 1, 9));
}

// Guides are combined channel by channel, not programme by programme. The first guide that has
// programmes for a channel supplies that channel, so "A second" is dropped. The first guide also
// declares b, but without programmes, so b is taken from the second.
TEST(XmltvGuide, SeveralGuidesMergedFirstWithProgrammesWins) {
    const QByteArray first = guide(channel("a", "A") + channel("b", "B") +
                                   programme("a", "20240501060000", "20240501070000", "A first"));
    const QByteArray second = guide(channel("a", "A") + channel("b", "B") +
                                    programme("a", "20240501060000", "20240501070000", "A second") +
                                    programme("b", "20240501060000", "20240501070000", "B second"));
    const Built built = build({first, second}, {byId("a"), byId("b")});
    EXPECT_EQ(titlesOf(built, byId("a")), QStringList{"A first"});
    EXPECT_EQ(titlesOf(built, byId("b")), QStringList{"B second"});
    ASSERT_TRUE(built.guide);
    ASSERT_EQ(built.sources.size(), 2);
    // The stored digest can be computed again from the list of addresses, so a stored guide can be
    // compared with the addresses now in use. The next check shows that leaving one address out
    // changes it.
    EXPECT_EQ(built.guide->sourcesDigest(), StoredGuide::digestOf(built.sources));
    EXPECT_NE(built.guide->sourcesDigest(), StoredGuide::digestOf(built.sources.first(1)));
    EXPECT_EQ(built.guide->fetchedAt(), 1000);
}

// The bound applies to the unpacked bytes. 200 programmes of 129 bytes each come to 25800, far
// beyond the 4096 allowed here, although their repetition packs very small.
TEST(XmltvGuide, AGuideLargerThanTheBoundStopsWithAReason) {
    QByteArray body = channel("a", "A");
    for (int i = 0; i < 200; ++i)
        body += programme("a", "20240501060000", "20240501070000", "Padding padding padding");
    const Built built = build({gzipped(guide(body))}, {byId("a")}, 4096);
    ASSERT_TRUE(built.guide);
    EXPECT_TRUE(built.reads.value(0).error.contains(QStringLiteral("larger than")))
        << built.reads.value(0).error.toStdString();
    // Reading stopped part of the way through, so not every programme can have been stored; the
    // exact number is left open.
    EXPECT_LT(built.guide->programmeCount(), 200);
}

// A file that is not a whole, well-formed stored guide must be refused when it is opened, before
// anything reads programmes from it.
TEST(StoredGuide, ADamagedOrForeignFileIsNoGuide) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.guide"));
    struct Case {
        const char* name;
        // Takes the bytes by value, so each case damages its own copy and the next one starts from
        // the undamaged original again.
        std::function<QByteArray(QByteArray)> damage;
    };
    const Case cases[] = {
        {"empty", [](QByteArray) { return QByteArray(); }},
        {"cut in the table", [](QByteArray b) { return b.first(b.size() - 3); }},
        {"foreign", [](QByteArray b) { return b.replace(0, 8, "NOTGUIDE"); }},
        {"record count too large",
         [](QByteArray b) {
             // 2 to the power of 40, written in the machine's own byte order over eight bytes at
             // offset 48. The length of the file stays the same, so a check of the size against a
             // fixed minimum would not notice; the number itself has to be held against what the
             // file contains.
             const quint64 huge = quint64(1) << 40;
             b.replace(48, 8, QByteArray(reinterpret_cast<const char*>(&huge), 8));
             return b;
         }},
    };
    // The stored guide file as written, read back through a copy each case damages.
    QString error;
    const QString original = dir.filePath(QStringLiteral("original.guide"));
    {
        // Calls buildStoredGuide() directly, because build() picks its own output name and the
        // finished file is needed here under a known path.
        GuideBuildInput input;
        input.wanted.add(byId("a"));
        const QString in = dir.filePath(QStringLiteral("in.xml"));
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            guide(channel("a", "A") + programme("a", "20240501060000", "20240501070000", "One")));
        // The build opens the file by name, so the buffered bytes must be on disk first.
        f.close();
        input.files = {in};
        input.path = original;
        ASSERT_TRUE(buildStoredGuide(input).guide);
    }
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const Case& c : cases) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.damage(bytes));
        // Without the close, the damaged bytes could still sit in the buffer when open() reads the
        // same path, and the case would test an empty or partial file.
        out.close();
        EXPECT_EQ(StoredGuide::open(path, &error), nullptr) << c.name;
    }
    // A missing file gives null just like a damaged one, and the error argument may be left out.
    EXPECT_EQ(StoredGuide::open(dir.filePath(QStringLiteral("missing.guide"))), nullptr);
}

// The programmes of other channels are left out from the raw bytes before the XML reader parses
// them; whatever the bytes look like and wherever a read cuts them, the guide read is the same.
TEST(XmltvGuide, LeavingOutOtherChannelsFromTheBytesKeepsExactlyTheirs) {
    // The channel order matters less than the traps: end tags inside CDATA, a '>' inside an
    // attribute value, an end tag with a blank, an element with no content, and an element whose
    // name merely begins with "programme".
    const QByteArray text =
        guide(channel("a", "A") + channel("x", "X") + channel("a&amp;b", "AB") +
              // A comment and a CDATA section with tag-like text in them.
              "<!-- <programme channel=\"a\"><title>In a comment</title></programme> -->\n"
              "<programme start=\"20240501060000\" stop=\"20240501070000\" channel=\"x\">"
              "<title>X one</title><desc><![CDATA[ends early </programme> not really]]></desc>"
              "<credits><actor>Someone</actor></credits></programme>\n"
              "<programme start=\"20240501060000\" stop=\"20240501070000\" channel=\"a\">"
              "<title>A one</title><desc><![CDATA[<b>bold</b> </programme>]]></desc></programme>\n"
              "<programme channel=\"x\" start=\"20240501070000\" stop=\"20240501080000\"/>\n"
              // Single quotes, and attributes over several lines with '>' inside a value.
              "<programme\n start='20240501070000'\n stop='20240501080000' note='a>b'\n"
              " channel='a'><title>A two</title></programme>\n"
              "<programme start=\"20240501080000\" stop=\"20240501090000\" channel=\"x\" >"
              "<title>X three</title></programme >\n"
              // An entity in the channel: only the XML reader can read it.
              "<programme start=\"20240501060000\" stop=\"20240501070000\" channel=\"a&amp;b\">"
              "<title>AB one</title></programme>\n"
              "<programmes-are-not-this/>\n"
              "<programme start=\"20240501080000\" stop=\"20240501090000\" channel=\"a\">"
              "<title>A three</title></programme>");
    const QList<GuideKey> keys = {byId("a"), byId("a&b")};
    // A read of one byte puts a cut between any two neighbouring bytes. 3, 7 and 64 move the cuts
    // to other places in tags and entities, and 1 << 20 takes the whole text at once, as the case
    // without cuts.
    for (const qint64 chunk : {qint64(1), qint64(3), qint64(7), qint64(64), qint64(1) << 20}) {
        QTemporaryDir dir;
        // The writer is used directly because build() offers no way to set the size of a read.
        StoredGuideWriter writer(dir.filePath(QStringLiteral("g.guide")));
        GuideWanted wanted;
        for (const GuideKey& key : keys)
            wanted.add(key);
        // QBuffer works on a byte array it may change, and the text is const, so each round gets
        // its own copy.
        QByteArray bytes = text;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const XmltvReadResult read = readXmltv(buffer, wanted, writer, chunk);
        EXPECT_TRUE(read.error.isEmpty()) << chunk << " " << read.error.toStdString();
        // Three programmes of a, three of x and one of a&b. Those left out from the raw bytes are
        // still counted, while the one inside the comment and the similarly named element are not.
        EXPECT_EQ(read.programmesSeen, 7) << chunk;
        EXPECT_EQ(read.programmesKept, 4) << chunk;
        QString error;
        // The file is complete only after this call, so it has to come before StoredGuide::open().
        ASSERT_TRUE(writer.finish(0, {}, &error)) << error.toStdString();
        const auto stored = StoredGuide::open(dir.filePath(QStringLiteral("g.guide")));
        ASSERT_TRUE(stored);
        Built built{stored, {read}, {}, {}};
        EXPECT_EQ(titlesOf(built, byId("a")), (QStringList{"A one", "A two", "A three"})) << chunk;
        // The key holds the plain "a&b" while the file says "a&amp;b". The match works only if
        // this programme is passed on to the XML reader instead of being judged by its raw bytes.
        EXPECT_EQ(titlesOf(built, byId("a&b")), QStringList{"AB one"}) << chunk;
        EXPECT_EQ(titlesOf(built, byId("x")), QStringList{}) << chunk;
    }
}

// Inside a kept programme the children the reader skips, the blanks between children and the
// plain attributes of its texts are left out from the bytes too: the programme read is the same,
// wherever a read cuts the text, and a fault in what the reader reads still stops the reading
// where it stood.
TEST(XmltvGuide, ChildrenTheReaderSkipsLeftOutFromTheBytesReadTheSame) {
    // Mixes children that are read with others that are skipped, and repeats or nests the names
    // that are read, so leaving out too much or too little changes one of the texts checked below.
    const QByteArray rich =
        "<programme start=\"20240501060000\" stop=\"20240501070000\" channel=\"a\">\n"
        "  <category lang=\"en\">News</category>\n"
        "  <title lang=\"en\" >  Spaced   &amp; kept  </title>\n"
        "  <!-- <title>In a comment</title> -->\n"
        "  <credits>\n    <director>D</director>\n    <actor role=\"x &gt; y\">A</actor>\n"
        "  </credits>\n"
        "  <sub-title xml:lang='en'>Part <b>one</b></sub-title><sub-title lang=\"de\"/>\n"
        "  <rating system=\"x\"><value>PG</value><icon src=\"http://img.example/pg.png\"/>"
        "</rating>\n"
        "  <desc><![CDATA[<i>Tags</i> in CDATA </credits>]]> and text</desc>\n"
        "  <episode-num system=\"xmltv_ns\">1.2.</episode-num><new/>\n"
        "  <icon src=\"http://img.example/p.png\" width=\"100\"/>\n"
        "  <title>Second title</title>\n"
        "</programme>\n";
    // Faults the reader finds: end tags that do not pair, an attribute of a text given twice.
    const QByteArray faults[] = {"<title>Broken</title><credits><actor>X</credits></actor>",
                                 "<title lang=\"en\" lang=\"de\">Broken</title>"};
    // Each fault sits in something that is otherwise left out: the first in a skipped credits
    // element, the second in a lang attribute that is not used. Dropping them from the bytes
    // unseen would turn a broken file into an apparently good one.
    for (const QByteArray& fault : faults) {
        const QByteArray text = guide(
            channel("a", "A") + rich + programme("a", "20240501070000", "20240501080000", "Plain") +
            "<programme start=\"20240501080000\" stop=\"20240501090000\" channel=\"a\">" + fault +
            "</programme>\n" +
            programme("a", "20240501090000", "20240501100000", "After the fault"));
        for (const qint64 chunk : {qint64(1), qint64(3), qint64(7), qint64(64), qint64(1) << 20}) {
            QTemporaryDir dir;
            StoredGuideWriter writer(dir.filePath(QStringLiteral("g.guide")));
            GuideWanted wanted;
            wanted.add(byId("a"));
            QByteArray bytes = text;
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
            const XmltvReadResult read = readXmltv(buffer, wanted, writer, chunk);
            EXPECT_FALSE(read.error.isEmpty()) << fault.constData() << " " << chunk;
            // The rich programme and "Plain". The faulty one is not kept even though its title may
            // already have been read, and the one after it is not reached.
            EXPECT_EQ(read.programmesKept, 2) << fault.constData() << " " << chunk;
            QString error;
            ASSERT_TRUE(writer.finish(0, {}, &error)) << error.toStdString();
            const auto stored = StoredGuide::open(dir.filePath(QStringLiteral("g.guide")));
            ASSERT_TRUE(stored);
            const QList<GuideProgramme> programmes = stored->programmes(stored->find(byId("a")));
            // Stops before the indexing below, which needs both programmes to be there.
            ASSERT_EQ(programmes.size(), 2) << chunk;
            const GuideProgramme& first = programmes[0];
            // Blanks at both ends are trimmed, but the three in the middle stay, so leaving out
            // the blanks between children must not reach into a text.
            EXPECT_EQ(first.title, "Spaced   & kept") << chunk;
            // The text of the nested b element belongs to the subtitle, and the empty German one
            // after it does not replace it.
            EXPECT_EQ(first.subTitle, "Part one") << chunk;
            // CDATA and the ordinary text after it are joined into one. The credits end tag inside
            // the CDATA is just characters and closes nothing.
            EXPECT_EQ(first.description, "<i>Tags</i> in CDATA </credits> and text") << chunk;
            // The rating has an icon of its own that comes earlier in the file; only an icon
            // directly under the programme counts.
            EXPECT_EQ(first.icon, "http://img.example/p.png") << chunk;
            EXPECT_EQ(programmes[1].title, "Plain") << chunk;
        }
    }
}
