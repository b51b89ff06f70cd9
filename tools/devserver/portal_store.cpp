/*
 * Keeps devices and their playlists in an SQLite file, using one connection shared by the request
 * handlers. Methods that read or write rows hold mutex_ for their whole run, and those ending in
 * Locked expect the caller to hold it already. SQL with parameters goes through Statement, while
 * fixed commands such as schema and transaction control go through exec(). Database failures
 * surface as StoreError; a row that does not exist is an empty result instead.
 */
#include "portal_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <sqlite3.h>

namespace lumora::devserver {

// Owns one prepared statement and finalises it on leaving scope, also when an exception passes.
// Copying is disabled because two owners would finalise the same handle. Bind indexes start at 1,
// column indexes at 0.
class PortalStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("prepare failed: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. This is required because utf8 is
        // destroyed when bind() returns, before the statement is stepped.
        check(sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, qint64 value) {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    // True while a row is available.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        lastCode_ = rc;
        throw StoreError(std::string("step failed: ") + sqlite3_errmsg(db_));
    }
    QString text(int column) const {
        // The text is fetched before its byte count, the order SQLite asks for, since fetching may
        // convert the value. SQL NULL becomes an empty QString.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
    }
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    int lastCode() const { return lastCode_; }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            throw StoreError(std::string("bind failed: ") + sqlite3_errmsg(db_));
        }
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int lastCode_ = SQLITE_OK;
};

namespace {

// readPlaylist reads these by position, so a change of order here needs the same change there.
constexpr const char* kPlaylistColumns = "id, name, url, type, is_protected";

PlaylistRow readPlaylist(const auto& st) {
    return PlaylistRow{st.integer(0), st.text(1), st.text(2), st.text(3), st.integer(4) != 0};
}

} // namespace

PortalStore::PortalStore(const QString& dataDir) {
    if (!QDir().mkpath(dataDir)) {
        throw StoreError("cannot create data directory " + dataDir.toStdString());
    }
    const QByteArray path = QDir(dataDir).filePath("portal.sqlite").toUtf8();
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It supplies the message and
        // must be closed here, because the destructor does not run for a constructor that throws.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + path.toStdString() + ": " + message);
    }
    // Waits up to five seconds when another connection has the file locked, before reporting it as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    // SQLite applies this setting per connection, so it is issued on each start; ON DELETE CASCADE
    // has no effect without it.
    exec("PRAGMA foreign_keys=ON");
    exec("CREATE TABLE IF NOT EXISTS devices ("
         " device_id TEXT PRIMARY KEY,"
         " mac_address TEXT NOT NULL UNIQUE,"
         " device_key TEXT NOT NULL,"
         " created_at INTEGER NOT NULL)");
    // AUTOINCREMENT keeps the id of a deleted playlist from being given out again, so an old id
    // held by a client cannot come to mean a newer playlist.
    exec("CREATE TABLE IF NOT EXISTS playlists ("
         " id INTEGER PRIMARY KEY AUTOINCREMENT,"
         " device_id TEXT NOT NULL REFERENCES devices(device_id) ON DELETE CASCADE,"
         " name TEXT NOT NULL,"
         " url TEXT NOT NULL,"
         " type TEXT NOT NULL,"
         " is_protected INTEGER NOT NULL DEFAULT 0,"
         " created_at INTEGER NOT NULL)");
    exec("CREATE INDEX IF NOT EXISTS playlists_by_device ON playlists(device_id, id)");
}

PortalStore::~PortalStore() {
    sqlite3_close(db_);
}

void PortalStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before it is freed, because SQLite allocated the buffer.
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError(std::string("sql failed: ") + text);
    }
}

// Derives address and key from a SHA-256 of "id#attempt", so the same input gives the same
// identity. Hash bytes 0 to 2 form the end of the address: 0a, ff, 03 give 00:1A:79:0A:FF:03.
// Bytes 3 to 5 form the key: 12, 34, 56 in hex are 1193046, modulo 1000000 this is 193046. Smaller
// values are padded, 42 to "000042".
Device PortalStore::identityFor(const QString& deviceId, int attempt) {
    const QByteArray seed = deviceId.toUtf8() + '#' + QByteArray::number(attempt);
    const QByteArray h = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    const auto byte = [&](int i) { return static_cast<unsigned char>(h.at(i)); };
    const QString mac = QStringLiteral("00:1A:79:%1:%2:%3")
                            .arg(byte(0), 2, 16, QLatin1Char('0'))
                            .arg(byte(1), 2, 16, QLatin1Char('0'))
                            .arg(byte(2), 2, 16, QLatin1Char('0'))
                            .toUpper();
    const quint32 keyValue =
        (quint32(byte(3)) << 16 | quint32(byte(4)) << 8 | quint32(byte(5))) % 1000000;
    return Device{deviceId, mac, QStringLiteral("%1").arg(keyValue, 6, 10, QLatin1Char('0'))};
}

std::optional<Device> PortalStore::deviceLocked(const QString& deviceId) {
    Statement st(db_, "SELECT device_id, mac_address, device_key FROM devices WHERE device_id = ?");
    st.bind(1, deviceId);
    if (!st.step()) {
        return std::nullopt;
    }
    return Device{st.text(0), st.text(1), st.text(2)};
}

// Returns the existing device unchanged, or creates it with its seed playlists in one transaction,
// so a device never appears with only part of them.
Device PortalStore::registerDevice(const QString& deviceId, const std::vector<NewPlaylist>& seed) {
    std::lock_guard lock(mutex_);
    if (auto known = deviceLocked(deviceId)) {
        return *known;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // IMMEDIATE takes the write lock at the start, so no other connection can claim an address
    // between the check below and the insert.
    exec("BEGIN IMMEDIATE");
    try {
        Device device;
        // Only three hash bytes vary in the address, so two devices can collide. Each further
        // attempt changes the hash input until a free address turns up, which the UNIQUE column
        // requires.
        for (int attempt = 0;; ++attempt) {
            device = identityFor(deviceId, attempt);
            Statement taken(db_, "SELECT 1 FROM devices WHERE mac_address = ?");
            taken.bind(1, device.macAddress);
            if (!taken.step()) {
                break;
            }
        }
        Statement insert(db_, "INSERT INTO devices (device_id, mac_address, device_key, "
                              "created_at) VALUES (?, ?, ?, ?)");
        insert.bind(1, device.deviceId).bind(2, device.macAddress).bind(3, device.deviceKey);
        insert.bind(4, now).step();
        for (const NewPlaylist& p : seed) {
            Statement add(db_, "INSERT INTO playlists (device_id, name, url, type, is_protected, "
                               "created_at) VALUES (?, ?, ?, ?, ?, ?)");
            add.bind(1, deviceId).bind(2, p.name).bind(3, p.url).bind(4, p.type);
            add.bind(5, qint64(p.isProtected ? 1 : 0)).bind(6, now).step();
        }
        exec("COMMIT");
        return device;
    } catch (...) {
        // The statements declared in the try block are already finalised by unwinding when this
        // runs. The original error is then passed on to the caller.
        exec("ROLLBACK");
        throw;
    }
}

std::optional<Device> PortalStore::deviceById(const QString& deviceId) {
    std::lock_guard lock(mutex_);
    return deviceLocked(deviceId);
}

std::optional<Device> PortalStore::deviceByCredentials(const QString& macAddress,
                                                       const QString& deviceKey) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "SELECT device_id, mac_address, device_key FROM devices "
                      "WHERE mac_address = ? AND device_key = ?");
    // Typed input is normalised to the stored form: surrounding spaces go, and the address is put
    // in upper case.
    st.bind(1, macAddress.trimmed().toUpper()).bind(2, deviceKey.trimmed());
    if (!st.step()) {
        return std::nullopt;
    }
    return Device{st.text(0), st.text(1), st.text(2)};
}

std::vector<PlaylistRow> PortalStore::playlists(const QString& deviceId) {
    std::lock_guard lock(mutex_);
    // The joined SQL string is a temporary that lives until the end of this declaration, long
    // enough for the constructor to prepare it.
    Statement st(db_, (std::string("SELECT ") + kPlaylistColumns +
                       " FROM playlists WHERE device_id = ? ORDER BY id")
                          .c_str());
    st.bind(1, deviceId);
    std::vector<PlaylistRow> rows;
    while (st.step()) {
        rows.push_back(readPlaylist(st));
    }
    return rows;
}

std::optional<PlaylistRow> PortalStore::playlistLocked(const QString& deviceId, qint64 id) {
    Statement st(db_, (std::string("SELECT ") + kPlaylistColumns +
                       " FROM playlists WHERE device_id = ? AND id = ?")
                          .c_str());
    st.bind(1, deviceId).bind(2, id);
    if (!st.step()) {
        return std::nullopt;
    }
    return readPlaylist(st);
}

std::optional<PlaylistRow> PortalStore::playlist(const QString& deviceId, qint64 id) {
    std::lock_guard lock(mutex_);
    return playlistLocked(deviceId, id);
}

PlaylistRow PortalStore::addPlaylist(const QString& deviceId, const NewPlaylist& p) {
    std::lock_guard lock(mutex_);
    Statement add(db_, "INSERT INTO playlists (device_id, name, url, type, is_protected, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?)");
    add.bind(1, deviceId).bind(2, p.name).bind(3, p.url).bind(4, p.type);
    add.bind(5, qint64(p.isProtected ? 1 : 0)).bind(6, QDateTime::currentSecsSinceEpoch()).step();
    // The last row id belongs to the connection, so it must be read under the same lock as the
    // insert. Reading the row back returns what was actually stored.
    return *playlistLocked(deviceId, sqlite3_last_insert_rowid(db_));
}

std::optional<PlaylistRow> PortalStore::updatePlaylist(const QString& deviceId, qint64 id,
                                                       const NewPlaylist& p) {
    std::lock_guard lock(mutex_);
    // The protection flag and creation time are left out and keep their values, even though
    // NewPlaylist carries a flag.
    Statement st(db_, "UPDATE playlists SET name = ?, url = ?, type = ? "
                      "WHERE device_id = ? AND id = ?");
    st.bind(1, p.name).bind(2, p.url).bind(3, p.type).bind(4, deviceId).bind(5, id).step();
    // SQLite counts matched rows even when the new values equal the old, so zero means that this
    // device has no such playlist.
    if (sqlite3_changes(db_) == 0) {
        return std::nullopt;
    }
    return playlistLocked(deviceId, id);
}

bool PortalStore::deletePlaylist(const QString& deviceId, qint64 id) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "DELETE FROM playlists WHERE device_id = ? AND id = ?");
    st.bind(1, deviceId).bind(2, id).step();
    // False when the id is unknown or belongs to another device.
    return sqlite3_changes(db_) > 0;
}

} // namespace lumora::devserver
