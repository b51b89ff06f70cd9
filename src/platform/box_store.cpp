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
// Texts from this size on stay in their stored UTF-8 in memory: the catalogue copies run to
// 100 MB and would double as UTF-16.
constexpr qsizetype kLargeText = 1 << 20;

// Empty and an error message when the value cannot be read.
QByteArray readLargeValue(sqlite3* db, sqlite3_int64 rowid, int size, std::string& error) {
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

void Box::put(const QString& key, const QVariant& value) {
    values_.insert(key, value);
    if (value.typeId() == QMetaType::QString) {
        writer_->enqueue(path_, key, kText, value.toString().toUtf8());
    } else if (value.typeId() == QMetaType::QByteArray) {
        writer_->enqueue(path_, key, kText, value.toByteArray());
    } else {
        writer_->enqueue(path_, key, kJson,
                         QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    }
}

BoxStore::BoxStore(QString directory)
    : directory_(std::move(directory)), writer_(std::make_shared<BoxWriter>()) {}

BoxStore::~BoxStore() {
    writer_->flush();
}

QString BoxStore::pathOf(const QString& boxName) const {
    return QDir(directory_).filePath(boxFileName(boxName));
}

QHash<QString, QVariant> BoxStore::readFile(const QString& path) {
    sqlite3* db = BoxWriter::openDatabase(path);
    QHash<QString, QVariant> values;
    sqlite3_stmt* stmt = nullptr;
    // Large values are not selected: they are read straight into their own buffer below, which
    // spares SQLite's copy of 100 MB.
    if (sqlite3_prepare_v2(db,
                           "SELECT key, kind, length(value) < ?1, length(value), rowid,"
                           " CASE WHEN length(value) < ?1 THEN value END FROM entries",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot read box file: " + message);
    }
    sqlite3_bind_int64(stmt, 1, kLargeText);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const QString key = QString::fromUtf8(keyText, sqlite3_column_bytes(stmt, 0));
        const int kind = sqlite3_column_int(stmt, 1);
        QByteArray bytes;
        if (sqlite3_column_int(stmt, 2)) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 5));
            bytes = QByteArray(blob ? blob : "", sqlite3_column_bytes(stmt, 5));
        } else {
            std::string error;
            bytes = readLargeValue(db, sqlite3_column_int64(stmt, 4), sqlite3_column_int(stmt, 3),
                                   error);
            if (!error.empty()) {
                sqlite3_finalize(stmt);
                sqlite3_close(db);
                throw std::runtime_error("cannot read box value: " + error);
            }
        }
        if (kind == kJson)
            values.insert(key, QJsonDocument::fromJson(bytes).toVariant());
        else if (bytes.size() >= kLargeText)
            values.insert(key, bytes);
        else
            values.insert(key, QString::fromUtf8(bytes));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

std::shared_ptr<Box> BoxStore::adopt(const QString& boxName, QHash<QString, QVariant> values) {
    if (auto existing = open_.value(boxName).lock())
        return existing;
    auto box = std::shared_ptr<Box>(new Box(boxName, pathOf(boxName), writer_));
    box->values_ = std::move(values);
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

} // namespace lumora
