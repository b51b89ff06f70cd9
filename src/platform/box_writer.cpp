#include "platform/box_writer.h"

#include "shared/utils/logger.h"

#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

namespace lumora {

namespace {

// Values of this size and more are written a few MB at a time into a blob of zeros inserted
// first: inserted whole, SQLite would first copy the value into one record buffer as large as
// itself (hundreds of MB for a catalogue copy).
constexpr qsizetype kWrittenInSteps = qsizetype(4) << 20;

int fillBlob(sqlite3* db, sqlite3_int64 row, const QByteArray& value) {
    sqlite3_blob* blob = nullptr;
    int rc = sqlite3_blob_open(db, "main", "entries", "value", row, 1, &blob);
    constexpr qsizetype step = qsizetype(4) << 20;
    for (qsizetype at = 0; rc == SQLITE_OK && at < value.size(); at += step)
        rc = sqlite3_blob_write(blob, value.constData() + at,
                                int(std::min(step, value.size() - at)), int(at));
    const int closed = sqlite3_blob_close(blob);
    return rc == SQLITE_OK ? closed : rc;
}

} // namespace

namespace {

const Logger& boxLog() {
    static const Logger logger(QStringLiteral("BoxStore"));
    return logger;
}

} // namespace

bool BoxFileError::damaged() const {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xFF gives 11, SQLITE_CORRUPT.
    const int primary = code_ & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

sqlite3* BoxWriter::openDatabase(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    const int opened = sqlite3_open_v2(
        file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    if (opened != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // the text is copied before that.
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw BoxFileError("cannot open box file " + file.toStdString() + ": " + message, opened);
    }
    sqlite3_extended_result_codes(db, 1);
    // Box files are also read through other connections, so a locked file is retried for up to 5
    // seconds before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // WAL keeps every committed write across a killed process; a torn write is rolled back.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS entries("
        " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB NOT NULL);";
    char* error = nullptr;
    const int prepared = sqlite3_exec(db, setup, nullptr, nullptr, &error);
    if (prepared != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw BoxFileError("cannot prepare box file " + file.toStdString() + ": " + message,
                           prepared);
    }
    return db;
}

// Leaves only a note, because the connection may be in use on the writer thread; commitFile acts
// on it before its next transaction.
void BoxWriter::reopen(const QString& path) {
    std::lock_guard lock(mutex_);
    reopen_.push_back(path.toStdString());
}

namespace {

qint64 sqliteValueLimit() {
    // The limit this SQLite was built with, as a fresh connection reports it.
    sqlite3* db = nullptr;
    qint64 bytes = 1000000000;
    // A new limit of -1 changes nothing and returns the current one; the preset number stays when
    // no connection can be opened.
    if (sqlite3_open(":memory:", &db) == SQLITE_OK)
        bytes = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
    sqlite3_close(db);
    return bytes;
}

} // namespace

// thread_ is declared last in the class, so everything run() touches is constructed before the
// thread starts.
BoxWriter::BoxWriter() : maxValueBytes_(sqliteValueLimit()), thread_([this] { run(); }) {}

BoxWriter::~BoxWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // run() returns only once the queue is empty, so pending writes are still attempted; after the
    // join the connections can be closed without a lock.
    thread_.join();
    for (auto& [path, db] : databases_)
        sqlite3_close(db);
}

void BoxWriter::enqueue(const QString& path, const QString& key, int kind, QByteArray value) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Write{path, key, kind, std::move(value)});
        // Counted under the same lock as the push, so a flush never sees one without the other.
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
    // Fixed at the call: with enqueued_ at 7 the wait ends once committed_ reaches 7, even if
    // other threads have queued two more by then.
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
            // Swapping keeps the lock short, so callers can go on queueing during the disk work.
            batch.swap(queue_);
        }
        // Includes close markers, since enqueue counted them too; without them flush would wait
        // forever.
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
            // Raised only after the commits, so failures of these writes are already listed when
            // flush returns.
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
    // The pointers refer into the batch, which must stay unchanged until every file is done.
    // Writes to a, b, a become two transactions, a with both of its writes in order, then b.
    std::unordered_map<std::string, std::vector<const Write*>> byFile;
    for (const Write& w : batch) {
        std::string path = w.path.toStdString();
        auto [it, inserted] = byFile.try_emplace(path);
        if (inserted)
            order.push_back(path);
        it->second.push_back(&w);
    }
    for (const std::string& path : order)
        commitFile(path, byFile[path]);
}

void BoxWriter::fail(const std::string& path, const Write& write, const QString& reason) {
    // Runs on the writer thread and, through refuse, on a caller's; the mutex is not recursive, so
    // it must not be held here.
    boxLog().warning(QStringLiteral("write of \"%1\" to %2 failed: %3")
                         .arg(write.key, QString::fromStdString(path), reason));
    std::lock_guard lock(mutex_);
    failures_.push_back(BoxWriteFailure{QString::fromStdString(path), write.key, reason});
}

void BoxWriter::commitFile(const std::string& path, const std::vector<const Write*>& writes) {
    sqlite3*& db = databases_[path];
    {
        std::lock_guard lock(mutex_);
        const auto stale = std::find(reopen_.begin(), reopen_.end(), path);
        if (stale != reopen_.end()) {
            reopen_.erase(stale);
            sqlite3_close(db);
            db = nullptr;
        }
    }
    if (!db) {
        try {
            db = openDatabase(QString::fromStdString(path));
        } catch (const std::exception& e) {
            db = nullptr;
            for (const Write* w : writes)
                fail(path, *w, QString::fromUtf8(e.what()));
            return;
        }
    }
    const auto reason = [db] { return QString::fromUtf8(sqlite3_errmsg(db)); };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString why = reason();
        for (const Write* w : writes)
            fail(path, *w, why);
        return;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?, ?, ?)",
                           -1, &insert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM entries WHERE key = ?", -1, &remove, nullptr) !=
            SQLITE_OK) {
        const QString why = reason();
        sqlite3_finalize(insert);
        sqlite3_finalize(remove);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (const Write* w : writes)
            fail(path, *w, why);
        return;
    }
    std::vector<const Write*> written;
    for (const Write* w : writes) {
        const QByteArray key = w->key.toUtf8();
        int rc = sqlite3_bind_text(insert, 1, key.constData(), static_cast<int>(key.size()),
                                   SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int(insert, 2, w->kind);
        const bool inSteps = w->value.size() >= kWrittenInSteps;
        if (rc == SQLITE_OK)
            rc = inSteps ? sqlite3_bind_zeroblob64(insert, 3, sqlite3_uint64(w->value.size()))
                         : sqlite3_bind_blob64(insert, 3, w->value.constData(),
                                               sqlite3_uint64(w->value.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(insert);
        if (rc == SQLITE_DONE && inSteps &&
            fillBlob(db, sqlite3_last_insert_rowid(db), w->value) != SQLITE_OK)
            rc = SQLITE_ERROR;
        const QString why = rc == SQLITE_DONE ? QString() : reason();
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (why.isEmpty()) {
            written.push_back(w);
            continue;
        }
        fail(path, *w, why);
        // The older value goes too: a reader must find no copy rather than an outdated one.
        sqlite3_bind_text(remove, 1, key.constData(), static_cast<int>(key.size()),
                          SQLITE_TRANSIENT);
        sqlite3_step(remove);
        sqlite3_reset(remove);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString why = reason();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (const Write* w : written)
            fail(path, *w, why);
    }
}

std::vector<BoxWriteFailure> BoxWriter::takeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

void BoxWriter::refuse(const QString& path, const QString& key, qint64 size) {
    const QString reason =
        QStringLiteral("%1 bytes is over the store's limit of %2 bytes for one value")
            .arg(size)
            .arg(maxValueBytes_.load());
    // Only the key is used, for the report; nothing is queued, so the counters stay as they are.
    Write write{path, key, 0, {}};
    fail(path.toStdString(), write, reason);
}

} // namespace lumora
