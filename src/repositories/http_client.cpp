#include "repositories/http_client.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoro/qcoronetworkreply.h>

namespace lumora {

bool HttpResponse::isJson() const {
    // The media type alone: "application/json; charset=utf-8" is JSON, "text/jsonp" is not.
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("application/json") || type == QLatin1String("text/json") ||
           (type.endsWith(QLatin1String("+json")) && type.indexOf(QLatin1Char('/')) > 0);
}

HttpClient::HttpClient() = default;

QByteArray HttpClient::userAgent() {
    return QByteArrayLiteral("Lumora/" LUMORA_VERSION);
}

QNetworkRequest HttpClient::request(const QUrl& url) const {
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    req.setTransferTimeout(timeoutMs_);
    return req;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url) {
    co_return co_await finish(manager_.get(request(url)));
}

QCoro::Task<HttpResponse> HttpClient::postJson(QUrl url, QJsonObject body) {
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    co_return co_await finish(
        manager_.post(req, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

QCoro::Task<HttpResponse> HttpClient::finish(QNetworkReply* reply) {
    co_await reply;
    HttpResponse response;
    const auto error = reply->error();
    // Status errors (4xx/5xx) are still answers. Transport failures are not, even after the
    // headers arrived: a transfer that stalls mid-body ends cancelled with status 200 set.
    const bool transportFailure =
        error != QNetworkReply::NoError && (error < QNetworkReply::ContentAccessDenied ||
                                            (error >= QNetworkReply::ProtocolUnknownError &&
                                             error < QNetworkReply::InternalServerError));
    if (transportFailure) {
        response.timedOut = error == QNetworkReply::OperationCanceledError;
        response.error = response.timedOut
                             ? QStringLiteral("no answer within %1 seconds").arg(timeoutMs_ / 1000)
                             : reply->errorString();
    } else {
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        response.body = reply->readAll();
    }
    reply->deleteLater();
    co_return response;
}

QString redactedUrl(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace lumora
