#pragma once

#include <memory>
#include <new>
#include <utility>

namespace lumora {

// Builds records a block at a time. Each record is handed out as a shared_ptr of its own that
// shares its block's count, so it costs neither an allocation nor a control block; the block goes
// with the last of its records. Not thread-safe: one per building thread.
template <class Record> class RecordArena {
    // A block and its count come just under 16 KB, one of the allocator's size classes; a few
    // bytes over, and a fifth of each block would go unused.
    static constexpr int PerBlock = int((16384 - 64) / sizeof(Record));
    static_assert(PerBlock > 0);

public:
    template <class... Args> std::shared_ptr<Record> make(Args&&... args) {
        if (!block_ || block_->count == PerBlock)
            block_ = std::make_shared<Block>();
        // A constructor that throws leaves the slot to the next record.
        Record* record = ::new (block_->slot(block_->count)) Record(std::forward<Args>(args)...);
        ++block_->count;
        return std::shared_ptr<Record>(block_, record);
    }

private:
    struct Block {
        // Left uninitialised: each slot is written by its record's constructor.
        Block() {}
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block() {
            for (int i = 0; i < count; ++i)
                std::launder(reinterpret_cast<Record*>(slot(i)))->~Record();
        }
        void* slot(int i) { return storage + std::size_t(i) * sizeof(Record); }

        alignas(Record) unsigned char storage[PerBlock * sizeof(Record)];
        int count = 0;
    };
    std::shared_ptr<Block> block_;
};

} // namespace lumora
