#pragma once

#include <QString>
#include <QStringView>

namespace lumora {

// Why a stream cannot play, as far as libmpv and FFmpeg's HTTP layer tell.
enum class StreamFailure {
    None,
    Refused,            // 401 and 403, and other refusals of the request
    NotFound,           // 404, 410
    NoAnswer,           // no connection, a time-out, silence, or a server error (5xx)
    NotSupported,       // the answer is no media the engine knows
    Protected,          // encrypted (DRM) media the engine cannot decrypt
    TooManyConnections, // 429, 458, or a refusal that names the account's connection limit
};

// What one attempt at opening a stream reported. libmpv's end-of-file error says little
// ("loading failed"); the HTTP status and the network error are in FFmpeg's log lines, which
// name the address (credentials included) and so are read here and never logged.
struct StreamReport {
    int httpStatus = 0;
    QString httpPhrase;        // the reason phrase after the status, e.g. "Max Connections Reached"
    bool networkError = false; // also FFmpeg retrying a connection, which it does on those
    bool openFailed = false;   // the stream layer could not open the address
    bool protectedContent = false;
    bool unknownFormat = false;
    bool stalled = false; // no new frame within the stall limit

    // One line of libmpv's log (the "ffmpeg/…" prefixes carry FFmpeg's own messages).
    void noteLogLine(QStringView prefix, QStringView text);
    // The error of an end of file (an MPV_ERROR_* code).
    void noteEndError(int mpvError);
};

StreamFailure classifyFailure(const StreamReport& report);
// Trying the same address again at once would get the same answer.
bool isDefiniteFailure(StreamFailure failure);
// The text key and its English default, for the overlay and the log.
QString failureTextKey(StreamFailure failure);
QString failureEnglishText(StreamFailure failure);

} // namespace lumora
