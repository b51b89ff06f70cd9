#pragma once

#include "repositories/http_client.h"
#include "shared/utils/thread_hand_off.h"

#include <QNetworkRequest>
#include <QThread>

class QNetworkAccessManager;

namespace lumora {

// A thread of its own with its own network access manager, on which list answers (up to
// hundreds of MB) are read and grown, so that their copying and the first touch of their
// memory never hold up the thread that asked for them.
class ListReaderThread {
public:
    ListReaderThread();
    // Aborts the answers still being read (their waiters get a failed answer) and stops.
    ~ListReaderThread();
    ListReaderThread(const ListReaderThread&) = delete;
    ListReaderThread& operator=(const ListReaderThread&) = delete;

    // Sends the request on this thread and reads its answer within `limits`; awaited from the
    // calling thread, which it resumes there.
    PoolWork<HttpResponse> get(QNetworkRequest request, AnswerLimits limits, QString what,
                               int inactivityMs);

private:
    QThread thread_;
    QObject* context_ = nullptr; // lives on thread_, with its network access manager
};

} // namespace lumora
