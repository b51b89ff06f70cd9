#include "platform/box_store.h"

#include "platform/box_file_name.h"
#include "platform/box_writer.h"

#include <QDir>
#include <QJsonDocument>
#include <sqlite3.h>
#include <stdexcept>

namespace lumora {
namespace {

constexpr int kText = 0;
constexpr int kJson = 1;

} // namespace

Box::Box(QString name, QString path, std::shared_ptr<BoxWriter> writer)
    : name_(std::move(name)), path_(std::move(path)), writer_(std::move(writer)) {}

void Box::put(const QString& key, const QVariant& value) {
    values_.insert(key, value);
    if (value.typeId() == QMetaType::QString) {
        writer_->enqueue(path_, key, kText, value.toString().toUtf8());
    } else {
        writer_->enqueue(path_, key, kJson,
                         QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    }
}

BoxStore::BoxStore(QString directory)
    : directory_(std::move(directory)), writer_(std::make_shared<BoxWriter>()) {}

BoxStore::~BoxStore() { writer_->flush(); }

QString BoxStore::pathOf(const QString& boxName) const {
    return QDir(directory_).filePath(boxFileName(boxName));
}

QHash<QString, QVariant> BoxStore::readFile(const QString& path) {
    sqlite3* db = BoxWriter::openDatabase(path);
    QHash<QString, QVariant> values;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot read box file: " + message);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const QString key = QString::fromUtf8(keyText, sqlite3_column_bytes(stmt, 0));
        const int kind = sqlite3_column_int(stmt, 1);
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        const QByteArray bytes(blob ? blob : "", sqlite3_column_bytes(stmt, 2));
        if (kind == kJson)
            values.insert(key, QJsonDocument::fromJson(bytes).toVariant());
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

void BoxStore::flush() { writer_->flush(); }

} // namespace lumora
