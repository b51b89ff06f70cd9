#include "repositories/list_reader_thread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace lumora {

namespace {

using Slot = thread_hand_off::Slot<HttpResponse>;

// Work posted to the reader thread: Qt orders a posted call after what the poster wrote before,
// with locks TSan cannot see. Each post releases this, each posted call acquires it first (its
// own captures included), which tells TSan of that order; in other builds both are nothing.
const char posted = 0;

template <class Work> void post(QObject* context, Work work, Qt::ConnectionType type) {
    thread_hand_off::release(&posted);
    QMetaObject::invokeMethod(
        context,
        [work = std::move(work)]() mutable {
            thread_hand_off::acquire(&posted);
            work();
        },
        type);
}

// Runs on the reader thread. Plain arguments only: g++ 12 destroys lambdas and temporaries kept
// across a coroutine's await twice.
QCoro::Task<> readInto(QNetworkAccessManager* manager, QNetworkRequest request, AnswerLimits limits,
                       QString what, int inactivityMs, std::shared_ptr<Slot> slot) {
    thread_hand_off::acquire(slot.get());
    QNetworkReply* reply = manager->get(request);
    HttpResponse response = co_await HttpClient::read(reply, limits, std::move(what), inactivityMs);
    slot->value.emplace(std::move(response));
    thread_hand_off::release(slot.get());
    // The waiting side owns the slot from here: the body is freed where it is used.
    QFutureInterface<void> done = slot->done;
    slot.reset();
    done.reportFinished();
}

} // namespace

ListReaderThread::ListReaderThread() {
    thread_.setObjectName(QStringLiteral("ListReader"));
    context_ = new QObject;
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start();
    post(
        context_,
        [this] {
            manager_ = new QNetworkAccessManager(context_);
            thread_hand_off::release(&manager_);
        },
        Qt::BlockingQueuedConnection);
    // The blocking call orders the manager's creation before its use here, in a way TSan
    // cannot see (Qt's locks are not instrumented).
    thread_hand_off::acquire(&manager_);
}

ListReaderThread::~ListReaderThread() {
    post(
        context_,
        [this] {
            // Each abort finishes its reply at once, which ends its reading with a failure.
            for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>())
                reply->abort();
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

PoolWork<HttpResponse> ListReaderThread::get(QNetworkRequest request, AnswerLimits limits,
                                             QString what, int inactivityMs) {
    auto slot = std::make_shared<Slot>();
    slot->done.reportStarted();
    QFuture<void> done = slot->done.future();
    thread_hand_off::release(slot.get());
    post(
        context_,
        [manager = manager_, request = std::move(request), limits, what = std::move(what),
         inactivityMs, slot]() mutable {
            QCoro::Task<> reading = readInto(manager, std::move(request), limits, std::move(what),
                                             inactivityMs, std::move(slot));
            Q_UNUSED(reading);
        },
        Qt::QueuedConnection);
    return PoolWork<HttpResponse>(std::move(done), std::move(slot));
}

} // namespace lumora
