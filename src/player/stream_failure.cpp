/*
 * Turns the log lines and end-of-file error of one opening attempt into a single reason for the
 * failure, and that reason into a text key and an English sentence. StreamRecovery feeds a
 * StreamReport while the attempt runs, then passes it to classifyFailure. The note functions only
 * add evidence and never clear it, so the report has to be replaced with an empty one before the
 * next attempt, or old evidence would colour the new verdict.
 */
#include "player/stream_failure.h"

#include <QRegularExpression>
#include <mpv/client.h>

namespace lumora {

// Other prefixes are dropped first, so the word patterns below can't match unrelated player
// messages. Matching by start also lets sub-prefixes such as "ffmpeg/http" through.
void StreamReport::noteLogLine(QStringView prefix, QStringView text) {
    if (!prefix.startsWith(u"ffmpeg") && !prefix.startsWith(u"stream") &&
        !prefix.startsWith(u"demux") && !prefix.startsWith(u"lavf"))
        return;
    // "http: HTTP error 403 Forbidden" (FFmpeg warns once per refused request).
    static const QRegularExpression httpError(QStringLiteral("HTTP error (\\d{3})\\s*([^\\n]*)"));
    const auto match = httpError.match(text);
    // The last HTTP error line wins. Returning here keeps the server's phrase away from the word
    // patterns: "HTTP error 504 Gateway Timeout" would otherwise also count as network trouble.
    if (match.hasMatch()) {
        httpStatus = match.capturedView(1).toInt();
        httpPhrase = match.captured(2).trimmed();
        return;
    }
    // A refusal FFmpeg does not name (a 401 without a challenge) leaves only this line.
    if (prefix.startsWith(u"stream") && text.startsWith(u"Failed to open"))
        openFailed = true;
    static const QRegularExpression network(
        QStringLiteral("connection refused|timed out|timeout|failed to resolve|no route to host|"
                       "network is unreachable|connection reset|host is down|will reconnect"),
        QRegularExpression::CaseInsensitiveOption);
    if (network.match(text).hasMatch())
        networkError = true;
    // The word boundaries let "drm" and "cenc" match only as whole words, while "encrypt" also
    // matches inside "encrypted".
    static const QRegularExpression encryption(
        QStringLiteral("encrypt|decrypt|\\bdrm\\b|widevine|playready|sample-aes|\\bcenc\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (encryption.match(text).hasMatch())
        protectedContent = true;
}

// Other codes leave the report as it is, so the verdict then rests on the log lines alone.
void StreamReport::noteEndError(int mpvError) {
    if (mpvError == MPV_ERROR_UNKNOWN_FORMAT)
        unknownFormat = true;
}

// The first match decides, so the order matters: encryption outranks any status, and a status of
// 400 or more outranks an unknown format. Status 0 means no HTTP error was logged and passes every
// status test.
StreamFailure classifyFailure(const StreamReport& report) {
    if (report.protectedContent)
        return StreamFailure::Protected;
    const int status = report.httpStatus;
    if (status == 429 || status == 458)
        return StreamFailure::TooManyConnections;
    if (status == 401 || status == 403) {
        // Panels refuse the stream past the account's limit with a phrase that says so.
        if (report.httpPhrase.contains(QLatin1String("connection"), Qt::CaseInsensitive))
            return StreamFailure::TooManyConnections;
        return StreamFailure::Refused;
    }
    if (status == 404 || status == 410)
        return StreamFailure::NotFound;
    // Has to follow the specific codes above, which lie in the same range: 451 ends here, 404 does
    // not.
    if (status >= 400 && status < 500)
        return StreamFailure::Refused;
    if (status >= 500)
        return StreamFailure::NoAnswer;
    if (report.unknownFormat)
        return StreamFailure::NotSupported;
    // The server answered (no network trouble on the way) and the stream still did not open.
    if (report.openFailed && !report.networkError && !report.stalled)
        return StreamFailure::Refused;
    // Also the verdict for an empty report, so the result is never None.
    return StreamFailure::NoAnswer;
}

// Before the first picture, StreamRecovery shows a definite failure at once; for the others it
// starts reconnecting.
bool isDefiniteFailure(StreamFailure failure) {
    switch (failure) {
    case StreamFailure::Refused:
    case StreamFailure::NotFound:
    case StreamFailure::NotSupported:
    case StreamFailure::Protected:
    case StreamFailure::TooManyConnections:
        return true;
    case StreamFailure::None:
    case StreamFailure::NoAnswer:
        return false;
    }
    return false;
}

// None gives a null string, as it does in failureEnglishText.
QString failureTextKey(StreamFailure failure) {
    switch (failure) {
    case StreamFailure::Refused:
        return QStringLiteral("stream_refused");
    case StreamFailure::NotFound:
        return QStringLiteral("stream_not_found");
    case StreamFailure::NoAnswer:
        return QStringLiteral("stream_no_answer");
    case StreamFailure::NotSupported:
        return QStringLiteral("stream_not_supported");
    case StreamFailure::Protected:
        return QStringLiteral("stream_protected");
    case StreamFailure::TooManyConnections:
        return QStringLiteral("stream_too_many_connections");
    case StreamFailure::None:
        break;
    }
    return {};
}

QString failureEnglishText(StreamFailure failure) {
    switch (failure) {
    case StreamFailure::Refused:
        return QStringLiteral("The server refused this channel (403)");
    case StreamFailure::NotFound:
        return QStringLiteral("This channel is not available (404)");
    case StreamFailure::NoAnswer:
        return QStringLiteral("The server did not answer");
    case StreamFailure::NotSupported:
        return QStringLiteral("The stream format is not supported");
    case StreamFailure::Protected:
        return QStringLiteral("This channel is protected and cannot be played");
    case StreamFailure::TooManyConnections:
        return QStringLiteral("Too many connections for this account");
    case StreamFailure::None:
        break;
    }
    return {};
}

} // namespace lumora
