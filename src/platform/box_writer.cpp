#include "platform/box_writer.h"

#include <sqlite3.h>
#include <stdexcept>

namespace lumora {

sqlite3* BoxWriter::openDatabase(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open box file " + file.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(db, 5000);
    // WAL keeps every committed write across a killed process; a torn write is rolled back.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS entries("
        " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB NOT NULL);";
    char* error = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("cannot prepare box file " + file.toStdString() + ": " + message);
    }
    return db;
}

BoxWriter::BoxWriter() : thread_([this] { run(); }) {}

BoxWriter::~BoxWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    for (auto& [path, db] : databases_)
        sqlite3_close(db);
}

void BoxWriter::enqueue(const QString& path, const QString& key, int kind, QByteArray value) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Write{path, key, kind, std::move(value)});
        ++enqueued_;
    }
    wake_.notify_one();
}

// Marks a queued close among the writes; never a kind a value is stored with.
constexpr int kCloseMarker = -1;

void BoxWriter::close(const QString& path) {
    enqueue(path, QString(), kCloseMarker, QByteArray());
    flush();
}

void BoxWriter::flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = enqueued_;
    done_.wait(lock, [&] { return committed_ >= target; });
}

void BoxWriter::run() {
    for (;;) {
        std::deque<Write> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty() && stopping_)
                return;
            batch.swap(queue_);
        }
        const auto count = batch.size();
        // A close takes effect where it was queued: the writes before it land first.
        std::deque<Write> part;
        for (Write& w : batch) {
            if (w.kind != kCloseMarker) {
                part.push_back(std::move(w));
                continue;
            }
            commit(part);
            part.clear();
            closeDatabase(w.path.toStdString());
        }
        commit(part);
        {
            std::lock_guard lock(mutex_);
            committed_ += count;
        }
        done_.notify_all();
    }
}

void BoxWriter::closeDatabase(const std::string& path) {
    if (auto it = databases_.find(path); it != databases_.end()) {
        sqlite3_close(it->second);
        databases_.erase(it);
    }
}

void BoxWriter::commit(std::deque<Write>& batch) {
    // One transaction per file, files in the order their first write arrived.
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<const Write*>> byFile;
    for (const Write& w : batch) {
        std::string path = w.path.toStdString();
        auto [it, inserted] = byFile.try_emplace(path);
        if (inserted)
            order.push_back(path);
        it->second.push_back(&w);
    }
    for (const std::string& path : order) {
        sqlite3*& db = databases_[path];
        try {
            if (!db)
                db = openDatabase(QString::fromStdString(path));
        } catch (const std::exception&) {
            db = nullptr;
            continue; // the in-memory value stays; nothing else can be done for this file
        }
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?, ?, ?)",
                           -1, &stmt, nullptr);
        for (const Write* w : byFile[path]) {
            const QByteArray key = w->key.toUtf8();
            sqlite3_bind_text(stmt, 1, key.constData(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(stmt, 2, w->kind);
            sqlite3_bind_blob(stmt, 3, w->value.constData(), static_cast<int>(w->value.size()),
                              SQLITE_STATIC);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

} // namespace lumora
