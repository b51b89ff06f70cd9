#include "platform/box_store.h"

#include "platform/box_file_name.h"
#include "platform/box_writer.h"
#include "shared/utils/logger.h"
#include "shared/utils/prefault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <sqlite3.h>
#include <stdexcept>

namespace lumora {
namespace {

constexpr int kText = 0;
constexpr int kJson = 1;
// Texts from this size on stay in the file only: the catalogue copies run to 100 MB and are
// read once per catalogue load.
constexpr qsizetype kLargeText = 1 << 20;

// Reads one large value straight into its own buffer, sparing SQLite's copy; empty and an
// error message when it cannot be read.
QByteArray readLargeValue(sqlite3* db, const QString& key, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_int64 rowid = 0;
    int size = -1;
    if (sqlite3_prepare_v2(db, "SELECT rowid, length(value) FROM entries WHERE key = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        const QByteArray keyUtf8 = key.toUtf8();
        sqlite3_bind_text(stmt, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            rowid = sqlite3_column_int64(stmt, 0);
            size = sqlite3_column_int(stmt, 1);
        }
    }
    sqlite3_finalize(stmt);
    if (size < 0) {
        error = "no value";
        return {};
    }
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db, "main", "entries", "value", rowid, 0, &blob) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_blob_close(blob);
        return {};
    }
    QByteArray bytes(size, Qt::Uninitialized);
    prefaultForWriting(bytes.data(), bytes.size());
    const int rc = sqlite3_blob_read(blob, bytes.data(), size, 0);
    sqlite3_blob_close(blob);
    if (rc != SQLITE_OK) {
        error = sqlite3_errstr(rc);
        return {};
    }
    return bytes;
}

} // namespace

Box::Box(QString name, QString path, std::shared_ptr<BoxWriter> writer)
    : name_(std::move(name)), path_(std::move(path)), writer_(std::move(writer)) {}

QByteArray StoredText::read() const {
    if (!writer_)
        return bytes_;
    writer_->flush();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        qWarning("box file %s unreadable: %s", qPrintable(path_), sqlite3_errmsg(db));
        sqlite3_close(db);
        return {};
    }
    sqlite3_busy_timeout(db, 5000);
    std::string error;
    QByteArray bytes = readLargeValue(db, key_, error);
    sqlite3_close(db);
    if (!error.empty()) // the caller sees an empty copy and fetches a fresh one
        qWarning("box value %s unreadable: %s", qPrintable(key_), error.c_str());
    return bytes;
}

QVariant Box::value(const QString& key) const {
    if (largeTexts_.contains(key))
        return text(key).read();
    return values_.value(key);
}

StoredText Box::text(const QString& key) const {
    const auto large = largeTexts_.constFind(key);
    if (large != largeTexts_.constEnd())
        return StoredText(path_, key, writer_, *large);
    const QVariant v = values_.value(key);
    if (v.typeId() == QMetaType::QByteArray)
        return StoredText(v.toByteArray());
    return v.typeId() == QMetaType::QString ? StoredText(v.toString().toUtf8()) : StoredText();
}

bool Box::put(const QString& key, const QVariant& value) {
    if (inMemory_) {
        values_.insert(key, value);
        return true;
    }
    const bool text =
        value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
    QByteArray bytes = !text ? QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact)
                       : value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                 : value.toString().toUtf8();
    if (bytes.size() > writer_->maxValueBytes()) {
        // Never stored is said, and the older value goes: an empty text reads as "no copy".
        writer_->refuse(path_, key, bytes.size());
        largeTexts_.remove(key);
        values_.insert(key, QString());
        writer_->enqueue(path_, key, kText, QByteArray());
        return false;
    }
    if (!text) {
        largeTexts_.remove(key);
        values_.insert(key, value);
        writer_->enqueue(path_, key, kJson, std::move(bytes));
        return true;
    }
    if (bytes.size() >= kLargeText) {
        // The writer holds the bytes until they are on disk; reads wait for that.
        values_.remove(key);
        largeTexts_.insert(key, bytes.size());
    } else {
        largeTexts_.remove(key);
        values_.insert(key, value);
    }
    writer_->enqueue(path_, key, kText, std::move(bytes));
    return true;
}

BoxStore::BoxStore(QString directory)
    : directory_(std::move(directory)), writer_(std::make_shared<BoxWriter>()) {}

BoxStore::~BoxStore() {
    writer_->flush();
}

QString BoxStore::pathOf(const QString& boxName) const {
    return QDir(directory_).filePath(boxFileName(boxName));
}

namespace {

// Reads a whole box file after SQLite's quick check; throws BoxFileError. `readOnly` tells
// whether SQLite could open the file for reading only (it then opens it so without an error).
BoxContents readContents(const QString& path, bool* readOnly = nullptr) {
    sqlite3* db = BoxWriter::openDatabase(path);
    if (readOnly)
        *readOnly = sqlite3_db_readonly(db, "main") == 1;
    const auto fail = [db, &path](const std::string& what, int code) {
        const std::string message = what + " " + path.toStdString() + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        throw BoxFileError(message, code);
    };
    // Damage inside the file shows only where it is read; the check reads every page once.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK)
        fail("cannot check box file", rc);
    rc = sqlite3_step(check);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    const std::string result = rc == SQLITE_ROW && verdict ? verdict : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW)
        fail("cannot check box file", rc);
    if (result != "ok") {
        sqlite3_close(db);
        throw BoxFileError("box file " + path.toStdString() + " is damaged: " + result,
                           SQLITE_CORRUPT);
    }

    BoxContents contents;
    sqlite3_stmt* stmt = nullptr;
    // Large texts are not read, only noted with their size.
    rc = sqlite3_prepare_v2(db,
                            "SELECT key, kind, length(value),"
                            " CASE WHEN kind <> ?2 OR length(value) < ?1 THEN value END"
                            " FROM entries",
                            -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail("cannot read box file", rc);
    sqlite3_bind_int64(stmt, 1, kLargeText);
    sqlite3_bind_int(stmt, 2, kText);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const QString key = QString::fromUtf8(keyText, sqlite3_column_bytes(stmt, 0));
        const int kind = sqlite3_column_int(stmt, 1);
        const qsizetype size = sqlite3_column_int64(stmt, 2);
        if (kind == kText && size >= kLargeText) {
            contents.largeTexts.insert(key, size);
            continue;
        }
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 3));
        const QByteArray bytes(blob ? blob : "", sqlite3_column_bytes(stmt, 3));
        if (kind == kJson)
            contents.values.insert(key, QJsonDocument::fromJson(bytes).toVariant());
        else
            contents.values.insert(key, QString::fromUtf8(bytes));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail("cannot read box file", rc);
    sqlite3_close(db);
    return contents;
}

// Renames a damaged file (and its write-ahead log) out of the way, dated, so the user keeps it;
// the name it had is free for a fresh box. Empty when it cannot be moved.
QString moveAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    // QDir renames a directory left in the file's place too.
    if (!QDir().rename(path, aside))
        return {};
    if (QFile::exists(path + QStringLiteral("-wal")))
        QFile::rename(path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return aside;
}

const Logger& storeLog() {
    static const Logger logger(QStringLiteral("BoxStore"));
    return logger;
}

// A file that is no usable box whatever is tried again: damaged, no database, a directory, or a
// file SQLite cannot open or write. Busy or short of memory passes and is left alone.
bool unusable(const BoxFileError& e) {
    const int primary = e.code() & 0xFF;
    return e.damaged() || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
           primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH;
}

} // namespace

BoxContents BoxStore::readFile(const QString& path) {
    try {
        bool readOnly = false;
        BoxContents contents = readContents(path, &readOnly);
        if (!readOnly)
            return contents;
        // Everything in it can be shown, nothing can be kept: its values move to a file that
        // can be written; the large texts (catalogue copies) are fetched again.
        contents.largeTexts.clear();
        contents.carriedOver = true;
        const QString aside = moveAside(path);
        if (aside.isEmpty()) {
            storeLog().severe(QStringLiteral("box file %1 cannot be written or moved aside, so "
                                             "the box runs in memory and changes will not be kept")
                                  .arg(path));
            contents.inMemory = true;
            return contents;
        }
        storeLog().severe(QStringLiteral("box file %1 cannot be written; kept as %2, its values "
                                         "carried over to a new file")
                              .arg(path, aside));
        BoxContents fresh = readContents(path);
        fresh.values = std::move(contents.values);
        fresh.carriedOver = true;
        fresh.movedAsideTo = aside;
        return fresh;
    } catch (const BoxFileError& e) {
        if (!unusable(e))
            throw;
        const QString aside = moveAside(path);
        if (aside.isEmpty()) {
            // Without this box the program cannot start (the core box) or show the playlist:
            // it runs without keeping what changes, and says so.
            storeLog().severe(QStringLiteral("%1; the file cannot be moved aside, so the box "
                                             "runs in memory and changes will not be kept")
                                  .arg(QString::fromUtf8(e.what())));
            BoxContents memory;
            memory.inMemory = true;
            return memory;
        }
        storeLog().severe(QStringLiteral("%1; kept as %2, the box starts empty")
                              .arg(QString::fromUtf8(e.what()), aside));
        BoxContents fresh = readContents(path);
        fresh.movedAsideTo = aside;
        return fresh;
    }
}

std::shared_ptr<Box> BoxStore::adopt(const QString& boxName, BoxContents contents) {
    if (auto existing = open_.value(boxName).lock())
        return existing;
    // A file replaced because it was damaged: the writer must not go on writing to the old one.
    if (!contents.movedAsideTo.isEmpty())
        writer_->reopen(pathOf(boxName));
    auto box = std::shared_ptr<Box>(new Box(boxName, pathOf(boxName), writer_));
    box->inMemory_ = contents.inMemory;
    box->movedAsideTo_ = contents.movedAsideTo;
    box->carriedOver_ = contents.carriedOver;
    box->untoldChange_ = contents.inMemory || !contents.movedAsideTo.isEmpty();
    box->largeTexts_ = std::move(contents.largeTexts);
    if (contents.carriedOver && !contents.inMemory) {
        // Into the new file, as if just written.
        for (auto it = contents.values.cbegin(); it != contents.values.cend(); ++it)
            box->put(it.key(), it.value());
    } else {
        box->values_ = std::move(contents.values);
    }
    open_.insert(boxName, box);
    return box;
}

std::shared_ptr<Box> BoxStore::open(const QString& boxName) {
    if (auto existing = open_.value(boxName).lock())
        return existing;
    // Writes still queued for this file must land before it is read back.
    writer_->flush();
    return adopt(boxName, readFile(pathOf(boxName)));
}

void BoxStore::flush() {
    writer_->flush();
}

std::vector<BoxWriteFailure> BoxStore::takeWriteFailures() {
    return writer_->takeFailures();
}

void BoxStore::setMaxValueBytes(qint64 bytes) {
    writer_->setMaxValueBytes(bytes);
}

void BoxStore::close(const QString& boxName) {
    writer_->close(pathOf(boxName));
    open_.remove(boxName);
}

} // namespace lumora
