/*
 * Moves unpacking to a worker thread and serves its text through ordinary device reads. The worker
 * pushes blocks of up to 1 MB onto a queue; the reader takes them one at a time and copies from
 * the current one. One mutex guards the queue and flags, and one condition variable signals
 * changes in both directions. The end is a read of 0 whether or not unpacking failed, so failure()
 * has to be asked afterwards.
 */
#include "repositories/guide_unpack_thread.h"

#include "repositories/guide_decompression.h"
#include "repositories/xmltv_programme_filter.h"

#include <QFile>
#include <cstring>

namespace lumora {

namespace {
constexpr qint64 kBlockBytes = qint64(1) << 20;
// With one more block being filled and one being read, about 6 MB of blocks exist at most.
constexpr size_t kBlocksWaiting = 4;
} // namespace

GuideUnpackThread::GuideUnpackThread(QString path, qint64 maxUnpackedBytes,
                                     std::optional<GuideProgrammeJudge> judge)
    : judge_(std::move(judge)) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    worker_ = std::thread(&GuideUnpackThread::unpack, this, std::move(path), maxUnpackedBytes);
}

GuideUnpackThread::~GuideUnpackThread() {
    {
        // Set under the mutex so that a worker about to wait cannot miss it; the join then keeps
        // the members alive until the worker has left them.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void GuideUnpackThread::unpack(QString path, qint64 maxUnpackedBytes) {
    QFile file(path);
    QString failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("the downloaded guide could not be opened");
    } else {
        GuideUnpacker unpacker(file, maxUnpackedBytes);
        std::optional<XmltvProgrammeFilter> filter;
        if (judge_)
            filter.emplace(unpacker, judge_->keeps, kBlockBytes, [this] {
                waitForReader();
                judge_->readerHasAll();
            });
        QIODevice& text = filter ? static_cast<QIODevice&>(*filter) : unpacker;
        while (true) {
            QByteArray block(kBlockBytes, Qt::Uninitialized);
            const qint64 n = text.read(block.data(), kBlockBytes);
            if (n <= 0)
                break;
            block.truncate(n);
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || blocks_.size() < kBlocksWaiting; });
            if (stop_)
                return;
            // The count travels with its block because the worker runs ahead: its current total
            // may include programmes left out of text the reader has not reached.
            blocks_.push_back({std::move(block), filter ? filter->skippedProgrammes() : 0});
            lock.unlock();
            changed_.notify_all();
        }
        if (unpacker.failed())
            failure = unpacker.errorString();
    }
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        failure_ = failure;
    }
    changed_.notify_all();
}

void GuideUnpackThread::waitForReader() {
    std::unique_lock lock(mutex_);
    // An empty queue alone is not enough, as the reader may still be working through its last
    // block. Once both hold, it stays blocked until this thread pushes a block or finishes.
    changed_.wait(lock, [this] { return stop_ || (readerWaiting_ && blocks_.empty()); });
}

qint64 GuideUnpackThread::skippedProgrammes() const {
    std::lock_guard lock(mutex_);
    return skipped_;
}

bool GuideUnpackThread::atEnd() const {
    std::lock_guard lock(mutex_);
    return done_ && blocks_.empty() && currentAt_ == current_.size();
}

QString GuideUnpackThread::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

qint64 GuideUnpackThread::readData(char* data, qint64 maxSize) {
    if (currentAt_ == current_.size()) {
        std::unique_lock lock(mutex_);
        if (blocks_.empty()) {
            readerWaiting_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return done_ || !blocks_.empty(); });
            readerWaiting_ = false;
        }
        if (blocks_.empty())
            return 0; // the end
        current_ = std::move(blocks_.front().bytes);
        skipped_ = blocks_.front().skippedBefore;
        blocks_.pop_front();
        currentAt_ = 0;
        lock.unlock();
        changed_.notify_all();
    }
    // Copied without the lock, since the worker never touches current_.
    const qint64 n = std::min<qint64>(maxSize, current_.size() - currentAt_);
    std::memcpy(data, current_.constData() + currentAt_, size_t(n));
    currentAt_ += n;
    return n;
}

} // namespace lumora
