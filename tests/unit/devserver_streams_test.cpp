// Media delivery of the stand-in server over real HTTP, checked against the files that
// scripts/make-media generated and with ffprobe.
#include "support/devserver_process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lumora::test::DevServerProcess;
using lumora::test::httpGet;
using lumora::test::HttpReply;
using lumora::test::httpRequest;

namespace {

// A file that can't be opened comes back as an empty array, the same as an empty file, so a test
// that compares against it has to rule out the empty case or check the server's status as well.
QByteArray mediaFile(const QString& relative) {
    QFile f(QDir(DevServerProcess::mediaDir()).filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ffprobe's view of a URL: one object per stream.
QJsonArray probe(const QUrl& url) {
    // Gives an empty array whenever there is nothing usable: ffprobe did not start, ran past 30
    // seconds, or printed something that isn't JSON. Callers therefore test for emptiness before
    // they look at a stream.
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-show_entries",
                   "stream=codec_type,codec_name:stream_tags=language:stream_disposition=default",
                   "-of", "json", url.toString()});
    if (!ffprobe.waitForFinished(30000)) {
        // The killed process is waited for, so that it has ended before the QProcess object is
        // destroyed.
        ffprobe.kill();
        ffprobe.waitForFinished();
        return {};
    }
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput())
        .object()
        .value("streams")
        .toArray();
}

// Keeps the order of the streams. A stream of the wanted type without a language tag adds an empty
// string, so it still shows up as an extra entry in a comparison.
QStringList languagesOf(const QJsonArray& streams, const QString& type) {
    QStringList out;
    for (const QJsonValue& v : streams) {
        if (v.toObject().value("codec_type").toString() == type) {
            out << v.toObject().value("tags").toObject().value("language").toString();
        }
    }
    return out;
}

// Steps through the data in 188-byte transport packets and looks for the sync byte 0x47 at the
// start of each. A shorter tail is not looked at and empty data passes, so the callers check the
// size too.
bool everyPacketSynced(const QByteArray& data) {
    for (qsizetype i = 0; i + 188 <= data.size(); i += 188) {
        if (data.at(i) != 0x47) {
            return false;
        }
    }
    return true;
}

// The PTS of the first video frame of an MPEG-TS piece, in 90 kHz ticks; -1 without one.
qint64 firstVideoPts(const QByteArray& ts) {
    // The bytes are read as unsigned because plain char may be signed, and a byte of 0x80 or more
    // would then turn negative before the shifts below.
    const auto* d = reinterpret_cast<const unsigned char*>(ts.constData());
    for (qsizetype i = 0; i + 188 <= ts.size(); i += 188) {
        const unsigned char* p = d + i;
        // Only a packet that starts a payload unit (0x40 in byte 1) and carries a payload (0x10 in
        // byte 3) can hold the beginning of a PES header.
        if (p[0] != 0x47 || !(p[1] & 0x40) || !(p[3] & 0x10))
            continue;
        // The packet header is 4 bytes long. With an adaptation field, byte 4 gives that field's
        // length and the payload follows it: a length of 7 puts the payload at offset 12.
        const int at = (p[3] & 0x20) ? 5 + p[4] : 4;
        // Nine bytes of PES header and five of PTS are read from here. The length byte can be as
        // high as 255, so without this check the reads could leave the packet and, in the last
        // one, the buffer.
        if (at + 14 > 188)
            continue;
        const unsigned char* pes = p + at;
        // Asks for the start code 00 00 01, a video stream id (E0 to EF) and the flag that says a
        // PTS is present.
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[3] & 0xF0) != 0xE0 ||
            !(pes[7] & 0x80))
            continue;
        const unsigned char* t = pes + 9;
        // The 33 bits are spread as 3, 8, 7, 8 and 7 over five bytes, with marker bits between
        // them. For example 21 00 0B 7E 41 gives 5 << 15 plus 126 << 7 plus 32, which is 180000
        // ticks or two seconds. Each part is widened to 64 bits first, since the top one is
        // shifted by 30.
        return qint64(t[0] >> 1 & 7) << 30 | qint64(t[1]) << 22 | qint64(t[2] >> 1) << 15 |
               qint64(t[3]) << 7 | qint64(t[4] >> 1);
    }
    return -1;
}

// Tests built on this fixture need the generated media and ffprobe. A failed ASSERT in SetUp makes
// gtest skip the test body, so a missing tool or file gives one clear message instead of a row of
// mismatches.
class StreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DevServerProcess::mediaReady()) << "demo media missing: run scripts/make-media "
                                                    << DevServerProcess::mediaDir().toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable("ffprobe").isEmpty())
            << "ffprobe missing (scripts/setup)";
    }
};

} // namespace

TEST_F(StreamsTest, LiveTsLoopsForAsLongAsTheClientReads) {
    DevServerProcess server;
    // A long burst hands out the loop at once, so the wrap shows up quickly.
    ASSERT_TRUE(server.start({"--live-burst-seconds", "120"})) << server.error().toStdString();
    const QByteArray file = mediaFile("live/channel1.ts");
    ASSERT_FALSE(file.isEmpty());
    // The loop must be made of whole packets, or the second pass would start off the 188-byte grid
    // and the sync check would fail.
    ASSERT_EQ(file.size() % 188, 0);

    // Two full passes and 1000 packets more, so that the body crosses the loop's end twice. The
    // file itself must hold at least 1000 packets for the last comparison to work.
    const qint64 want = file.size() * 2 + 188 * 1000;
    const HttpReply live = httpGet(server.url("/live/demo/demo/101.ts"), 60000, want);
    EXPECT_EQ(live.status, 200);
    EXPECT_EQ(live.header("Content-Type"), "video/mp2t");
    // This check is fatal because the slices compared below lie at fixed offsets, which a shorter
    // body doesn't reach.
    ASSERT_GE(live.body.size(), want) << live.error.toStdString();
    EXPECT_TRUE(everyPacketSynced(live.body));
    EXPECT_EQ(live.body.left(file.size()), file);
    EXPECT_EQ(live.body.mid(file.size(), file.size()), file) << "second pass of the loop";
    EXPECT_EQ(live.body.mid(2 * file.size(), 188 * 1000), file.left(188 * 1000));

    const QJsonArray streams = probe(server.url("/live/demo/demo/106.ts"));
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(streams.at(0).toObject().value("codec_name").toString(), "h264");
}

TEST_F(StreamsTest, LiveTsFlowsAtItsOwnBitrateAfterTheBurst) {
    DevServerProcess server;
    ASSERT_TRUE(server.start({"--live-burst-seconds", "1"})) << server.error().toStdString();
    // Only the size is needed, as the yardstick for how much of the loop arrived.
    const qint64 loop = mediaFile("live/channel2.ts").size();
    // In two seconds a paced client gets about three seconds of a thirty-second loop.
    const HttpReply live = httpGet(server.url("/live/demo/demo/106.ts"), 2000, loop);
    // The request is expected to end on its two-second limit, in the middle of the stream. The
    // reply still carries the status and the bytes received so far.
    EXPECT_EQ(live.status, 200);
    EXPECT_GT(live.body.size(), 0);
    // Three of thirty seconds is about a tenth of the file. A limit of one half leaves room for an
    // uneven bitrate and still catches a server that sends without pacing.
    EXPECT_LT(live.body.size(), loop / 2);
}

TEST_F(StreamsTest, HlsPlaylistListsTheLoopsSegments) {
    DevServerProcess server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const HttpReply playlist = httpGet(server.url("/live/demo/demo/104.m3u8"));
    ASSERT_EQ(playlist.status, 200);
    EXPECT_TRUE(playlist.header("Content-Type").contains("mpegurl"));
    const QString text = QString::fromUtf8(playlist.body);
    EXPECT_TRUE(text.startsWith("#EXTM3U\n"));
    EXPECT_TRUE(text.contains("#EXT-X-TARGETDURATION:2\n"));
    // The sequence number in the playlist is the number of its first segment, and the segment
    // addresses below must count up from it without a gap.
    const auto sequence = QRegularExpression("#EXT-X-MEDIA-SEQUENCE:(\\d+)").match(text);
    ASSERT_TRUE(sequence.hasMatch());
    const qint64 first = sequence.captured(1).toLongLong();

    // The multiline option lets ^ and $ match at each line of the playlist rather than only at the
    // ends of the whole text.
    const QRegularExpression segment("^/hls/demo/demo/104/(\\d+)\\.ts$",
                                     QRegularExpression::MultilineOption);
    auto it = segment.globalMatch(text);
    qint64 expected = first;
    int count = 0;
    while (it.hasNext()) {
        const qint64 seq = it.next().captured(1).toLongLong();
        EXPECT_EQ(seq, expected++);
        ++count;
        const HttpReply piece =
            httpGet(server.url(QStringLiteral("/hls/demo/demo/104/%1.ts").arg(seq)));
        EXPECT_EQ(piece.status, 200);
        // Channel 104 plays the first loop; a 30 s loop has fifteen 2 s segments, its time
        // moved on by 30 s for each pass before.
        const QByteArray file =
            mediaFile(QStringLiteral("hls/channel1/seg%1.ts").arg(seq % 15, 3, 10, QChar('0')));
        // Size, sync bytes and start time are compared instead of the content, since the
        // timestamps inside a served piece differ from the file's after the first pass.
        EXPECT_EQ(piece.body.size(), file.size());
        EXPECT_TRUE(everyPacketSynced(piece.body));
        EXPECT_EQ(firstVideoPts(piece.body),
                  (firstVideoPts(file) + seq / 15 * 30 * 90000) % (qint64(1) << 33));
    }
    // Without this count the loop above would pass on a playlist in which no address matched.
    EXPECT_EQ(count, 6);

    // Across the loop's end the time runs on by a segment, as a real relay's stream does.
    for (qint64 seq = 15 * 1000 - 2; seq < 15 * 1000 + 2; ++seq) {
        SCOPED_TRACE(seq);
        const qint64 a = firstVideoPts(
            httpGet(server.url(QStringLiteral("/hls/demo/demo/104/%1.ts").arg(seq))).body);
        const qint64 b = firstVideoPts(
            httpGet(server.url(QStringLiteral("/hls/demo/demo/104/%1.ts").arg(seq + 1))).body);
        // A value of -1 means that no video frame was found, for instance because the request
        // failed. The difference below would then say nothing.
        ASSERT_GE(a, 0);
        // Adding 2^33 before the modulo keeps the difference right when the clock wraps between
        // the two pieces: from 2^33 - 90000 to 90000 it still gives 180000, one segment of two
        // seconds.
        EXPECT_EQ((b - a + (qint64(1) << 33)) % (qint64(1) << 33), 2 * 90000);
    }

    // Given the playlist address, ffprobe has to fetch segments through it, so this covers the
    // path a player takes.
    const QJsonArray streams = probe(server.url("/live/demo/demo/104.m3u8"));
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(streams.at(0).toObject().value("codec_name").toString(), "h264");
}

TEST_F(StreamsTest, DemoMovieHasTwoAudioAndThreeSubtitleTracks) {
    DevServerProcess server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QJsonArray streams = probe(server.url("/movie/demo/demo/2001.mkv"));
    // The order counts as well as the languages, because the lists are compared entry by entry.
    EXPECT_EQ(languagesOf(streams, "audio"), (QStringList{"eng", "ger"}));
    EXPECT_EQ(languagesOf(streams, "subtitle"), (QStringList{"eng", "eng", "ger"}));
    // One English subtitle is the default, so "auto" picks it.
    int defaults = 0;
    for (const QJsonValue& v : streams) {
        const QJsonObject s = v.toObject();
        if (s.value("codec_type").toString() == "subtitle" &&
            s.value("disposition").toObject().value("default").toInt() == 1) {
            ++defaults;
            EXPECT_EQ(s.value("tags").toObject().value("language").toString(), "eng");
        }
    }
    // The loop checks the language of a default track only if it finds one, so the count also
    // catches a file without a default.
    EXPECT_EQ(defaults, 1);
}

TEST_F(StreamsTest, FilesHonourRanges) {
    DevServerProcess server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QByteArray file = mediaFile("movies/movie.mkv");
    const qint64 size = file.size();
    const QUrl url = server.url("/movie/demo/demo/2001.mkv");

    const HttpReply whole = httpGet(url);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.header("Accept-Ranges"), "bytes");
    EXPECT_EQ(whole.body, file);

    // A range header with the slice of the file it stands for: its first byte and its number of
    // bytes.
    struct Case {
        QByteArray range;
        qint64 from;
        qint64 length;
    };
    // Both ends of a range are included, so 0-99 is 100 bytes and 4096-4096 is one. An open end
    // runs to the last byte, and a leading minus counts back from the end of the file.
    const Case cases[] = {
        {"bytes=0-99", 0, 100},
        {"bytes=1000-", 1000, size - 1000},
        {"bytes=-500", size - 500, 500},
        {"bytes=4096-4096", 4096, 1},
    };
    for (const Case& c : cases) {
        const HttpReply part = httpRequest("GET", url, {}, {{"Range", c.range}});
        EXPECT_EQ(part.status, 206) << c.range.toStdString();
        EXPECT_EQ(part.body, file.mid(c.from, c.length)) << c.range.toStdString();
        EXPECT_EQ(part.header("Content-Range"), QStringLiteral("bytes %1-%2/%3")
                                                    .arg(c.from)
                                                    .arg(c.from + c.length - 1)
                                                    .arg(size)
                                                    .toLatin1());
    }
    // Offsets run from 0 to size - 1, so a range that starts at size is the first one that can't
    // be met. The reply names the full size with a star in place of a range.
    const HttpReply beyond = httpRequest(
        "GET", url, {}, {{"Range", QByteArray("bytes=") + QByteArray::number(size) + "-"}});
    EXPECT_EQ(beyond.status, 416);
    EXPECT_EQ(beyond.header("Content-Range"), "bytes */" + QByteArray::number(size));
    EXPECT_TRUE(QJsonDocument::fromJson(beyond.body).object().contains("error"));
    // Errors come whole whatever range was asked for.
    const HttpReply missing =
        httpRequest("GET", server.url("/movie/demo/demo/4711.mkv"), {}, {{"Range", "bytes=0-3"}});
    EXPECT_EQ(missing.status, 404);
    // The first four bytes of an error text would not parse as a JSON object, so this fails if the
    // range is applied to it.
    EXPECT_TRUE(QJsonDocument::fromJson(missing.body).object().contains("error"));
}

TEST_F(StreamsTest, StreamAddressesAnswerLikeAServer) {
    DevServerProcess server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // Both times are taken from the current clock so that the test doesn't age. A whole day either
    // way keeps them clear of the minute that the format rounds down to.
    const QString past = QDateTime::currentDateTime().addDays(-1).toString("yyyy-MM-dd:HH-mm");
    const QString future = QDateTime::currentDateTime().addDays(1).toString("yyyy-MM-dd:HH-mm");
    const QString shift =
        "/streaming/timeshift.php?username=demo&password=demo&stream=%1&start=%2&duration=%3";
    struct Case {
        QString path;
        int status;
        QByteArray type; // expected Content-Type prefix when 200
    };
    // A start or duration that makes no sense gives 400, a wrong login 401 and an expired account
    // 403. An unknown item, a wrong extension, a channel without archive or a start in the future
    // gives 404. The two paths that climb out of the images folder name media that other tests
    // read, so their 404 does not come from a missing file.
    const Case cases[] = {
        {"/movie/demo/demo/2001.mkv", 200, "video/x-matroska"},
        {"/movie/demo/demo/2005.mp4", 200, "video/mp4"}, // listed without container_extension
        {"/movie/demo/demo/2001.mp4", 404, {}},
        {"/movie/demo/demo/99999.mkv", 404, {}},
        {"/movie/demo/wrong/2001.mkv", 401, {}},
        {"/movie/expired/expired/2001.mkv", 403, {}},
        {"/series/demo/demo/301101.mkv", 200, "video/x-matroska"},
        {"/series/demo/demo/302201.mp4", 200, "video/mp4"},
        {"/series/demo/demo/301901.mkv", 404, {}},
        {"/series/demo/demo/301101.mp4", 404, {}},
        {"/live/demo/demo/4242.ts", 404, {}},
        {"/live/nobody/x/101.ts", 401, {}},
        {shift.arg("101", past, "45"), 200, "video/mp2t"},
        {shift.arg("101", "2024-13-45:99-99", "45"), 400, {}},
        {shift.arg("101", "yesterday", "45"), 400, {}},
        {shift.arg("101", past, "0"), 400, {}},
        {shift.arg("103", past, "45"), 404, {}}, // no archive
        {shift.arg("101", future, "45"), 404, {}},
        {shift.arg("777", past, "45"), 404, {}},
        {"/streaming/timeshift.php?username=demo&password=bad&stream=101&start=" + past +
             "&duration=5",
         401,
         {}},
        {"/images/poster1.jpg", 200, "image/jpeg"},
        {"/images/logo2.png", 200, "image/png"},
        {"/images/poster99.jpg", 404, {}},
        {"/images/%2e%2e/live/channel1.ts", 404, {}},
        {"/images/../movies/movie.mkv", 404, {}},
        {"/m3u/movies/2001.mkv", 200, "video/x-matroska"},
        {"/m3u/series/303101.mkv", 200, "video/x-matroska"},
        {"/m3u/live/101.ts", 200, "video/mp2t"},
    };
    for (const Case& c : cases) {
        // Live streams do not end and films are long, so 2048 bytes are enough to see the status,
        // the type and that data flows. An error text has to fit in them to be parsed below.
        const HttpReply reply = httpGet(server.url(c.path), 20000, 2048);
        EXPECT_EQ(reply.status, c.status)
            << c.path.toStdString() << " " << reply.body.left(200).toStdString();
        if (c.status == 200) {
            EXPECT_TRUE(reply.header("Content-Type").startsWith(c.type)) << c.path.toStdString();
            EXPECT_FALSE(reply.body.isEmpty()) << c.path.toStdString();
        } else {
            EXPECT_TRUE(QJsonDocument::fromJson(reply.body).object().contains("error"))
                << c.path.toStdString();
        }
    }
}

TEST(StreamsWithoutMedia, AnswerUnavailableWhileTheApiWorks) {
    // Uses no fixture, since it must also run where no media was made. The folder is declared
    // before the server and so outlives it.
    QTemporaryDir empty;
    DevServerProcess server;
    ASSERT_TRUE(server.start({"--media", empty.path()})) << server.error().toStdString();
    for (const char* path :
         {"/live/demo/demo/101.ts", "/movie/demo/demo/2001.mkv", "/images/poster1.jpg"}) {
        const HttpReply reply = httpGet(server.url(path));
        // The status is 503 and not 404: the items exist in the catalogue, only their media is
        // absent, and the text names the script that makes it.
        EXPECT_EQ(reply.status, 503) << path;
        EXPECT_TRUE(reply.body.contains("make-media")) << path;
    }
    EXPECT_EQ(
        httpGet(server.url("/player_api.php?username=demo&password=demo&action=get_vod_streams"))
            .status,
        200);
}
