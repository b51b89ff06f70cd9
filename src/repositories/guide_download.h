#pragma once

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace lumora {

struct GuideDownload {
    QString path;  // the file it went to; empty on failure
    QString error; // why it failed, in words
    qint64 bytes = 0;
};

// Fetches one guide into a file in `directory`, as it arrives: a guide is often hundreds of MB,
// which never has to sit in memory. Our User-Agent, an inactivity time-out, and a bound on the
// bytes on the wire (the unpacked size is bounded where it is read).
QCoro::Task<GuideDownload> downloadGuide(QNetworkAccessManager& network, QUrl url,
                                         QString directory, int inactivityTimeoutMs,
                                         qint64 maxBytes);

} // namespace lumora
