#pragma once

#include "platform/box_store.h"
#include "shared/utils/enums.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace lumora {

// What the user is told about a box that did not open as it was left.
struct StoreNotice {
    enum class Kind {
        reset,       // the file could not be read; it was kept aside and the box starts empty
        carriedOver, // the file could not be written; kept aside, its values go on in a new one
        notKept,     // no file can be used: the box lives in memory, changes are lost at exit
    };
    Kind kind = Kind::reset;
    bool core = false; // the core box (settings, language), else the playlist's box
    QString keptAs;    // where the old file went; empty for notKept
};

// The only door to the store: the core box for device, language and settings, and the box of
// the selected playlist for its catalogue copy and the user's history. Reads come from memory
// (the large catalogue copies excepted, read from the file when used) and see every earlier
// write; writes are persisted in order in the background.
class StorageRepository {
public:
    explicit StorageRepository(QString storeDirectory);
    ~StorageRepository();

    QCoro::Task<> initCoreStorage();
    QCoro::Task<> initDataStroage(QString playlistId);
    // Blocking forms of the two above, for start-up code and tools without an event loop.
    void openCoreStorageNow();
    void openDataStorageNow(const QString& playlistId);
    // Writes a playlist's pending values and closes its box; the file stays on disk. The box of
    // the selected playlist stays usable until another is selected (a load may still write).
    void closeDataStorage(const QString& playlistId);

    QString getCoreData(const QString& key) const;
    void saveCoreData(const QString& key, const QString& value);
    QVariantList getCoreListData() const;
    void saveCoreListData(const QVariantList& list);

    QString getStringData(const QString& key) const;
    // False when the value is too large for the store; it is then not kept (see Box::put).
    bool saveStringData(const QString& key, const QString& text);
    // The same texts as UTF-8, for the large catalogue copies: no UTF-16 copy is ever made, and
    // the text is read where it is used, off the UI thread.
    StoredText getStoredText(const QString& key) const;
    bool saveUtf8Data(const QString& key, const QByteArray& utf8);
    bool hasDataStorage() const { return dataBox_ != nullptr; }
    QString dataStorageName() const;

    QStringList getFavoriteContents(ContentsType kind) const;
    QStringList getWatchedContents(ContentsType kind) const;
    QStringList getLockedCategories(ContentsType kind) const;

    static QString favoriteKey(ContentsType kind);
    static QString watchedKey(ContentsType kind);

    // Returns once every write made so far is on disk. The flush listeners run first, so state
    // held outside the store (the place in a playing film) is written on every exit path.
    void flush();
    using FlushListener = std::function<void()>;
    quint64 addFlushListener(FlushListener listener);
    void removeFlushListener(quint64 id);
    // Writes that did not reach their box file since the last call; each was logged once.
    std::vector<BoxWriteFailure> takeWriteFailures();
    // The boxes opened since the last call that did not open as they were left, each once.
    std::vector<StoreNotice> takeStoreNotices();
    BoxStore& store() { return *store_; }
    const QString& directory() const { return directory_; }

private:
    QString directory_;
    std::unique_ptr<BoxStore> store_;
    std::shared_ptr<Box> coreBox_;
    std::shared_ptr<Box> dataBox_;
    std::vector<std::pair<quint64, FlushListener>> flushListeners_;
    quint64 nextListenerId_ = 1;
};

} // namespace lumora
