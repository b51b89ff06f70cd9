/*
 * Streams one HTTP answer into a temporary file and reports either its path or an error text. A
 * shared drain step moves bytes from the reply to disk, first as they arrive and once more after
 * the reply has finished without error. The temporary file deletes itself when the coroutine ends
 * unless the success branch keeps it.
 */
#include "repositories/guide_download.h"

#include "repositories/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <qcoro/qcoronetworkreply.h>

namespace lumora {

QCoro::Task<GuideDownload> downloadGuide(QNetworkAccessManager& network, QUrl url,
                                         QString directory, int inactivityTimeoutMs,
                                         qint64 maxBytes) {
    GuideDownload result;
    QTemporaryFile file(directory + QStringLiteral("/guide-XXXXXX.download"));
    if (!file.open()) {
        result.error = QStringLiteral("no room for the guide in the store directory");
        co_return result;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, HttpClient::userAgent());
    request.setTransferTimeout(inactivityTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // Caps what Qt buffers, so a slow disk holds the transfer back instead of filling memory.
    reply->setReadBufferSize(qint64(4) << 20);
    bool tooLarge = false;
    bool writeFailed = false;
    qint64 written = 0;
    auto drain = [&] {
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(qint64(1) << 20);
            written += chunk.size();
            // The bound is checked before the write, so the file itself never exceeds maxBytes.
            if (written > maxBytes) {
                tooLarge = true;
                reply->abort();
                return;
            }
            if (file.write(chunk) != chunk.size()) {
                writeFailed = true;
                reply->abort();
                return;
            }
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    co_await reply;
    reply->disconnect();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Picks up bytes still buffered at the finish; this may itself set tooLarge or writeFailed, so
    // the outcome is judged afterwards.
    if (!tooLarge && !writeFailed && reply->error() == QNetworkReply::NoError)
        drain();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // The order matters: abort() leaves OperationCanceledError, the same code as a transfer
    // time-out, so the two flags come first. The status comes before the general error because a
    // 404 sets both, and it should read as "the server answered 404".
    if (tooLarge) {
        result.error =
            QStringLiteral("the guide is larger than %1 MB; stopped reading").arg(maxBytes >> 20);
    } else if (writeFailed || !file.flush()) {
        result.error = QStringLiteral("the guide could not be written to the store directory");
    } else if (error == QNetworkReply::OperationCanceledError) {
        result.error =
            QStringLiteral("no answer within %1 seconds").arg(inactivityTimeoutMs / 1000);
    } else if (status != 0 && (status < 200 || status > 299)) {
        result.error = QStringLiteral("the server answered %1").arg(status);
    } else if (error != QNetworkReply::NoError) {
        result.error = errorText;
    } else if (written == 0) {
        result.error = QStringLiteral("the guide is empty");
    } else {
        file.setAutoRemove(false);
        result.path = file.fileName();
        result.bytes = written;
    }
    co_return result;
}

} // namespace lumora
