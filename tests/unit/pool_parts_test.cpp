#include "shared/utils/pool_parts.h"

#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <semaphore>
#include <stdexcept>
#include <vector>

using namespace lumora;

// Every part runs once, whether helpers take some or the pool has no thread free for them (the
// caller then builds them all and is never left waiting); a part's error reaches the caller
// after the others have ended.
TEST(PoolParts, EveryPartRunsOnceEvenWithThePoolBusy) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    for (const bool poolBusy : {false, true}) {
        std::counting_semaphore<> release(0);
        std::counting_semaphore<> busy(0);
        const int threads = pool.maxThreadCount();
        if (poolBusy) {
            for (int i = 0; i < threads; ++i)
                pool.start([&] {
                    busy.release();
                    release.acquire();
                });
            for (int i = 0; i < threads; ++i)
                busy.acquire();
        }
        std::vector<std::atomic<int>> runs(40);
        runPoolParts(40, 7, [&](int at) { ++runs[size_t(at)]; });
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].load(), 1) << "part " << i << (poolBusy ? ", pool busy" : "");
        if (poolBusy)
            release.release(threads);
        pool.waitForDone();
    }

    std::atomic<int> ended = 0;
    EXPECT_THROW(runPoolParts(12, 3,
                              [&](int at) {
                                  ++ended;
                                  if (at == 5)
                                      throw std::runtime_error("part 5 broke");
                              }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 12);
}
