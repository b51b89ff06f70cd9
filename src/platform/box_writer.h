#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace lumora {

// A box file that cannot be opened or read, with SQLite's result code.
class BoxFileError : public std::runtime_error {
public:
    BoxFileError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    // SQLite says the file is damaged or is no database at all.
    bool damaged() const;

private:
    int code_;
};

// A write that did not reach its box file, with SQLite's reason.
struct BoxWriteFailure {
    QString path;
    QString key;
    QString reason;
};

// Persists box writes in the order they were made, on a thread of its own, batching whatever
// queued up meanwhile into one transaction per file.
class BoxWriter {
public:
    BoxWriter();
    ~BoxWriter();

    void enqueue(const QString& path, const QString& key, int kind, QByteArray value);
    // Blocks until every write enqueued before the call is committed (or has failed).
    void flush();
    // Writes that failed since the last call, oldest first. Each was logged once; a key whose
    // write failed holds no older value in its file either, so a stale copy is never read back.
    std::vector<BoxWriteFailure> takeFailures();
    // Commits every write to the file enqueued so far, then lets go of the file; a later write
    // opens it again.
    void close(const QString& path);

    // The largest value one row can hold (SQLite's own limit unless lowered by a test); larger
    // values are refused before they are queued, logged and counted among the failures.
    qint64 maxValueBytes() const { return maxValueBytes_; }
    void setMaxValueBytes(qint64 bytes) { maxValueBytes_ = bytes; }
    void refuse(const QString& path, const QString& key, qint64 size);

    // Creates the table of a box file when missing; used by opening too. Throws BoxFileError.
    static sqlite3* openDatabase(const QString& path);
    // The next write to `path` opens the file afresh (it was replaced underneath).
    void reopen(const QString& path);

private:
    struct Write {
        QString path;
        QString key;
        int kind;
        QByteArray value;
    };

    void run();
    void commit(std::deque<Write>& batch);
    void commitFile(const std::string& path, const std::vector<const Write*>& writes);
    void fail(const std::string& path, const Write& write, const QString& reason);
    void closeDatabase(const std::string& path);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Write> queue_;
    std::uint64_t enqueued_ = 0;
    std::uint64_t committed_ = 0;
    bool stopping_ = false;
    std::vector<BoxWriteFailure> failures_;
    std::vector<std::string> reopen_;
    std::atomic<qint64> maxValueBytes_;
    std::unordered_map<std::string, sqlite3*> databases_; // writer thread only
    std::thread thread_;
};

} // namespace lumora
