#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

struct sqlite3;

namespace lumora {

// Persists box writes in the order they were made, on a thread of its own, batching whatever
// queued up meanwhile into one transaction per file.
class BoxWriter {
public:
    BoxWriter();
    ~BoxWriter();

    void enqueue(const QString& path, const QString& key, int kind, QByteArray value);
    // Blocks until every write enqueued before the call is committed.
    void flush();
    // Commits every write to the file enqueued so far, then lets go of the file; a later write
    // opens it again.
    void close(const QString& path);

    // Creates the table of a box file when missing; used by opening too.
    static sqlite3* openDatabase(const QString& path);

private:
    struct Write {
        QString path;
        QString key;
        int kind;
        QByteArray value;
    };

    void run();
    void commit(std::deque<Write>& batch);
    void closeDatabase(const std::string& path);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Write> queue_;
    std::uint64_t enqueued_ = 0;
    std::uint64_t committed_ = 0;
    bool stopping_ = false;
    std::unordered_map<std::string, sqlite3*> databases_; // writer thread only
    std::thread thread_;
};

} // namespace lumora
