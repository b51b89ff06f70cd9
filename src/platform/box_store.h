#pragma once

#include "platform/box_writer.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace lumora {

// A text of a box as it can be handed to another thread: either held in memory, or a large
// text that lives only in the box file and is read when needed.
class StoredText {
public:
    StoredText() = default;
    explicit StoredText(QByteArray utf8) : bytes_(std::move(utf8)), size_(bytes_.size()) {}
    StoredText(QString path, QString key, std::shared_ptr<BoxWriter> writer, qsizetype size)
        : path_(std::move(path)), key_(std::move(key)), writer_(std::move(writer)), size_(size) {}

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // The UTF-8 text; safe on any thread. A text in the file is read after every write made so
    // far has landed; empty when the file cannot be read.
    QByteArray read() const;

private:
    QByteArray bytes_;
    QString path_;
    QString key_;
    std::shared_ptr<BoxWriter> writer_;
    qsizetype size_ = 0;
};

// What a box file holds: its values, and the keys and sizes of the large texts left in the file.
struct BoxContents {
    QHash<QString, QVariant> values;
    QHash<QString, qsizetype> largeTexts;
    // Where a damaged file was moved when this box started empty in its place.
    QString movedAsideTo;
    // The file could neither be used nor moved aside: the box lives in memory for this run and
    // nothing written to it is kept.
    bool inMemory = false;
    // The file was readable but could not be written: its values (not its large texts) were
    // read, and go into the fresh file in its place (or stay in memory with `inMemory`).
    bool carriedOver = false;
};

// One named box of key-value pairs: read from memory, written through to its SQLite file by the
// store's background writer, in order. Values are texts (given as QString or UTF-8 bytes) or
// lists (kept as JSON). Texts of 1 MB and more, the catalogue copies, are not kept in memory:
// they are read from the file whenever asked for.
class Box {
public:
    const QString& name() const { return name_; }
    bool contains(const QString& key) const {
        return values_.contains(key) || largeTexts_.contains(key);
    }
    // A large text comes back as its UTF-8 bytes, read from the file now.
    QVariant value(const QString& key) const;
    // The text under `key`, to be read later and elsewhere; empty when there is none.
    StoredText text(const QString& key) const;
    // False when the value is larger than one row of the file can hold: it is then not stored,
    // the key reads empty, and the refusal is logged and listed among the write failures.
    bool put(const QString& key, const QVariant& value);
    // Nothing written to this box is kept past this run (see BoxContents::inMemory).
    bool inMemory() const { return inMemory_; }
    // Where the unusable file found in this box's place was kept ("" when there was none), and
    // whether its values were carried over.
    const QString& movedAsideTo() const { return movedAsideTo_; }
    bool carriedOver() const { return carriedOver_; }
    // True once, when the box started in place of an unusable file or lives in memory: the
    // user is told that once.
    bool takeUntoldChange() { return std::exchange(untoldChange_, false); }

private:
    friend class BoxStore;
    Box(QString name, QString path, std::shared_ptr<BoxWriter> writer);

    QString name_;
    QString path_;
    QHash<QString, QVariant> values_;
    QHash<QString, qsizetype> largeTexts_;
    std::shared_ptr<BoxWriter> writer_;
    bool inMemory_ = false;
    QString movedAsideTo_;
    bool carriedOver_ = false;
    bool untoldChange_ = false;
};

// All boxes of one directory. Opening reads a box file (off the calling thread when awaited
// through openAsync); flush() returns once every earlier write is committed.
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
    // Reads the file's contents without creating a Box; safe on any thread. A file SQLite finds
    // damaged or not a database (PRAGMA quick_check runs first), a directory, or a file SQLite
    // cannot open, is moved aside with a date in its name, one line is logged, and an empty box
    // starts in its place; one that cannot be moved gives an empty box in memory. A file that
    // reads but cannot be written is moved aside too, its values carried into the new file (or
    // kept in memory when it cannot be moved). Throws
    // std::runtime_error only for a passing failure (the file busy, memory short).
    static BoxContents readFile(const QString& path);
    std::shared_ptr<Box> adopt(const QString& boxName, BoxContents contents);

    void flush();
    // Writes that did not reach their file since the last call (see BoxWriter).
    std::vector<BoxWriteFailure> takeWriteFailures();
    void setMaxValueBytes(qint64 bytes);
    // Writes the box's pending values, lets go of its file and forgets it: the next open reads
    // the file again. Whoever still holds the box may go on writing; the file is then reopened.
    void close(const QString& boxName);

private:
    QString directory_;
    std::shared_ptr<BoxWriter> writer_;
    QHash<QString, std::weak_ptr<Box>> open_;
};

} // namespace lumora
