/*
 * Serves the demo media over HTTP: paced endless live streams, HLS playlists and segments, and
 * files for movies, episodes, archives and images. Account routes first pass admitted, which
 * checks the credentials and the connection limit; those with a long body then give their slot to
 * holdWhileSending. The /m3u/ and image routes ask for no account. Live and file handlers only
 * prepare a provider that the library calls after they have returned, so what it needs is shared
 * with it or copied into it. Faults arrive as a tag on the response.
 */
#include "streams.h"

#include "accounts.h"
#include "http_util.h"
#include "real_forms.h"
#include "stream_faults.h"
#include "ts_retime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <cmath>

namespace lumora::devserver {

namespace {

// Live data is written in whole transport stream packets of 188 bytes, at most 64 at a time (12032
// bytes), so a write never ends inside a packet.
constexpr std::size_t kPacket = 188;
constexpr std::size_t kChunk = kPacket * 64;

const char* mimeOf(const QString& extension) {
    if (extension == "mkv") {
        return "video/x-matroska";
    }
    if (extension == "mp4") {
        return "video/mp4";
    }
    if (extension == "ts") {
        return "video/mp2t";
    }
    if (extension == "jpg") {
        return "image/jpeg";
    }
    if (extension == "png") {
        return "image/png";
    }
    return "application/octet-stream";
}

// The route patterns accept digits of any length, so a number too large for qint64 also ends as
// -1, which is no usable id, segment number or duration.
qint64 number(const QString& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : -1;
}

// Wraps a provider so that the first call stays silent first (the "stall" fault).
httplib::ContentProviderWithoutLength stalled(httplib::ContentProviderWithoutLength inner,
                                              int stallMs) {
    if (stallMs <= 0) {
        return inner;
    }
    // The library may copy the provider; a shared flag lets each copy see that the wait is over.
    auto waited = std::make_shared<bool>(false);
    return [inner = std::move(inner), stallMs, waited](size_t offset, httplib::DataSink& sink) {
        if (!*waited) {
            *waited = true;
            if (!sleepUnlessStopping(stallMs)) {
                return false;
            }
        }
        return inner(offset, sink);
    };
}

// Credentials of a path or query: 403 for a known account that may not stream.
bool streamAllowed(const QString& user, const QString& password, httplib::Response& res) {
    const Account* account = findAccount(user, password);
    if (!account) {
        replyError(res, 401, "wrong username or password");
        return false;
    }
    if (QLatin1String(account->status) != QLatin1String("Active")) {
        replyError(res, 403, "account expired");
        return false;
    }
    return true;
}

} // namespace

Streams::Streams(ServerContext& context) : ctx_(context) {}

// True means the handler may go on. The slot goes to *stream, which the caller must keep until the
// body is sent; without that argument it goes out of scope with this call, which suits short
// answers such as a segment.
bool Streams::admitted(const httplib::Request& req, httplib::Response& res, const QString& user,
                       const QString& password, bool longStream,
                       ConnectionLimits::StreamPtr* stream) {
    if (!streamAllowed(user, password, res)) {
        return false;
    }
    const Account* account = findAccount(user, password);
    ConnectionLimits::StreamPtr unused;
    return ctx_.connections.admit(req, res, QLatin1String(account->username),
                                  QString::fromLatin1(account->maxConnections).toInt(), longStream,
                                  stream ? stream : &unused);
}

bool Streams::mediaReady(httplib::Response& res) const {
    if (ctx_.media->ready()) {
        return true;
    }
    replyError(res, 503, "demo media missing: run scripts/make-media " + ctx_.media->dir());
    return false;
}

// Derives the list from the clock alone, so no state is kept and clients asking at the same moment
// see the same numbers. With three 10 s segments and nowMs = 95000, the cycle is 3 and the offset
// 5000, which lies in segment 0, so current is 3 * 3 + 0 = 9 and a window of 6 lists segments 3 to
// 8. Ten seconds later it lists 4 to 9.
QByteArray Streams::hlsPlaylist(const HlsLoop& loop, const QString& segmentPrefix, qint64 nowMs,
                                int windowSegments, const QString& segmentQuery) {
    const qint64 count = static_cast<qint64>(loop.files.size());
    const qint64 loopMs = static_cast<qint64>(loop.total * 1000);
    // Segment that is playing now, counted from the epoch; the window ends just before it.
    qint64 cycle = nowMs / loopMs;
    qint64 offset = nowMs % loopMs;
    qint64 index = 0;
    // The durations are cut to whole milliseconds one by one, so their sum may fall short of
    // loopMs. An offset in that gap leaves index at count, which gives the number of the next
    // pass's first segment, so the sequence still does not run backwards.
    for (qint64 acc = 0; index < count; ++index) {
        acc += static_cast<qint64>(loop.durations[static_cast<std::size_t>(index)] * 1000);
        if (offset < acc) {
            break;
        }
    }
    const qint64 current = cycle * count + index;
    const qint64 first = std::max<qint64>(0, current - windowSegments);
    double target = 0;
    for (double d : loop.durations) {
        target = std::max(target, d);
    }

    QByteArray out = "#EXTM3U\n#EXT-X-VERSION:3\n";
    // Rounded up, so that no segment is longer than announced: 9.6 s gives 10.
    out +=
        "#EXT-X-TARGETDURATION:" + QByteArray::number(static_cast<int>(std::ceil(target))) + '\n';
    out += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + '\n';
    // The number in each address is the running one, not the slot; hlsSegment finds both the file
    // and the pass from it.
    for (qint64 seq = first; seq < current; ++seq) {
        // The segments' times run on across the loop's passes (hlsSegment): no discontinuity.
        const auto slot = static_cast<std::size_t>(seq % count);
        out += "#EXTINF:" + QByteArray::number(loop.durations[slot], 'f', 6) + ",\n";
        out += segmentPrefix.toUtf8() + QByteArray::number(seq) + ".ts" +
               (segmentQuery.isEmpty() ? QByteArray() : '?' + segmentQuery.toUtf8()) + '\n';
    }
    return out;
}

// Access is the route's business: nothing here looks at accounts. segmentPrefix matters only for
// "m3u8"; the plain stream ignores it.
void Streams::live(const httplib::Request& req, httplib::Response& res, qint64 id,
                   const QString& extension, const QString& segmentPrefix) {
    const Channel* ch = ctx_.catalogue.channel(id);
    if (!ch) {
        replyError(res, 404, "unknown stream");
        return;
    }
    if (!mediaReady(res)) {
        return;
    }
    if (extension == "m3u8") {
        const auto loop = ctx_.media->hls(ch->media);
        if (!loop) {
            replyError(res, 503, "HLS segments missing");
            return;
        }
        // Segments that are to fail are named so in the list, as the client asks for them.
        const StreamFault fault = streamFaultOf(res);
        const QString segmentQuery =
            fault.segment404Every > 0
                ? QStringLiteral("segment_404_every=%1").arg(fault.segment404Every)
                : QString();
        replyBody(
            res,
            hlsPlaylist(*loop, segmentPrefix, QDateTime::currentMSecsSinceEpoch(), 6, segmentQuery),
            "application/vnd.apple.mpegurl");
        return;
    }
    const auto data = ctx_.media->file(MediaLibrary::liveFile(ch->media));
    // Here the segment list only tells how long the loop lasts; without it 30 s are assumed.
    const auto loop = ctx_.media->hls(ch->media);
    // At least one whole packet is needed, or usable below would be 0 and wrapping the position
    // would divide by zero.
    if (!data || data->size() < static_cast<qsizetype>(kPacket)) {
        replyError(res, 503, "live file missing");
        return;
    }
    const double seconds = loop ? loop->total : 30.0;
    const double rate = static_cast<double>(data->size()) / seconds; // bytes per second
    // A live client gets a few seconds of the loop at once so playback starts quickly; after
    // that the stream flows at its own bitrate, like a real relay.
    struct Pacer {
        // Shared ownership keeps the bytes alive while the stream runs on after live has returned.
        std::shared_ptr<const QByteArray> data;
        double rate;
        double burst;
        StreamFault fault;
        // Place in the loop, a multiple of kPacket below usable, while sent adds up over all
        // passes.
        std::size_t position = 0;
        double sent = 0;
        bool stalled = false;
        // Set when the pacer is built, so a silence before the body counts as elapsed time and is
        // made up afterwards.
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    };
    auto pacer = std::make_shared<Pacer>(
        Pacer{data, rate, static_cast<double>(ctx_.options.liveBurstSeconds), streamFaultOf(res)});
    // A tail shorter than a packet is left out, so each pass starts on a packet boundary: 1000
    // bytes give 940.
    const std::size_t usable = static_cast<std::size_t>(data->size()) / kPacket * kPacket;
    RequestCounter* counter = &ctx_.requests;
    auto provider = [pacer, usable, counter, path = req.path](size_t, httplib::DataSink& sink) {
        if (stopping()) {
            return false;
        }
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pacer->start).count();
        // Stream faults count from the first byte: the connection closes mid-stream, or the
        // relay falls silent once and then goes on (with what it owes, like a real one).
        const StreamFault& fault = pacer->fault;
        // Returning false stops the body without its regular end, so the client sees a broken
        // connection. The drop is tested before the stall and wins when both are due.
        if (fault.dropAfterS > 0 && elapsed >= fault.dropAfterS) {
            counter->countFault(path, "drop_after_s");
            return false;
        }
        if (fault.stallMs > 0 && !pacer->stalled && elapsed >= fault.stallAfterS) {
            // Set before the wait so that the stall happens once. Nothing is written in this call;
            // the time slept still counts in elapsed, so 3 s of silence at 100000 bytes per second
            // leave 300000 bytes to be sent without pacing.
            pacer->stalled = true;
            counter->countFault(path, "stall_after_s");
            return sleepUnlessStopping(fault.stallMs);
        }
        // With a burst of 3 s, 2 s elapsed and 100000 bytes per second, 500000 bytes may have been
        // sent by now.
        const double allowed = (pacer->burst + elapsed) * pacer->rate;
        if (pacer->sent + static_cast<double>(kPacket) > allowed) {
            // Waits until a full chunk is due, but at most 100 ms, so that stopping and the faults
            // are looked at often: 12032 bytes at 100000 per second would take 120 ms. The lower
            // bound of 1 ms keeps a fast stream from spinning.
            const double waitMs = (pacer->sent + kChunk - allowed) / pacer->rate * 1000.0;
            return sleepUnlessStopping(std::clamp(static_cast<int>(waitMs), 1, 100));
        }
        std::size_t n =
            std::min<std::size_t>(kChunk, static_cast<std::size_t>(allowed - pacer->sent));
        // Whole packets only, and not past the end of the loop: the last write of a pass may be
        // shorter, and the next one starts at 0.
        n = std::min(n / kPacket * kPacket, usable - pacer->position);
        if (!sink.write(pacer->data->constData() + pacer->position, n)) {
            return false;
        }
        pacer->sent += static_cast<double>(n);
        pacer->position = (pacer->position + n) % usable;
        return true;
    };
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider("video/mp2t", stalled(provider, stallMsOf(res)));
}

// Any number from 0 up is answered, whether or not the current playlist lists it.
void Streams::hlsSegment(const httplib::Request& req, httplib::Response& res, qint64 id,
                         qint64 sequence) {
    const Channel* ch = ctx_.catalogue.channel(id);
    if (!ch || sequence < 0) {
        replyError(res, 404, "unknown segment");
        return;
    }
    if (!mediaReady(res)) {
        return;
    }
    const auto loop = ctx_.media->hls(ch->media);
    if (!loop) {
        replyError(res, 503, "HLS segments missing");
        return;
    }
    const StreamFault fault = streamFaultOf(res);
    // With 4, the segments 0, 4, 8 and so on fail, and again on each retry, since the number
    // decides and not a counter.
    if (fault.segment404Every > 0 && sequence % fault.segment404Every == 0) {
        ctx_.requests.countFault(req.path, "segment_404_every");
        replyError(res, 404, "segment lost");
        return;
    }
    // Each pass of the loop goes on from the time where the one before ended.
    const auto count = static_cast<qint64>(loop->files.size());
    const auto data = ctx_.media->file(loop->files[static_cast<std::size_t>(sequence % count)]);
    if (!data) {
        replyError(res, 404, "segment file missing");
        return;
    }
    // Sequence 100 in a loop of three segments is file 1 of pass 33; a loop of 30 s has 2700000
    // ticks of the 90 kHz clock, which gives an offset of 89100000.
    const qint64 cycle = sequence / count;
    const auto loopTicks = static_cast<qint64>(std::llround(loop->total * 90000));
    // MPEG timestamps have 33 bits and wrap, hence the modulus. The product is taken in 128 bits
    // because the sequence comes from the address and may be large enough to overflow 64.
    const qint64 offset = static_cast<qint64>(
        (static_cast<unsigned __int128>(cycle) * static_cast<unsigned __int128>(loopTicks)) %
        (static_cast<unsigned __int128>(1) << 33));
    replyBody(res, retimedTs(*data, offset), "video/mp2t");
}

void Streams::sendFile(const httplib::Request& req, httplib::Response& res, const QString& relative,
                       const char* type) {
    if (!mediaReady(res)) {
        return;
    }
    const auto data = ctx_.media->file(relative);
    if (!data) {
        replyError(res, 404, "file missing: " + relative);
        return;
    }
    // A range that starts at or after the end cannot be served (the library would answer an
    // empty 206).
    const auto size = static_cast<qint64>(data->size());
    // The library gives a suffix range such as "bytes=-500" a first of -1, so that form fails only
    // for a length of 0. One bad range refuses the whole request, with the real size in
    // Content-Range.
    for (const auto& [first, last] : req.ranges) {
        if ((first >= 0 && first >= size) || (first < 0 && last == 0)) {
            res.set_header("Content-Range", QStringLiteral("bytes */%1").arg(size).toStdString());
            replyError(res, 416, QStringLiteral("range not satisfiable"));
            return;
        }
    }
    const int stallMs = stallMsOf(res);
    auto waited = std::make_shared<bool>(stallMs <= 0);
    // A stream fault on a file counts its seconds in the file's own bytes: the drop comes after
    // as much of the file as plays in N s, however fast the client reads.
    struct Break {
        StreamFault fault;
        // Stays 0 when the length in seconds is unknown, which turns the faults below off.
        double bytesPerSecond = 0;
        qint64 firstOffset = -1;
        bool stalled = false;
    };
    auto cut = std::make_shared<Break>();
    cut->fault = streamFaultOf(res);
    if (const double seconds = MediaLibrary::seconds(relative); seconds > 0)
        cut->bytesPerSecond = static_cast<double>(size) / seconds;
    RequestCounter* counter = &ctx_.requests;
    res.set_header("Accept-Ranges", "bytes");
    res.set_content_provider(
        static_cast<size_t>(data->size()), type,
        [data, stallMs, waited, cut, counter, path = req.path](size_t offset, size_t length,
                                                               httplib::DataSink& sink) {
            if (!*waited) {
                *waited = true;
                if (!sleepUnlessStopping(stallMs)) {
                    return false;
                }
            }
            size_t n = std::min<size_t>(length, 64 * 1024);
            if (cut->bytesPerSecond > 0 && cut->fault.breaksAnswer()) {
                // Seconds count from where this answer starts, not from the start of the file, so
                // a client that resumes with a range gets N more seconds before the next drop.
                if (cut->firstOffset < 0)
                    cut->firstOffset = static_cast<qint64>(offset);
                const double sent = static_cast<double>(offset) - cut->firstOffset;
                const double dropAt = cut->fault.dropAfterS * cut->bytesPerSecond;
                const double stallAt = cut->fault.stallAfterS * cut->bytesPerSecond;
                if (cut->fault.dropAfterS > 0) {
                    if (sent >= dropAt) {
                        counter->countFault(path, "drop_after_s");
                        return false;
                    }
                    // Shortens the piece so that it ends at the drop point: with 10 s at 100000
                    // bytes per second and 950000 bytes sent, at most 50000 more go out.
                    n = std::min<size_t>(n, static_cast<size_t>(std::ceil(dropAt - sent)));
                }
                if (cut->fault.stallMs > 0 && !cut->stalled) {
                    if (sent >= stallAt) {
                        cut->stalled = true;
                        counter->countFault(path, "stall_after_s");
                        // Unlike in live, the call goes on to write after the silence.
                        if (!sleepUnlessStopping(cut->fault.stallMs))
                            return false;
                    } else {
                        n = std::min<size_t>(n, static_cast<size_t>(std::ceil(stallAt - sent)));
                    }
                }
            }
            return sink.write(data->constData() + offset, std::max<size_t>(n, 1));
        });
}

void Streams::movie(const httplib::Request& req, httplib::Response& res, qint64 id,
                    const QString& extension) {
    const Movie* m = ctx_.catalogue.movie(id);
    // An empty extension in the catalogue means mp4. The extension alone picks the file, so movies
    // with the same extension share one.
    const QString expected = m && !m->extension.isEmpty() ? m->extension : QStringLiteral("mp4");
    if (!m || extension != expected) {
        replyError(res, 404, "unknown movie");
        return;
    }
    sendFile(req, res, MediaLibrary::movieFile(expected), mimeOf(expected));
}

void Streams::episode(const httplib::Request& req, httplib::Response& res, qint64 id,
                      const QString& extension) {
    const auto e = ctx_.catalogue.episode(id);
    if (!e || extension != e->extension) {
        replyError(res, 404, "unknown episode");
        return;
    }
    sendFile(req, res, MediaLibrary::episodeFile(e->media, e->extension), mimeOf(e->extension));
}

void Streams::timeshift(const httplib::Request& req, httplib::Response& res) {
    ConnectionLimits::StreamPtr stream;
    if (!admitted(req, res, param(req, "username"), param(req, "password"), true, &stream)) {
        return;
    }
    timeshiftFile(req, res);
    // The body goes out after this returns, so the slot moves on with the response instead of
    // ending with this scope.
    holdWhileSending(res, std::move(stream));
}

void Streams::timeshiftFile(const httplib::Request& req, httplib::Response& res) {
    static const QRegularExpression startForm(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}:\d{2}-\d{2}$)"));
    const QString start = param(req, "start");
    const qint64 duration = number(param(req, "duration"));
    const auto startTime = QDateTime::fromString(start, "yyyy-MM-dd:HH-mm");
    // The pattern fixes the number of digits, and the parsed time rules out dates such as month
    // 13; neither check replaces the other. start is read as local time, like the clock it is
    // compared with below.
    if (!startForm.match(start).hasMatch() || !startTime.isValid()) {
        replyError(res, 400, "start must look like 2024-03-05:21-30");
        return;
    }
    // Text that is no number arrives as -1 and is refused here too. The value is only checked; it
    // does not shorten what is sent.
    if (duration < 1 || duration > 7 * 24 * 60) {
        replyError(res, 400, "duration must be minutes from 1 to 10080");
        return;
    }
    const Channel* ch = ctx_.catalogue.channel(number(param(req, "stream")));
    if (!ch) {
        replyError(res, 404, "unknown stream");
        return;
    }
    if (!ch->archive) {
        replyError(res, 404, "no archive for this channel");
        return;
    }
    if (startTime > QDateTime::currentDateTime()) {
        replyError(res, 404, "programme not recorded yet");
        return;
    }
    // The archive of every programme is the channel's loop, played once.
    sendFile(req, res, MediaLibrary::liveFile(ch->media), "video/mp2t");
}

// Serves both address forms: "start" with "end" names a range, whose end must lie after its start;
// "utc" with "lutc" gets no such order check.
void Streams::m3uArchive(const httplib::Request& req, httplib::Response& res, qint64 id,
                         const char* startName, const char* stopName) {
    // Only what a filled template gives: whole seconds, a start in the past, an end after it
    // (lutc is the time of asking).
    static const QRegularExpression seconds(QStringLiteral(R"(^\d{9,11}$)"));
    const QString start = param(req, startName);
    const QString stop = param(req, stopName);
    const bool isRange = QLatin1String(stopName) == QLatin1String("end");
    // The patterns are tested first: with at most 11 digits the conversions cannot overflow.
    if (!seconds.match(start).hasMatch() || !seconds.match(stop).hasMatch() ||
        (isRange && stop.toLongLong() <= start.toLongLong())) {
        replyError(res, 400,
                   QStringLiteral("%1 and %2 must be seconds since the epoch")
                       .arg(QLatin1String(startName), QLatin1String(stopName)));
        return;
    }
    const Channel* ch = ctx_.catalogue.channel(id);
    if (!ch || !ch->archive) {
        replyError(res, 404, "no archive for this channel");
        return;
    }
    if (start.toLongLong() > QDateTime::currentSecsSinceEpoch()) {
        replyError(res, 404, "programme not recorded yet");
        return;
    }
    sendFile(req, res, MediaLibrary::liveFile(ch->media), "video/mp2t");
}

void Streams::registerRoutes(httplib::Server& server) {
    server.Get(R"(/live/([^/]+)/([^/]+)/(\d+)\.(ts|m3u8))", [this](const httplib::Request& req,
                                                                   httplib::Response& res) {
        const QString user = pathMatch(req, 1);
        const QString password = pathMatch(req, 2);
        ConnectionLimits::StreamPtr stream;
        // The endless "ts" form counts as a long stream, the playlist as a short request.
        if (!admitted(req, res, user, password, pathMatch(req, 4) == "ts", &stream)) {
            return;
        }
        const qint64 id = number(pathMatch(req, 3));
        const QString prefix = QStringLiteral("/hls/%1/%2/%3/")
                                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)),
                                        QString::fromLatin1(QUrl::toPercentEncoding(password)))
                                   .arg(id);
        live(req, res, id, pathMatch(req, 4), prefix);
        holdWhileSending(res, std::move(stream));
    });
    server.Get(R"(/hls/([^/]+)/([^/]+)/(\d+)/(\d+)\.ts)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   // Each segment request is admitted anew, since its address carries the account.
                   if (admitted(req, res, pathMatch(req, 1), pathMatch(req, 2), false)) {
                       hlsSegment(req, res, number(pathMatch(req, 3)), number(pathMatch(req, 4)));
                   }
               });
    server.Get(R"(/movie/([^/]+)/([^/]+)/(\d+)\.([A-Za-z0-9]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   ConnectionLimits::StreamPtr stream;
                   if (admitted(req, res, pathMatch(req, 1), pathMatch(req, 2), true, &stream)) {
                       movie(req, res, number(pathMatch(req, 3)), pathMatch(req, 4));
                       holdWhileSending(res, std::move(stream));
                   }
               });
    server.Get(R"(/series/([^/]+)/([^/]+)/(\d+)\.([A-Za-z0-9]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   ConnectionLimits::StreamPtr stream;
                   if (admitted(req, res, pathMatch(req, 1), pathMatch(req, 2), true, &stream)) {
                       episode(req, res, number(pathMatch(req, 3)), pathMatch(req, 4));
                       holdWhileSending(res, std::move(stream));
                   }
               });
    server.Get("/streaming/timeshift.php", [this](const httplib::Request& req,
                                                  httplib::Response& res) { timeshift(req, res); });

    server.Get(R"(/m3u/live/(\d+)\.ts)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   // utc= and lutc= ask the live address for its archive ("shift", "append").
                   if (hasParam(req, "utc"))
                       m3uArchive(req, res, number(pathMatch(req, 1)), "utc", "lutc");
                   else
                       live(req, res, number(pathMatch(req, 1)), "ts", {});
               });
    server.Get(R"(/m3u/archive/(\d+)\.ts)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   m3uArchive(req, res, number(pathMatch(req, 1)), "start", "end");
               });
    server.Get(R"(/m3u/guarded/(\d+)\.ts)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   const GuardedStream* guarded = guardedStream(number(pathMatch(req, 1)));
                   if (!guarded) {
                       replyError(res, 404, "unknown stream");
                       return;
                   }
                   for (const auto& [name, value] : guarded->required) {
                       // A missing header reads as empty text and so differs from the required
                       // value. The comparison is exact, and the answer names the first header
                       // that fails.
                       if (req.get_header_value(name) != value) {
                           replyError(res, 403,
                                      QStringLiteral("this stream needs the %1 its playlist names")
                                          .arg(QString::fromStdString(name)));
                           return;
                       }
                   }
                   // The guarded id only selects the rule; the stream is that of another channel,
                   // 101 for id 201.
                   live(req, res, guarded->channel, "ts", {});
               });
    server.Get(R"(/m3u/movies/(\d+)\.([A-Za-z0-9]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   movie(req, res, number(pathMatch(req, 1)), pathMatch(req, 2));
               });
    server.Get(R"(/m3u/series/(\d+)\.([A-Za-z0-9]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   episode(req, res, number(pathMatch(req, 1)), pathMatch(req, 2));
               });
    // The name pattern admits no dot or slash, so the path always has the form images/NAME.EXT.
    server.Get(R"(/images/([A-Za-z0-9_-]+)\.(jpg|png))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   const QString ext = pathMatch(req, 2);
                   sendFile(req, res, "images/" + pathMatch(req, 1) + '.' + ext, mimeOf(ext));
               });
}

} // namespace lumora::devserver
