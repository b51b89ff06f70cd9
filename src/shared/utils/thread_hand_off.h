#pragma once

#include "platform/small_object_heap.h"

#include <QFuture>
#include <QFutureInterface>
#include <QRunnable>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <stdexcept>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define LUMORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMORA_THREAD_SANITIZER 1
#endif
#endif

#ifdef LUMORA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace lumora {

// Work handed to the thread pool, and its result handed back. Qt is not built with
// ThreadSanitizer, so the locks with which QThreadPool and QFuture order such a hand-off are
// invisible to it, and every value crossing looks like a race. Going through these helpers makes
// the order visible in sanitizer builds; in other builds the annotations compile to nothing.
namespace thread_hand_off {

// Everything this thread wrote before `release(at)` is seen by a thread after its `acquire(at)`.
// Only for orders that already hold for another reason.
inline void release([[maybe_unused]] const void* at) {
#ifdef LUMORA_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(at));
#endif
}
inline void acquire([[maybe_unused]] const void* at) {
#ifdef LUMORA_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(at));
#endif
}

// Runs `work` on the global pool; the work sees everything written before. QThreadPool reads the
// task before any of our code runs on the worker (QtConcurrent::run's task even moves its copies
// of the arguments there), so the order is tied to the task itself and taken up as its first step.
template <class Work> class PoolTask final : public QRunnable {
public:
    explicit PoolTask(Work work) : work_(std::move(work)) {}
    void run() override {
        acquire(this);
        work_();
    }

private:
    Work work_;
};

template <class Work> void start(Work&& work) {
    auto* task = new PoolTask<std::decay_t<Work>>(std::forward<Work>(work));
    release(task);
    QThreadPool::globalInstance()->start(task);
}

template <class T> struct Slot {
    QFutureInterface<void> done;
    std::optional<T> value;
    std::exception_ptr error;

    T& finished() {
        acquire(this);
        if (error)
            std::rethrow_exception(error);
        if (!value)
            throw std::logic_error("pool work was cancelled before it ran");
        return *value;
    }
};

} // namespace thread_hand_off

// The result of `runOnPool`: like a QFuture, and awaited the same way (co_await moves the result
// out).
template <class T> class PoolWork {
public:
    PoolWork() = default;
    PoolWork(QFuture<void> done, std::shared_ptr<thread_hand_off::Slot<T>> slot)
        : done_(std::move(done)), slot_(std::move(slot)) {}

    bool isValid() const { return done_.isValid(); }
    bool isFinished() const { return done_.isFinished(); }
    void cancel() { done_.cancel(); }

    // Waits for the work when it has not finished yet.
    T result() const {
        QFuture<void> done = done_; // waiting is not const on QFuture
        done.waitForFinished();
        return slot_->finished();
    }

    class Awaiter {
    public:
        Awaiter(const QFuture<void>& done, thread_hand_off::Slot<T>& slot)
            : done_(done), slot_(slot) {}
        bool await_ready() { return done_.await_ready(); }
        void await_suspend(std::coroutine_handle<> waiting) { done_.await_suspend(waiting); }
        T await_resume() {
            done_.await_resume();
            return std::move(slot_.finished());
        }

    private:
        QCoro::detail::awaiter_type_t<QFuture<void>> done_;
        thread_hand_off::Slot<T>& slot_;
    };
    Awaiter operator co_await() & { return Awaiter(done_, *slot_); }

private:
    QFuture<void> done_;
    std::shared_ptr<thread_hand_off::Slot<T>> slot_;
};

// Like QtConcurrent::run(function, args...) on the global pool. The arguments are copied or moved
// in here and passed on to `function` by value, so the last reference to large data is dropped on
// the worker. Such work is the bulk work (catalogues, guides, stored copies, orderings of whole
// lists), so it allocates from the catalogue heap.
template <class Function, class... Args> auto runOnPool(Function&& function, Args&&... args) {
    using Result = std::invoke_result_t<std::decay_t<Function>, std::decay_t<Args>...>;
    static_assert(!std::is_void_v<Result>, "pool work hands back a value");
    auto slot = std::make_shared<thread_hand_off::Slot<Result>>();
    slot->done.reportStarted();
    QFuture<void> done = slot->done.future();
    thread_hand_off::start([slot, function = std::forward<Function>(function),
                            ... args = std::forward<Args>(args)]() mutable {
        if (!slot->done.isCanceled()) {
            CatalogueHeapScope heap;
            try {
                slot->value.emplace(std::invoke(std::move(function), std::move(args)...));
            } catch (...) {
                slot->error = std::current_exception();
            }
        }
        thread_hand_off::release(slot.get());
        // The waiting side owns the slot from here, so the value and any error (whose reference
        // count lives in uninstrumented libstdc++) are destroyed where they were read.
        QFutureInterface<void> done = slot->done;
        slot.reset();
        done.reportFinished();
    });
    return PoolWork<Result>(std::move(done), std::move(slot));
}

// Runs `function` on the global pool with nobody waiting for it.
template <class Function> void startOnPool(Function&& function) {
    thread_hand_off::start(std::forward<Function>(function));
}

} // namespace lumora
