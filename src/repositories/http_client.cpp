#include "repositories/http_client.h"

#include "repositories/list_reader_thread.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <qcoro/qcoronetworkreply.h>

namespace lumora {

namespace {
constexpr qint64 kReadBufferBytes = qint64(4) << 20;
// Room past a body for a JSON parser's padding (simdjson reads up to 64 bytes past the end): the
// list is then parsed where it lies, never copied first (the body is still shared with the copy
// the store is handed).
constexpr qint64 kParserPadding = 64;

// Counts a request from when it is asked for until its answer is handed back.
struct InFlight {
    int& n;
    explicit InFlight(int& count) : n(count) { ++n; }
    ~InFlight() { --n; }
};
} // namespace

bool HttpResponse::isJson() const {
    // The media type alone: "application/json; charset=utf-8" is JSON, "text/jsonp" is not.
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("application/json") || type == QLatin1String("text/json") ||
           (type.endsWith(QLatin1String("+json")) && type.indexOf(QLatin1Char('/')) > 0);
}

bool HttpResponse::looksLikeJson() const {
    QByteArrayView rest(body);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    for (const char c : rest) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '[' || c == '{';
    }
    return false;
}

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

QByteArray HttpClient::userAgent() {
    return QByteArrayLiteral("Lumora/" LUMORA_VERSION);
}

QNetworkRequest HttpClient::request(const QUrl& url) const {
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    req.setTransferTimeout(timeoutMs_);
    return req;
}

AnswerLimits HttpClient::defaultLimits(AnswerKind kind) {
    // A 2-million-entry playlist is about 500 MB and the largest real movie lists stay well
    // below that; 768 MB leaves room and still fits one stored copy. That playlist needs
    // 280 KB/s to arrive within 30 minutes, far less than the video the user came for; 16 KB/s
    // is a pace no working server falls under for half a minute.
    if (kind == AnswerKind::list)
        return AnswerLimits{qint64(768) << 20, 30 * 60 * 1000, qint64(16) << 10, 30000};
    return AnswerLimits{qint64(16) << 20, 30000};
}

void HttpClient::setLimits(AnswerKind kind, AnswerLimits limits) {
    (kind == AnswerKind::list ? list_ : small_) = limits;
}

AnswerLimits HttpClient::limits(AnswerKind kind) const {
    return kind == AnswerKind::list ? list_ : small_;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, AnswerKind kind, QString what) {
    const InFlight counted(inFlight_);
    if (kind == AnswerKind::list && !listsOnCallingThread_) {
        if (!lists_)
            lists_ = std::make_unique<ListReaderThread>();
        PoolWork<HttpResponse> reading =
            lists_->get(request(url), limits(kind), std::move(what), timeoutMs_);
        co_return co_await reading;
    }
    co_return co_await read(manager_.get(request(url)), limits(kind), std::move(what), timeoutMs_);
}

QCoro::Task<HttpResponse> HttpClient::postJson(QUrl url, QJsonObject body) {
    const InFlight counted(inFlight_);
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    co_return co_await read(manager_.post(req, QJsonDocument(body).toJson(QJsonDocument::Compact)),
                            small_, QString(), timeoutMs_);
}

QCoro::Task<HttpResponse> HttpClient::read(QNetworkReply* reply, AnswerLimits limits, QString what,
                                           int inactivityMs) {
    // The body is drained as it arrives and the reply's own buffer is capped (Qt's network thread
    // would otherwise read ahead without limit), so the size is known at every step and an
    // oversize answer never holds much more than the bound. Nothing runs in these handlers after
    // abort(): it finishes the reply at once, which resumes (and may end) this coroutine.
    reply->setReadBufferSize(kReadBufferBytes);
    QByteArray body;
    bool tooLarge = false;
    bool pastDeadline = false;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [&body, &tooLarge, reply, limits] {
                         const qint64 announced =
                             reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                         if (announced > limits.maxBytes) {
                             tooLarge = true;
                             reply->abort();
                         } else if (announced > 0) {
                             body.reserve(announced + kParserPadding);
                         }
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&body, &tooLarge, reply, limits] {
        if (body.size() + reply->bytesAvailable() > limits.maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        // Grow by doubling but never past the bound: an unannounced body of the bound's size
        // then holds the bound, not twice it. Read straight into it, with no chunk in between.
        const qint64 at = body.size();
        const qint64 needed = at + reply->bytesAvailable();
        if (needed + kParserPadding > body.capacity())
            body.reserve(std::min(std::max(needed + kParserPadding, 2 * body.capacity()),
                                  limits.maxBytes + kParserPadding));
        body.resize(needed);
        const qint64 got = reply->read(body.data() + at, needed - at);
        body.resize(at + std::max<qint64>(got, 0));
    });
    QTimer deadline;
    if (limits.deadlineMs > 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, [&pastDeadline, reply] {
            pastDeadline = true;
            reply->abort();
        });
        deadline.start(limits.deadlineMs);
    }

    QTimer pace;
    bool tooSlow = false;
    if (limits.minBytesPerSecond > 0 && limits.rateWindowMs > 0) {
        QObject::connect(&pace, &QTimer::timeout, reply,
                         [&body, &tooSlow, reply, limits, counted = qint64(0)]() mutable {
                             const qint64 arrived = body.size() + reply->bytesAvailable();
                             if ((arrived - counted) * 1000 <
                                 limits.minBytesPerSecond * limits.rateWindowMs) {
                                 tooSlow = true;
                                 reply->abort();
                                 return;
                             }
                             counted = arrived;
                         });
        pace.start(limits.rateWindowMs);
    }

    co_await reply;
    deadline.stop();
    pace.stop();
    reply->disconnect();
    const QString name = what.isEmpty() ? QStringLiteral("the answer") : what;
    HttpResponse response;
    const auto error = reply->error();
    // Status errors (4xx/5xx) are still answers. Transport failures are not, even after the
    // headers arrived: a transfer that stalls mid-body ends cancelled with status 200 set.
    const bool transportFailure =
        error != QNetworkReply::NoError && (error < QNetworkReply::ContentAccessDenied ||
                                            (error >= QNetworkReply::ProtocolUnknownError &&
                                             error < QNetworkReply::InternalServerError));
    if (tooLarge) {
        response.tooLarge = true;
        response.error = QStringLiteral("%1 is larger than %2 MB; stopped reading")
                             .arg(name)
                             .arg(limits.maxBytes >> 20);
    } else if (tooSlow) {
        response.timedOut = true;
        response.tooSlow = true;
        response.error = QStringLiteral("%1 arrived too slowly (under %2 KB/s); stopped reading")
                             .arg(name)
                             .arg(limits.minBytesPerSecond / 1024.0);
    } else if (pastDeadline) {
        response.timedOut = true;
        response.tooSlow = true;
        response.error = QStringLiteral("%1 did not arrive within %2 seconds")
                             .arg(name)
                             .arg(limits.deadlineMs / 1000.0);
    } else if (transportFailure) {
        response.timedOut = error == QNetworkReply::OperationCanceledError;
        response.error =
            response.timedOut
                ? QStringLiteral("no answer within %1 seconds").arg(inactivityMs / 1000)
                : reply->errorString();
    } else {
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        body.append(reply->readAll());
        response.body = std::move(body);
    }
    reply->deleteLater();
    co_return response;
}

QString redactedUrl(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace lumora
