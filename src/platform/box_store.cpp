#include "platform/box_store.h"

#include "platform/box_file_name.h"
#include "platform/box_writer.h"
#include "shared/utils/prefault.h"

#include <QDir>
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

void Box::put(const QString& key, const QVariant& value) {
    const bool text =
        value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
    if (!text) {
        largeTexts_.remove(key);
        values_.insert(key, value);
        writer_->enqueue(path_, key, kJson,
                         QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
        return;
    }
    QByteArray utf8 =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    if (utf8.size() >= kLargeText) {
        // The writer holds the bytes until they are on disk; reads wait for that.
        values_.remove(key);
        largeTexts_.insert(key, utf8.size());
    } else {
        largeTexts_.remove(key);
        values_.insert(key, value);
    }
    writer_->enqueue(path_, key, kText, std::move(utf8));
}

BoxStore::BoxStore(QString directory)
    : directory_(std::move(directory)), writer_(std::make_shared<BoxWriter>()) {}

BoxStore::~BoxStore() {
    writer_->flush();
}

QString BoxStore::pathOf(const QString& boxName) const {
    return QDir(directory_).filePath(boxFileName(boxName));
}

BoxContents BoxStore::readFile(const QString& path) {
    sqlite3* db = BoxWriter::openDatabase(path);
    BoxContents contents;
    sqlite3_stmt* stmt = nullptr;
    // Large texts are not read, only noted with their size.
    if (sqlite3_prepare_v2(db,
                           "SELECT key, kind, length(value),"
                           " CASE WHEN kind <> ?2 OR length(value) < ?1 THEN value END"
                           " FROM entries",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot read box file: " + message);
    }
    sqlite3_bind_int64(stmt, 1, kLargeText);
    sqlite3_bind_int(stmt, 2, kText);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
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
    sqlite3_close(db);
    return contents;
}

std::shared_ptr<Box> BoxStore::adopt(const QString& boxName, BoxContents contents) {
    if (auto existing = open_.value(boxName).lock())
        return existing;
    auto box = std::shared_ptr<Box>(new Box(boxName, pathOf(boxName), writer_));
    box->values_ = std::move(contents.values);
    box->largeTexts_ = std::move(contents.largeTexts);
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

void BoxStore::close(const QString& boxName) {
    writer_->close(pathOf(boxName));
    open_.remove(boxName);
}

} // namespace lumora
