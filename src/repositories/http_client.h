#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <memory>
#include <qcoro/qcorotask.h>

namespace lumora {

struct HttpResponse {
    int status = 0; // 0 when no HTTP answer arrived
    QByteArray body;
    QString contentType; // as sent, e.g. "application/json; charset=utf-8"
    QString error;       // transport failure in words; empty when an answer arrived
    bool timedOut = false;
    bool tooSlow = false; // timed out by the deadline or the minimum pace, not by silence
    bool tooLarge = false;

    bool answered() const { return error.isEmpty() && status != 0; }
    bool ok() const { return answered() && status >= 200 && status <= 299; }
    // A body is read as JSON only when the answer declares a JSON content type.
    bool isJson() const;
    // The body's first character (after white space and a byte-order mark) opens a JSON object
    // or list. Panels label JSON as anything (PHP panels often send text/html), so answers
    // from IPTV servers are judged by this, never by their label.
    bool looksLikeJson() const;
};

// What a request may cost. Small answers (portal, login, details, guide) are a few hundred KB
// at most and must arrive within a short deadline; catalogue lists and playlists may be hundreds
// of MB, so they get a long deadline and must keep a minimum pace instead. Past any bound the
// transfer is cut, so a hostile or broken server can neither exhaust memory nor hold a request
// open.
enum class AnswerKind { small, list };

struct AnswerLimits {
    qint64 maxBytes = 0;
    int deadlineMs = 0; // 0: only the inactivity time-out applies
    // At least minBytesPerSecond on average over every window of rateWindowMs, counted from the
    // request: a body that trickles in just fast enough to beat the inactivity time-out ends
    // after one window. 0: no pace rule.
    qint64 minBytesPerSecond = 0;
    int rateWindowMs = 0;
};

// One per repository. Every request carries our User-Agent (many panels refuse requests without
// one) and gives up after 5 s without traffic in either direction.
class ListReaderThread;

class HttpClient {
public:
    HttpClient();
    ~HttpClient();

    // `what` names the answer in the failure message ("the movie list").
    QCoro::Task<HttpResponse> get(QUrl url, AnswerKind kind = AnswerKind::small, QString what = {});
    QCoro::Task<HttpResponse> postJson(QUrl url, QJsonObject body);

    void setInactivityTimeoutMs(int ms) { timeoutMs_ = ms; }
    int inactivityTimeoutMs() const { return timeoutMs_; }
    // Tests and tools lower these to reach the bounds quickly.
    void setLimits(AnswerKind kind, AnswerLimits limits);
    AnswerLimits limits(AnswerKind kind) const;
    static AnswerLimits defaultLimits(AnswerKind kind);
    static QByteArray userAgent();
    // Requests still waiting for their answer: an orderly end lets them finish, so that no
    // coroutine is left suspended on a reply that will never come.
    int requestsInFlight() const { return inFlight_; }
    // List answers are read on a thread of the client's own, so that hundreds of MB arriving
    // never hold up the thread that asked; `true` reads them on the calling thread, as small
    // answers are (benchmarks compare the two).
    void setListsReadOnCallingThread(bool calling) { listsOnCallingThread_ = calling; }

    // Reads the reply's answer within the limits, on the reply's thread; `what` names the answer
    // in the failure message.
    static QCoro::Task<HttpResponse> read(QNetworkReply* reply, AnswerLimits limits, QString what,
                                          int inactivityMs);

private:
    QNetworkRequest request(const QUrl& url) const;

    QNetworkAccessManager manager_;
    std::unique_ptr<ListReaderThread> lists_; // made with the first list request
    bool listsOnCallingThread_ = false;
    int timeoutMs_ = 5000;
    int inFlight_ = 0;
    AnswerLimits small_ = defaultLimits(AnswerKind::small);
    AnswerLimits list_ = defaultLimits(AnswerKind::list);
};

// The URL without user info, query and fragment, safe to show or log.
QString redactedUrl(const QUrl& url);

} // namespace lumora
