#include "shared/utils/thread_hand_off.h"
#include "support/qstring_printer.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotask.h>
#include <semaphore>
#include <stdexcept>

using namespace lumora;

namespace {

int addOne(std::shared_ptr<const int> value) {
    return *value + 1;
}

int fail(int) {
    throw std::runtime_error("the build broke");
}

template <class T> QCoro::Task<T> await(PoolWork<T> work) {
    co_return co_await work;
}

// QCoro::waitFor never returns when the awaited task throws, so the error is caught in here.
QCoro::Task<QString> errorOf(PoolWork<int> work) {
    try {
        co_await work;
    } catch (const std::runtime_error& error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QStringLiteral("no error came back");
}

} // namespace

// The large inputs handed to the pool must be freed there, not on the UI thread that awaits.
TEST(PoolWork, AwaitGivesTheResultAndTheWorkerDropsTheArguments) {
    std::atomic<QThread*> freedOn{nullptr};
    auto value = std::shared_ptr<const int>(new int(41), [&freedOn](const int* v) {
        freedOn = QThread::currentThread();
        delete v;
    });
    EXPECT_EQ(QCoro::waitFor(await(runOnPool(&addOne, std::move(value)))), 42);
    ASSERT_NE(freedOn.load(), nullptr);
    EXPECT_NE(freedOn.load(), QThread::currentThread());
}

TEST(PoolWork, ErrorOnTheWorkerComesOutOfTheAwait) {
    EXPECT_EQ(QCoro::waitFor(errorOf(runOnPool(&fail, 1))), QStringLiteral("the build broke"));
}

TEST(PoolWork, ResultWaitsForUnfinishedWork) {
    std::binary_semaphore go{0};
    PoolWork<int> work = runOnPool([&go] {
        go.acquire();
        return 7;
    });
    EXPECT_TRUE(work.isValid());
    EXPECT_FALSE(work.isFinished());
    go.release();
    EXPECT_EQ(work.result(), 7);
    EXPECT_TRUE(work.isFinished());
}
