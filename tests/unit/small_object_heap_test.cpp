#include "platform/small_object_heap.h"
#include "shared/utils/thread_hand_off.h"

#include <QString>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace lumora;

namespace {

using Block = std::unique_ptr<char, decltype(&std::free)>;

Block allocate(std::size_t size, char fill) {
    Block block(static_cast<char*>(std::malloc(size)), &std::free);
    std::memset(block.get(), fill, size);
    return block;
}

bool allFilled(const Block& block, std::size_t size, char fill) {
    for (std::size_t i = 0; i < size; ++i) {
        if (block.get()[i] != fill)
            return false;
    }
    return true;
}

// The catalogue area exists only where mimalloc serves malloc (not under a sanitizer's heap).
bool haveCatalogueArea() {
    configureSmallObjectHeap();
    return smallObjectHeapName().contains(QLatin1String("catalogues"));
}

// What a pool worker did, read back on the test's thread.
struct WorkerView {
    bool inAreaBeforeRelease = false;
    bool inAreaAfterRelease = false;
    bool earlierBlockIntact = false;
    bool inAreaAfterScope = true;
};

WorkerView buildReleaseAndGoOn(std::size_t size) {
    WorkerView view;
    std::vector<Block> kept;
    {
        CatalogueHeapScope outer;
        kept.push_back(allocate(size, 'a'));
        view.inAreaBeforeRelease = inCatalogueArea(kept.back().get());
        {
            CatalogueHeapScope inner;
            std::vector<Block> temporaries;
            for (int i = 0; i < 64; ++i)
                temporaries.push_back(allocate(size, 't'));
        }
        releaseThreadFreeMemory();
        kept.push_back(allocate(size, 'b'));
        view.inAreaAfterRelease = inCatalogueArea(kept.back().get());
        view.earlierBlockIntact = allFilled(kept.front(), size, 'a');
    }
    // The heap the scope began on was handed back inside it: the thread must still allocate.
    Block after = allocate(size, 'c');
    view.inAreaAfterScope = inCatalogueArea(after.get());
    return view;
}

} // namespace

TEST(CatalogueHeap, ScopesChooseTheAreaAndGiveTheThreadItsHeapBack) {
    if (!haveCatalogueArea())
        GTEST_SKIP() << "malloc is not mimalloc's in this build";
    const Block before = allocate(64, 'x');
    EXPECT_FALSE(inCatalogueArea(before.get()));
    {
        CatalogueHeapScope outer;
        const Block inOuter = allocate(64, 'x');
        EXPECT_TRUE(inCatalogueArea(inOuter.get()));
        {
            CatalogueHeapScope inner;
            EXPECT_TRUE(inCatalogueArea(allocate(4096, 'x').get()));
        }
        // The inner scope's end leaves the outer one in force.
        EXPECT_TRUE(inCatalogueArea(allocate(64, 'x').get()));
    }
    EXPECT_FALSE(inCatalogueArea(allocate(64, 'x').get()));
}

// Records are made on workers and freed wherever the catalogue is dropped; a worker hands its
// heaps back after each build and goes on building.
TEST(CatalogueHeap, WorkersBuildReleaseAndGoOnWhileTheirBlocksStayValid) {
    if (!haveCatalogueArea())
        GTEST_SKIP() << "malloc is not mimalloc's in this build";
    for (std::size_t size : {std::size_t(48), std::size_t(16320), std::size_t(3) << 20}) {
        SCOPED_TRACE(size);
        const WorkerView view = runOnPool(&buildReleaseAndGoOn, size).result();
        EXPECT_TRUE(view.inAreaBeforeRelease);
        EXPECT_TRUE(view.inAreaAfterRelease);
        EXPECT_TRUE(view.earlierBlockIntact);
        EXPECT_FALSE(view.inAreaAfterScope);
    }

    // Made in the area on one thread, read and freed on another.
    Block made(nullptr, &std::free);
    std::thread maker([&made] {
        CatalogueHeapScope heap;
        made = allocate(1 << 16, 'm');
        releaseThreadFreeMemory();
    });
    maker.join();
    EXPECT_TRUE(inCatalogueArea(made.get()));
    EXPECT_TRUE(allFilled(made, 1 << 16, 'm'));
    made.reset();
}
