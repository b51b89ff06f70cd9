#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

namespace lumora {

class BoxWriter;

// One named box of key-value pairs: read from memory, written through to its SQLite file by the
// store's background writer, in order. Values are texts or lists (kept as JSON). A text may be
// given as UTF-8 bytes; large texts come back from the file as UTF-8 bytes too.
class Box {
public:
    const QString& name() const { return name_; }
    bool contains(const QString& key) const { return values_.contains(key); }
    QVariant value(const QString& key) const { return values_.value(key); }
    void put(const QString& key, const QVariant& value);

private:
    friend class BoxStore;
    Box(QString name, QString path, std::shared_ptr<BoxWriter> writer);

    QString name_;
    QString path_;
    QHash<QString, QVariant> values_;
    std::shared_ptr<BoxWriter> writer_;
};

// All boxes of one directory. Opening reads a box file whole (off the calling thread when
// awaited through openAsync); flush() returns once every earlier write is committed.
class BoxStore {
public:
    explicit BoxStore(QString directory);
    ~BoxStore();
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    const QString& directory() const { return directory_; }
    QString pathOf(const QString& boxName) const;

    // Blocking open; throws std::runtime_error when the file cannot be opened or read.
    std::shared_ptr<Box> open(const QString& boxName);
    // Reads the file's contents without creating a Box; safe on any thread.
    static QHash<QString, QVariant> readFile(const QString& path);
    std::shared_ptr<Box> adopt(const QString& boxName, QHash<QString, QVariant> values);

    void flush();

private:
    QString directory_;
    std::shared_ptr<BoxWriter> writer_;
    QHash<QString, std::weak_ptr<Box>> open_;
};

} // namespace lumora
