#include "repositories/list_reader_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <functional>

namespace lumora {

namespace {

using Slot = thread_hand_off::Slot<HttpResponse>;

// Work for the reader thread, made whole before it is posted: Qt orders a posted event after
// what the poster wrote before, with locks TSan cannot see, so the event is released before the
// post and acquired before it runs (in TSan builds; nothing in others).
class WorkEvent final : public QEvent {
public:
    explicit WorkEvent(std::function<void(QNetworkAccessManager&)> work)
        : QEvent(type()), work_(std::move(work)) {}
    static QEvent::Type type() {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    void run(QNetworkAccessManager& manager) { work_(manager); }

private:
    std::function<void(QNetworkAccessManager&)> work_;
};

} // namespace

// Lives on the reader thread with its network access manager, made with the first work.
class ReaderContext final : public QObject {
    Q_OBJECT
public:
    // Deleted on the reader thread as it finishes, after the owner's last look at it (below).
    ~ReaderContext() override { thread_hand_off::acquire(this); }
    Q_INVOKABLE void abortAll() {
        if (!manager_)
            return;
        for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>())
            reply->abort();
    }
    bool event(QEvent* e) override {
        // Before anything of the event is read (its type too).
        thread_hand_off::acquire(e);
        if (e->type() != WorkEvent::type())
            return QObject::event(e);
        auto* work = static_cast<WorkEvent*>(e);
        if (!manager_)
            manager_ = new QNetworkAccessManager(this);
        work->run(*manager_);
        return true;
    }

private:
    QNetworkAccessManager* manager_ = nullptr;
};

namespace {

void post(QObject* context, std::function<void(QNetworkAccessManager&)> work) {
    auto* event = new WorkEvent(std::move(work));
    thread_hand_off::release(event);
    QCoreApplication::postEvent(context, event);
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
    context_ = new ReaderContext;
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start();
}

ListReaderThread::~ListReaderThread() {
    // Called by name: no closure crosses the threads. Each abort finishes its reply at once,
    // which ends its reading with a failure.
    QMetaObject::invokeMethod(context_, "abortAll", Qt::BlockingQueuedConnection);
    // The call read the context (its meta-object) here; the reader thread deletes it once it
    // has quit, ordered by Qt's locks, which TSan does not see.
    thread_hand_off::release(context_);
    thread_.quit();
    thread_.wait();
}

PoolWork<HttpResponse> ListReaderThread::get(QNetworkRequest request, AnswerLimits limits,
                                             QString what, int inactivityMs) {
    auto slot = std::make_shared<Slot>();
    slot->done.reportStarted();
    QFuture<void> done = slot->done.future();
    thread_hand_off::release(slot.get());
    post(context_, [request = std::move(request), limits, what = std::move(what), inactivityMs,
                    slot](QNetworkAccessManager& manager) mutable {
        QCoro::Task<> reading = readInto(&manager, std::move(request), limits, std::move(what),
                                         inactivityMs, std::move(slot));
        Q_UNUSED(reading);
    });
    return PoolWork<HttpResponse>(std::move(done), std::move(slot));
}

} // namespace lumora

#include "list_reader_thread.moc"
