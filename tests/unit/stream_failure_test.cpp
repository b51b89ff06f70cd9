// What the player makes of libmpv's and FFmpeg's reports when a stream cannot play, and the
// waits between its attempts to open it again.

#include "player/stream_failure.h"
#include "player/stream_recovery.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// One row of the classification table: what a single failed open reports, and the one reason those
// reports must add up to.
struct Case {
    const char* why;
    // Fed to the report in this order, which matters: 503 followed by 404 must give NotFound,
    // because the later status wins. The prefix matters as well: the same 404 text counts under
    // "ffmpeg/http" but not under "cplayer".
    std::vector<std::pair<const char*, const char*>> lines; // prefix, text
    // An mpv error code; 0 means no end error is reported, so the row rests on its log lines
    // alone.
    int endError;
    StreamFailure expected;
};

} // namespace

// The rows also fix which evidence outweighs which. A 403 whose text names the connection limit is
// TooManyConnections, not Refused. "Failed to open" alone reads as a refusal, but after a "Will
// reconnect" line it means NoAnswer. With no log lines, the end error can still decide, as for an
// unknown format.
TEST(StreamFailure, ReasonFollowsWhatTheHttpLayerAndTheEngineSaid) {
    const Case cases[] = {
        {"403",
         {{"ffmpeg/http", "HTTP error 403 Forbidden\n"}},
         MPV_ERROR_LOADING_FAILED,
         StreamFailure::Refused},
        {"401 is a refusal too",
         {{"ffmpeg/http", "HTTP error 401 Unauthorized\n"}},
         0,
         StreamFailure::Refused},
        {"a refusal FFmpeg does not name (401 without a challenge)",
         {{"stream", "Failed to open http://host/live/u/p/1.ts.\n"}},
         MPV_ERROR_LOADING_FAILED,
         StreamFailure::Refused},
        {"a server that never answers: FFmpeg retries, then the open fails",
         {{"ffmpeg", "http: Will reconnect at 0 in 0 second(s).\n"},
          {"stream", "Failed to open http://host/x.ts.\n"}},
         MPV_ERROR_LOADING_FAILED,
         StreamFailure::NoAnswer},
        {"404",
         {{"ffmpeg/http", "HTTP error 404 Not Found\n"}},
         MPV_ERROR_LOADING_FAILED,
         StreamFailure::NotFound},
        {"410", {{"ffmpeg", "http: HTTP error 410 Gone\n"}}, 0, StreamFailure::NotFound},
        {"429",
         {{"ffmpeg/http", "HTTP error 429 Too Many Requests\n"}},
         0,
         StreamFailure::TooManyConnections},
        {"458, a panel's own code",
         {{"ffmpeg/http", "HTTP error 458 \n"}},
         0,
         StreamFailure::TooManyConnections},
        {"403 that names the limit",
         {{"ffmpeg/http", "HTTP error 403 Max Connections Reached\n"}},
         0,
         StreamFailure::TooManyConnections},
        {"503 is the server failing",
         {{"ffmpeg/http", "HTTP error 503 Service Unavailable\n"}},
         0,
         StreamFailure::NoAnswer},
        {"connection refused",
         {{"ffmpeg/tcp", "Connection to tcp://127.0.0.1:9 failed: Connection refused\n"}},
         MPV_ERROR_LOADING_FAILED,
         StreamFailure::NoAnswer},
        {"not media", {}, MPV_ERROR_UNKNOWN_FORMAT, StreamFailure::NotSupported},
        {"encrypted HLS",
         {{"ffmpeg/hls", "SAMPLE-AES encryption is not supported yet\n"}},
         MPV_ERROR_LOADING_FAILED,
         StreamFailure::Protected},
        {"the last status counts (a redirect chain)",
         {{"ffmpeg/http", "HTTP error 503 Service Unavailable\n"},
          {"ffmpeg/http", "HTTP error 404 Not Found\n"}},
         0,
         StreamFailure::NotFound},
        {"other modules' lines say nothing",
         {{"cplayer", "HTTP error 404 Not Found\n"}},
         MPV_ERROR_LOADING_FAILED,
         StreamFailure::NoAnswer},
        {"nothing at all", {}, 0, StreamFailure::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new report for each row, since it gathers lines as they come: a status kept from an
        // earlier row could decide a later one that has none of its own.
        StreamReport report;
        for (const auto& [prefix, text] : c.lines)
            report.noteLogLine(QString::fromUtf8(prefix), QString::fromUtf8(text));
        if (c.endError)
            report.noteEndError(c.endError);
        EXPECT_EQ(classifyFailure(report), c.expected);
    }
}

TEST(StreamFailure, EachReasonHasItsTextKeyAndEnglishText) {
    // The last column is the expected isDefiniteFailure. NoAnswer is the only row with false: a
    // silent server may come back, while the other reasons are answers in themselves.
    const std::tuple<StreamFailure, const char*, const char*, bool> texts[] = {
        {StreamFailure::Refused, "stream_refused", "The server refused this channel (403)", true},
        {StreamFailure::NotFound, "stream_not_found", "This channel is not available (404)", true},
        {StreamFailure::NoAnswer, "stream_no_answer", "The server did not answer", false},
        {StreamFailure::NotSupported, "stream_not_supported", "The stream format is not supported",
         true},
        {StreamFailure::Protected, "stream_protected",
         "This channel is protected and cannot be played", true},
        {StreamFailure::TooManyConnections, "stream_too_many_connections",
         "Too many connections for this account", true},
    };
    for (const auto& [failure, key, english, definite] : texts) {
        SCOPED_TRACE(key);
        EXPECT_EQ(failureTextKey(failure), QLatin1String(key));
        EXPECT_EQ(failureEnglishText(failure), QString::fromUtf8(english));
        EXPECT_EQ(isDefiniteFailure(failure), definite);
    }
    // None is the state without a failure, so it must give an empty key rather than some default
    // text.
    EXPECT_TRUE(failureTextKey(StreamFailure::None).isEmpty());
}

// The argument counts from 0: attempt 0 waits 500 ms and attempt 3 waits 4000 ms, so the first
// four waits add up to 7.5 s. The repeated 8000 ms entries prove the cap, as plain doubling would
// give 16000 ms at attempt 5 and 32000 ms at attempt 6.
TEST(StreamRecoveryBackoff, HalfASecondDoublingToFourThenEveryEight) {
    const std::chrono::milliseconds expected[] = {500ms,  1000ms, 2000ms, 4000ms,
                                                  8000ms, 8000ms, 8000ms};
    // The bound comes from the array, so a wait added to the list is checked too; the cast keeps
    // the comparison between signed values.
    for (int i = 0; i < int(std::size(expected)); ++i)
        EXPECT_EQ(backoffDelay(i), expected[i]) << "attempt " << i;
}
