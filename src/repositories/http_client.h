#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace lumora {

struct HttpResponse {
    int status = 0; // 0 when no HTTP answer arrived
    QByteArray body;
    QString contentType; // as sent, e.g. "application/json; charset=utf-8"
    QString error;       // transport failure in words; empty when an answer arrived
    bool timedOut = false;

    bool answered() const { return error.isEmpty() && status != 0; }
    bool ok() const { return answered() && status >= 200 && status <= 299; }
    // A body is read as JSON only when the answer declares a JSON content type.
    bool isJson() const;
};

// One per repository. Every request carries our User-Agent (many panels refuse requests without
// one) and gives up after 5 s without traffic in either direction; a large playlist that keeps
// flowing is never cut.
class HttpClient {
public:
    HttpClient();

    QCoro::Task<HttpResponse> get(QUrl url);
    QCoro::Task<HttpResponse> postJson(QUrl url, QJsonObject body);

    void setInactivityTimeoutMs(int ms) { timeoutMs_ = ms; }
    int inactivityTimeoutMs() const { return timeoutMs_; }
    static QByteArray userAgent();

private:
    QCoro::Task<HttpResponse> finish(QNetworkReply* reply);
    QNetworkRequest request(const QUrl& url) const;

    QNetworkAccessManager manager_;
    int timeoutMs_ = 5000;
};

// The URL without user info, query and fragment, safe to show or log.
QString redactedUrl(const QUrl& url);

} // namespace lumora
