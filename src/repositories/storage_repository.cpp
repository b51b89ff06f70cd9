#include "repositories/storage_repository.h"

#include "platform/box_store.h"
#include "repositories/history_lists.h"
#include "repositories/storage_keys.h"
#include "shared/utils/thread_hand_off.h"

namespace lumora {

// The store is built from directory_, not from the parameter, which has already been moved from;
// this relies on directory_ being declared before store_. No box is open yet.
StorageRepository::StorageRepository(QString storeDirectory)
    : directory_(std::move(storeDirectory)), store_(std::make_unique<BoxStore>(directory_)) {}

StorageRepository::~StorageRepository() = default;

// Flushes, reads the file on the pool, then hands the values to the store, which returns the box
// to keep. The pointer is set only after the await, so getCoreData() gives empty texts until the
// task has finished.
QCoro::Task<> StorageRepository::initCoreStorage() {
    const QString path = store_->pathOf(storage_keys::coreBox);
    store_->flush();
    PoolWork<BoxContents> reading = runOnPool(&BoxStore::readFile, path);
    auto values = co_await reading;
    coreBox_ = store_->adopt(storage_keys::coreBox, std::move(values));
}

// The id is taken by value because it is used again after the suspension, when a caller's string
// might be gone.
QCoro::Task<> StorageRepository::initDataStroage(QString playlistId) {
    // A playlist box holds the whole catalogue copy (tens of MB): read it off the UI thread.
    const QString path = store_->pathOf(playlistId);
    // Pending writes must reach the file before the pool thread reads it, or the adopted values
    // would lack them.
    store_->flush();
    PoolWork<BoxContents> reading = runOnPool(&BoxStore::readFile, path);
    auto values = co_await reading;
    // Replaced only once the read is complete; while it runs, getters and savers still work on the
    // previously selected playlist's box.
    dataBox_ = store_->adopt(playlistId, std::move(values));
}

void StorageRepository::openCoreStorageNow() {
    coreBox_ = store_->open(storage_keys::coreBox);
}

void StorageRepository::openDataStorageNow(const QString& playlistId) {
    dataBox_ = store_->open(playlistId);
}

std::vector<StoreNotice> StorageRepository::takeStoreNotices() {
    std::vector<StoreNotice> notices;
    for (Box* box : {coreBox_.get(), dataBox_.get()}) {
        if (!box || !box->takeUntoldChange())
            continue;
        StoreNotice notice;
        notice.core = box == coreBox_.get();
        notice.keptAs = box->movedAsideTo();
        notice.kind = box->inMemory()      ? StoreNotice::Kind::notKept
                      : box->carriedOver() ? StoreNotice::Kind::carriedOver
                                           : StoreNotice::Kind::reset;
        notices.push_back(std::move(notice));
    }
    return notices;
}

// dataBox_ is left as it is, so hasDataStorage() does not turn false here.
void StorageRepository::closeDataStorage(const QString& playlistId) {
    store_->close(playlistId);
}

// A value of another type gives an empty string and is not converted: a stored number 5 reads as
// "", not "5". Callers therefore cannot tell absent, empty and wrongly typed apart.
QString StorageRepository::getCoreData(const QString& key) const {
    const QVariant v = coreBox_ ? coreBox_->value(key) : QVariant();
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// Needs an open core box, unlike the getter.
void StorageRepository::saveCoreData(const QString& key, const QString& value) {
    coreBox_->put(key, value);
}

QVariantList StorageRepository::getCoreListData() const {
    const QVariant v = coreBox_ ? coreBox_->value(storage_keys::languages) : QVariant();
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

void StorageRepository::saveCoreListData(const QVariantList& list) {
    coreBox_->put(storage_keys::languages, list);
}

// Accepts both stored forms, since saveStringData() writes a QString and saveUtf8Data() a byte
// array; a reader need not know which of them saved the key.
QString StorageRepository::getStringData(const QString& key) const {
    const QVariant v = dataBox_ ? dataBox_->value(key) : QVariant();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// Needs a selected playlist; hasDataStorage() tells whether there is one.
bool StorageRepository::saveStringData(const QString& key, const QString& text) {
    return dataBox_->put(key, text);
}

StoredText StorageRepository::getStoredText(const QString& key) const {
    return dataBox_ ? dataBox_->text(key) : StoredText();
}

bool StorageRepository::saveUtf8Data(const QString& key, const QByteArray& utf8) {
    return dataBox_->put(key, utf8);
}

QString StorageRepository::dataStorageName() const {
    return dataBox_ ? dataBox_->name() : QString();
}

// An empty result means the kind has no such list; getFavoriteContents() then returns an empty
// list without touching the box.
QString StorageRepository::favoriteKey(ContentsType kind) {
    switch (kind) {
    case ContentsType::movie:
        return storage_keys::favoriteMovies;
    case ContentsType::episod:
        return storage_keys::favoriteEpisods;
    case ContentsType::series:
        return storage_keys::favoriteSeries;
    case ContentsType::channel:
        return storage_keys::favoriteChannels;
    default:
        return {};
    }
}

QString StorageRepository::watchedKey(ContentsType kind) {
    switch (kind) {
    case ContentsType::movie:
        return storage_keys::watchedMovies;
    case ContentsType::episod:
        return storage_keys::watchedEpisods;
    case ContentsType::series:
        return storage_keys::watchedSeries;
    case ContentsType::channel:
        return storage_keys::watchedChannels;
    default:
        return {};
    }
}

QStringList StorageRepository::getFavoriteContents(ContentsType kind) const {
    const QString key = favoriteKey(kind);
    return key.isEmpty() ? QStringList() : history_lists::read(getStringData(key));
}

QStringList StorageRepository::getWatchedContents(ContentsType kind) const {
    const QString key = watchedKey(kind);
    return key.isEmpty() ? QStringList() : history_lists::read(getStringData(key));
}

// One list serves all three kinds, so a lock set for a movie category is also seen when asking for
// channels. Other kinds, episodes included, have no locks.
QStringList StorageRepository::getLockedCategories(ContentsType kind) const {
    switch (kind) {
    case ContentsType::movie:
    case ContentsType::series:
    case ContentsType::channel:
        return history_lists::read(getStringData(storage_keys::lockedChannels));
    default:
        return {};
    }
}

void StorageRepository::flush() {
    // A listener may remove itself (or add one) while it runs.
    const auto listeners = flushListeners_;
    for (const auto& [id, listener] : listeners)
        listener();
    store_->flush();
}

quint64 StorageRepository::addFlushListener(FlushListener listener) {
    const quint64 id = nextListenerId_++;
    flushListeners_.emplace_back(id, std::move(listener));
    return id;
}

void StorageRepository::removeFlushListener(quint64 id) {
    std::erase_if(flushListeners_, [id](const auto& entry) { return entry.first == id; });
}

std::vector<BoxWriteFailure> StorageRepository::takeWriteFailures() {
    return store_->takeWriteFailures();
}

} // namespace lumora
