#include "shared/utils/pool_parts.h"

#include "platform/small_object_heap.h"
#include "shared/utils/thread_hand_off.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace lumora {

namespace {

// Shared with the helpers, which may start after the caller has returned: they then find no
// part left and touch nothing else.
struct Parts {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
    int next = 0;                                   // the first part nobody has taken
    int running = 0;                                // parts helpers have taken and not finished
    const std::function<void(int)>* part = nullptr; // valid while a part is left or running
    std::exception_ptr error;

    // A part to build, or -1 when none is left.
    int take(bool helper) {
        std::lock_guard<std::mutex> hold(lock);
        if (next >= count)
            return -1;
        if (helper)
            ++running;
        return next++;
    }
    void build(int at) {
        try {
            (*part)(at);
        } catch (...) {
            std::lock_guard<std::mutex> hold(lock);
            if (!error)
                error = std::current_exception();
        }
    }
};

} // namespace

void runPoolParts(int count, int helpers, const std::function<void(int)>& part) {
    if (count <= 0)
        return;
    auto parts = std::make_shared<Parts>();
    parts->count = count;
    parts->part = &part;
    for (int i = 0; i < std::min(helpers, count - 1); ++i) {
        startOnPool([parts] {
            // The parts are catalogue records, made where the caller's are.
            CatalogueHeapScope heap;
            bool built = false;
            for (int at = parts->take(true); at >= 0; at = parts->take(true)) {
                parts->build(at);
                built = true;
                std::lock_guard<std::mutex> hold(parts->lock);
                --parts->running;
                parts->ended.notify_all();
            }
            if (built)
                releaseThreadFreeMemory();
        });
    }
    for (int at = parts->take(false); at >= 0; at = parts->take(false))
        parts->build(at);
    std::unique_lock<std::mutex> hold(parts->lock);
    parts->ended.wait(hold, [&parts] { return parts->running == 0; });
    if (parts->error)
        std::rethrow_exception(parts->error);
}

} // namespace lumora
