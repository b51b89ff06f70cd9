/*
 * Checks how user data is kept, from the text of a single list up to the SQLite file of a whole
 * box. The list functions turn one stored text into the next, the repository saves such texts
 * under keys in a core box and in one box per playlist, and the box store maps each box name to a
 * file. Tests that touch the disk work in a temporary directory of their own and usually open a
 * second store over it, so that values are read from the files and not from memory. The core box
 * and a playlist's box are opened before their data is used. The later tests kill a writing
 * process, make SQLite refuse a write and damage files, then check what is left.
 */
#include "platform/box_file_name.h"
#include "platform/box_store.h"
#include "repositories/history_lists.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumora;
namespace keys = lumora::storage_keys;

// The exact text matters because lists already stored have to go on reading the same. Watched ids
// go in front with a comma after each, so adding 15 to "12," gives "15,12,". Favourites are
// appended to the split list, and an empty text counts as one empty element there, so the first
// favourite is stored as ",7". Taking 7 out again leaves that one empty element, which is the
// empty text.
TEST(HistoryLists, StoredFormsAreExact) {
    struct Case {
        const char* what;
        QString before;
        std::function<QString(const QString&)> op;
        QString after;
    };
    using namespace history_lists;
    // A resume entry is the id, a dash and the fraction with two decimals, so 0.347 is stored as
    // 0.35. The id has to match up to the dash: saving 42 must leave "421-0.50" alone and put a
    // new entry in front of it.
    const std::vector<Case> cases = {
        {"watched into missing key", "", [](auto& s) { return markWatched(s, "12"); }, "12,"},
        {"watched second id", "12,", [](auto& s) { return markWatched(s, "15"); }, "15,12,"},
        {"watched again keeps order", "15,12,", [](auto& s) { return markWatched(s, "12"); },
         "15,12,"},
        {"favourite into missing key", "", [](auto& s) { return toggleFavorite(s, "7"); }, ",7"},
        {"favourite toggled off", ",7", [](auto& s) { return toggleFavorite(s, "7"); }, ""},
        {"favourite removes first only", "7,3,7", [](auto& s) { return toggleFavorite(s, "7"); },
         "3,7"},
        {"resume replaces and rounds", "42-0.10,9-0.50",
         [](auto& s) { return saveResume(s, "42", 0.347); }, "42-0.35,9-0.50"},
        {"resume of longer id is another key", "421-0.50",
         [](auto& s) { return saveResume(s, "42", 0.3333); }, "42-0.33,421-0.50"},
        {"resume of episode key", "", [](auto& s) { return saveResume(s, "5:77", 0.5); },
         "5:77-0.50,"},
        {"remove keeps the rest", "1,2,3",
         [](auto& s) { return removeWhere(s, [](const QString& e) { return e == "2"; }); }, "1,3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.op(c.before), c.after) << c.what;
}

// An empty text reads as no elements at all, but the empty element in ",7" is kept, so callers get
// it in their list. In the resume lookup 421 stands before 42 on purpose: a search by prefix alone
// would return 0.50 for 42.
TEST(HistoryLists, ReadingListsAndResumeFractions) {
    using namespace history_lists;
    EXPECT_TRUE(read("").isEmpty());
    EXPECT_EQ(read(",7"), (QStringList{"", "7"}));
    EXPECT_DOUBLE_EQ(readResume("421-0.50,42-0.35", "42").value(), 0.35);
    EXPECT_FALSE(readResume("421-0.50", "42").has_value());
    EXPECT_DOUBLE_EQ(readResume("5:77-0.25", "5:77").value(), 0.25);
}

// A box name can be any text, and its file name has to stay within the directory, short enough,
// and distinct from the others even where the file system ignores case. Hence the comparison in
// lower case, with "CON", "con" and "Con" as three separate boxes. Cutting long names is not
// enough either, since the two names of 300 and 301 letters differ only in their last one.
TEST(BoxFileName, HostileNamesStayInsideAndApart) {
    // "a~2Fb" and "~uDADA" are ordinary names that look like escapes, so the escape sign itself
    // must not pass through unmarked. 0xDC00 followed by 0xD800 is a pair in the wrong order and
    // counts as two lone surrogates, while 0xD83D with 0xDE00 is a proper pair. The last two names
    // differ only in which surrogate they repeat, a difference that is lost if a long name is told
    // apart by its converted UTF-8 text.
    const QStringList names = {
        "../x", "a/b", "", "CON", "con", "Con", "nul", QString(300, 'p'), QString(300, 'p') + "q",
        "ünïcødé", "a~2Fb", "hive-lumora-box", "..", ".", "a\\b", "x:y", "\t",
        // An unpaired surrogate has no UTF-8 form; it must not fall
        // together with "?" or U+FFFD, nor with its escape's letters.
        "?", QString(QChar(0xDADA)), QString(QChar(0xFFFD)), "~uDADA",
        QString(QChar(0xDC00)) + QChar(0xD800), QString(QChar(0xD83D)) + QChar(0xDE00),
        QString(200, QChar(0xDADA)), QString(200, QChar(0xDADB))};
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString file = boxFileName(name);
        EXPECT_FALSE(file.contains('/')) << name.toStdString();
        EXPECT_FALSE(file.contains('\\')) << name.toStdString();
        EXPECT_FALSE(file.startsWith('.')) << name.toStdString();
        EXPECT_LE(file.toUtf8().size(), 200) << name.toStdString();
        EXPECT_FALSE(seen.contains(file.toLower())) << "collision for " << name.toStdString();
        seen.insert(file.toLower());
    }

    QTemporaryDir dir;
    {
        // The first store ends with this block, so its writes are in the files before they are
        // counted and read. Each box holds its own index: if two names shared a box, the earlier
        // name would read back the later index.
        BoxStore store(dir.path());
        for (qsizetype i = 0; i < names.size(); ++i)
            store.open(names[i])->put("k", QString::number(i));
    }
    // Every box got a file of its own inside the directory, and reads back its own value.
    EXPECT_EQ(QDir(dir.path()).entryList({"box_*.sqlite"}, QDir::Files).size(), names.size());
    BoxStore again(dir.path());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(again.open(names[i])->value("k").toString(), QString::number(i));
}

// Starts each test with the core box and the box of playlist-A open, the state in which both kinds
// of reads and writes work.
class StorageRepositoryTest : public ::testing::Test {
protected:
    // The directory is declared before the repository and so outlives it: members are destroyed in
    // reverse order, and the repository is gone before its files are removed.
    QTemporaryDir dir;
    std::unique_ptr<StorageRepository> storage = std::make_unique<StorageRepository>(dir.path());
    void SetUp() override {
        storage->openCoreStorageNow();
        storage->openDataStorageNow("playlist-A");
    }
    // Swaps in a repository that knows nothing but the files. The new one is constructed before
    // the old one is destroyed, and its core box is opened only after that. No playlist box is
    // open afterwards, so a test has to call openDataStorageNow() again before it reads playlist
    // data.
    void reopen() {
        storage->flush();
        storage = std::make_unique<StorageRepository>(dir.path());
        storage->openCoreStorageNow();
    }
};

// A key that was never written reads as an empty text or an empty list, so callers need no
// separate check for a first start.
TEST_F(StorageRepositoryTest, MissingKeysReadEmpty) {
    EXPECT_EQ(storage->getCoreData(keys::lockCode), "");
    EXPECT_TRUE(storage->getCoreListData().isEmpty());
    EXPECT_EQ(storage->getStringData(keys::favoriteMovies), "");
    EXPECT_TRUE(storage->getFavoriteContents(ContentsType::movie).isEmpty());
}

// Some stored keys serve more kinds than their name says: the ids under lockedChannels are
// returned as hidden categories for movies, series and channels alike. A kind without such a list
// gives an empty one. The comma at the end of "3-9," yields a last empty element, and the dash
// within the id is left alone.
TEST_F(StorageRepositoryTest, KindsMapToTheirKeys) {
    storage->saveStringData(keys::favoriteMovies, ",7");
    storage->saveStringData(keys::watchedEpisods, "3-9,");
    storage->saveStringData(keys::favoriteChannels, "1,2");
    storage->saveStringData(keys::lockedChannels, "5,6");
    EXPECT_EQ(storage->getFavoriteContents(ContentsType::movie), (QStringList{"", "7"}));
    EXPECT_EQ(storage->getWatchedContents(ContentsType::episod), (QStringList{"3-9", ""}));
    EXPECT_EQ(storage->getFavoriteContents(ContentsType::channel), (QStringList{"1", "2"}));
    EXPECT_TRUE(storage->getFavoriteContents(ContentsType::program).isEmpty());
    // One hidden-category list for every kind: equal ids of a movie and a live category go
    // together.
    for (auto kind : {ContentsType::movie, ContentsType::series, ContentsType::channel})
        EXPECT_EQ(storage->getLockedCategories(kind), (QStringList{"5", "6"}));
    EXPECT_TRUE(storage->getLockedCategories(ContentsType::episod).isEmpty());
}

// Both playlists use the same key, so the values stay apart only through the box that is open.
// Opening playlist-B redirects the later save to its box, and opening playlist-A again must bring
// back ",7". The nested map checks that structured values also survive the file, not just texts.
TEST_F(StorageRepositoryTest, ValuesSurviveCloseAndReopenAndPlaylistsStayApart) {
    const QVariantList languages = {
        QVariantMap{{"code", "en"}, {"name", "English"}, {"words", QVariantMap{{"live", "Live"}}}}};
    storage->saveCoreListData(languages);
    storage->saveCoreData(keys::subtitleSize, "20.0");
    storage->saveStringData(keys::favoriteMovies, ",7");
    storage->openDataStorageNow("playlist-B");
    storage->saveStringData(keys::favoriteMovies, ",9");
    reopen();
    EXPECT_EQ(storage->getCoreListData(), languages);
    EXPECT_EQ(storage->getCoreData(keys::subtitleSize), "20.0");
    storage->openDataStorageNow("playlist-A");
    EXPECT_EQ(storage->getStringData(keys::favoriteMovies), ",7");
    storage->openDataStorageNow("playlist-B");
    EXPECT_EQ(storage->getStringData(keys::favoriteMovies), ",9");
    // A list key read as text, or a text read as the list, reads as nothing.
    EXPECT_EQ(storage->getCoreData(keys::languages), "");
}

TEST_F(StorageRepositoryTest, LargeTextsReadTheSameAsTextOrUtf8) {
    // Around the size from which a text stays UTF-8 in memory, given either way.
    const QString unit = QStringLiteral("é€😀 \"x\"\n");
    // The unit takes 14 bytes in UTF-8, and 1048576 / 14 rounds down to 74898, so one more
    // repetition gives 1048586 bytes, just above 1 MiB. In UTF-16 the same unit has 9 code units,
    // so a size counted in characters would give a different answer from one counted in bytes.
    const QString big = unit.repeated((1 << 20) / unit.toUtf8().size() + 1);
    const QString small = unit.repeated(3);
    storage->openDataStorageNow("playlist-A");
    storage->saveUtf8Data(keys::savedMovies, big.toUtf8());
    storage->saveStringData(keys::savedSeries, big);
    storage->saveUtf8Data(keys::savedChannels, small.toUtf8());
    // The first round reads what was just saved, and the reopening at its end makes the second
    // round read the same values from the files.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "in memory" : "after reopening");
        for (const QString& key : {keys::savedMovies, keys::savedSeries}) {
            EXPECT_EQ(storage->getStringData(key), big);
            EXPECT_EQ(storage->getStoredText(key).read(), big.toUtf8());
        }
        EXPECT_EQ(storage->getStringData(keys::savedChannels), small);
        EXPECT_EQ(storage->getStoredText(keys::savedChannels).read(), small.toUtf8());
        reopen();
        storage->openDataStorageNow("playlist-A");
    }
    // Each replaces the other, whichever size it had.
    storage->saveStringData(keys::savedMovies, small);
    // The sizes now change places: the movies go from large to small and the channels from small
    // to large, each through the other way of saving than before. Nothing of the earlier form may
    // be left to be read.
    storage->saveUtf8Data(keys::savedChannels, big.toUtf8());
    // Taken once and kept while reopen() destroys the repository it came from. Its size must stay
    // correct in both rounds, so a stored text may not depend on the life of that repository.
    const StoredText before = storage->getStoredText(keys::savedChannels);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(storage->getStringData(keys::savedMovies), small);
        EXPECT_EQ(storage->getStoredText(keys::savedChannels).read(), big.toUtf8());
        EXPECT_EQ(before.size(), big.toUtf8().size());
        reopen();
        storage->openDataStorageNow("playlist-A");
    }
}

// There is no flush between the save and the opening, so opening the same playlist asynchronously
// must not replace a fresh value with an older one from the file.
TEST_F(StorageRepositoryTest, AsyncOpeningSeesEarlierWrites) {
    storage->saveStringData(keys::watchedChannels, "12,");
    bool done = false;
    // The lambda takes its objects as parameters and captures nothing. A coroutine's captures live
    // in the lambda object, which is a temporary here and gone by the time the coroutine resumes,
    // while both referenced objects outlive the loop below.
    [](StorageRepository& s, bool& flag) -> QCoro::Task<> {
        co_await s.initDataStroage("playlist-A");
        flag = true;
    }(*storage, done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(storage->getStringData(keys::watchedChannels), "12,");
}

namespace {

// Forks a child that runs `work`, which writes one byte to the fd it gets once it is ready.
// Returns the child's pid, or -1 when the child ended before it was ready. Only the child keeps
// the pipe's write end, so its death ends the wait.
pid_t forkUntilReady(const std::function<void(int readyFd)>& work) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        work(ready[1]);
        // The child must not return into the test runner, where it would go on with the other
        // tests. _exit() also skips the destructors of objects copied by the fork, such as a
        // temporary directory that the parent still uses.
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    // read() gives 1 when the child has written its byte and 0 when the pipe was closed without
    // one. A failed fork gives -1 and is not waited for.
    const bool isReady = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    // A child that has already ended keeps its pid until it is waited for, so the signal cannot
    // reach a stranger, and waitpid() leaves no zombie behind. The test for a positive pid is
    // essential: kill() with -1 signals every process it is allowed to.
    if (child > 0 && !isReady) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return isReady ? child : -1;
}

} // namespace

// The child can end early by exiting with an error or by returning without writing, and both must
// give -1 instead of a wait without end. The third child stays in pause(), so the pid returned
// belongs to a living process, which the caller has to kill and reap.
TEST(StoreDurability, ChildThatDiesBeforeReadyIsNoWait) {
    EXPECT_EQ(forkUntilReady([](int) { _exit(3); }), -1);
    EXPECT_EQ(forkUntilReady([](int) {}), -1);
    const pid_t waiting = forkUntilReady([](int fd) {
        const char byte = 1;
        [[maybe_unused]] auto n = write(fd, &byte, 1);
        pause();
    });
    ASSERT_GT(waiting, 0);
    kill(waiting, SIGKILL);
    waitpid(waiting, nullptr, 0);
}

// A process killed right after flush() keeps every flushed write and a sound file.
TEST(StoreDurability, KilledWriterLosesNothingFlushed) {
    QTemporaryDir dir;
    // Everything up to the ready byte is written and flushed before the parent goes on, so all of
    // it must be found later. The stream of writes after it makes the kill land on a busy store.
    // No destructor runs on SIGKILL, so an orderly close cannot help to save anything.
    const pid_t child = forkUntilReady([&dir](int readyFd) {
        StorageRepository storage(dir.path());
        storage.openCoreStorageNow();
        storage.openDataStorageNow("victim");
        QString watched;
        for (int i = 0; i < 3000; ++i) {
            watched = history_lists::markWatched(watched, QString::number(i));
            storage.saveStringData(keys::watchedMovies, watched);
            storage.saveStringData(QStringLiteral("k%1").arg(i), QString(200, QChar('a' + i % 26)));
        }
        storage.flush();
        const char byte = 1;
        [[maybe_unused]] auto n = write(readyFd, &byte, 1);
        // Keep writing until the parent kills us mid-stream.
        for (int i = 0;; ++i)
            storage.saveStringData(QStringLiteral("late%1").arg(i % 500), QString(1000, 'z'));
    });
    // Must stay an assertion that ends the test, since the -1 of a failed start would otherwise be
    // passed to kill().
    ASSERT_GT(child, 0) << "the writer ended before it had flushed";
    usleep(20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Shows that the writer was stopped by the signal. Had it ended by itself, the store might
    // have been closed in order and the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));

    StorageRepository storage(dir.path());
    storage.openCoreStorageNow();
    storage.openDataStorageNow("victim");
    const QStringList watched = storage.getWatchedContents(ContentsType::movie);
    ASSERT_EQ(watched.size(), 3001); // 3000 ids and the empty element of the first write
    // New ids go in front, so the last id written comes first. Each k entry has a letter of its
    // own by i % 26, for instance k27 holds 200 times "b", so a mix-up between rows would be
    // noticed.
    EXPECT_EQ(watched.first(), "2999");
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(storage.getStringData(QStringLiteral("k%1").arg(i)),
                  QString(200, QChar('a' + i % 26)));

    // A plain SQLite connection looks at the file itself, because readable values do not prove
    // that its pages and indexes are sound. The check returns a single row "ok" when it finds no
    // damage.
    sqlite3* db = nullptr;
    const QByteArray path = QDir(dir.path()).filePath(boxFileName("victim")).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// A write the store cannot keep is reported with its key and reason, and the key's older value
// is gone from the file too, so a stale copy is never read back as if it were the new one.
TEST(BoxWrites, RefusedWritesAreReportedAndLeaveNoStaleValue) {
    QTemporaryDir dir;
    {
        BoxStore store(dir.path());
        auto box = store.open("pl");
        box->put("copy", QByteArray(100, 'o'));
        box->put("refused-by-file", QStringLiteral("old"));
        store.flush();
        ASSERT_TRUE(store.takeWriteFailures().empty());

        // SQLite itself refuses one key; the other writes of the same batch still land.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.pathOf("pl").toUtf8().constData(), &db), SQLITE_OK);
        // The trigger is part of the file's schema, so it also applies to the store's own
        // connection. It stops only inserts of this key with a value that is not empty, and a
        // DELETE does not fire it, so the old row can still be removed. The text given to RAISE
        // becomes SQLite's error message, which is expected below as the reason.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON entries"
                               " WHEN NEW.key = 'refused-by-file' AND NEW.value <> ''"
                               " BEGIN SELECT RAISE(ABORT, 'disk says no'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);

        // The two refusals come at different times. A value of 1001 bytes is over the limit of
        // 1000 at once, so put() returns false and the old value is already gone from memory. The
        // other key is accepted by put() and refused only when flush() writes it, which is why it
        // comes second in the list of failures.
        store.setMaxValueBytes(1000);
        EXPECT_FALSE(box->put("copy", QByteArray(1001, 'n')));
        EXPECT_TRUE(box->value("copy").toString().isEmpty());
        EXPECT_TRUE(box->put("refused-by-file", QStringLiteral("new")));
        EXPECT_TRUE(box->put("kept", QStringLiteral("yes")));
        store.flush();

        const std::vector<BoxWriteFailure> failures = store.takeWriteFailures();
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_EQ(failures[0].key, "copy");
        EXPECT_TRUE(failures[0].reason.contains("over the store's limit"))
            << failures[0].reason.toStdString();
        EXPECT_EQ(failures[1].key, "refused-by-file");
        EXPECT_EQ(failures[1].reason, "disk says no");
        // Taking the failures also clears them, so each one is reported once.
        EXPECT_TRUE(store.takeWriteFailures().empty());
    }
    BoxStore again(dir.path());
    auto box = again.open("pl");
    EXPECT_EQ(box->value("kept").toString(), "yes");
    EXPECT_TRUE(box->value("copy").toString().isEmpty());
    EXPECT_FALSE(box->contains("refused-by-file"));
}

// A damaged box file is kept aside under a dated name and its box starts empty; the other boxes
// and the core box keep their data, and the fresh box keeps what is written to it.
TEST(StoreHealing, DamagedBoxesMoveAsideAndStartEmpty) {
    // Three kinds of damage, each done to a playlist's box and to the core box: a file without any
    // SQLite header, a valid start with overwritten bytes halfway, and a file that ends too early.
    // The later two keep their header, so opening the file is not enough to notice them.
    const struct {
        const char* what;
        std::function<void(QFile&)> damage;
    } cases[] = {
        {"not a database",
         [](QFile& f) {
             f.resize(0);
             f.write(QByteArray(8192, 'x'));
         }},
        {"damaged in the middle",
         [](QFile& f) {
             f.seek(f.size() / 2);
             f.write(QByteArray(4096, '\xA5'));
         }},
        {"cut short", [](QFile& f) { f.resize(f.size() / 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& damaged : {QStringLiteral("pl-damaged"), keys::coreBox}) {
            SCOPED_TRACE(damaged.toStdString());
            QTemporaryDir dir;
            QString damagedPath;
            {
                // The repository has to be closed before the file is damaged, or it could write
                // over the damage when it ends. The path is therefore copied out of the block.
                StorageRepository storage(dir.path());
                storage.openCoreStorageNow();
                storage.saveCoreData(keys::languageCode, "de");
                storage.openDataStorageNow("pl-other");
                storage.saveStringData(keys::favoriteMovies, ",7");
                storage.openDataStorageNow("pl-damaged");
                // Enough rows to span many pages, so damage in the middle hits a table page.
                for (int i = 0; i < 400; ++i)
                    storage.saveStringData(QStringLiteral("k%1").arg(i), QString(200, 'v'));
                storage.flush();
                damagedPath = storage.store().pathOf(damaged);
            }
            QFile file(damagedPath);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            c.damage(file);
            file.close();

            StorageRepository storage(dir.path());
            ASSERT_NO_THROW(storage.openCoreStorageNow());
            ASSERT_NO_THROW(
                storage.openDataStorageNow(damaged == keys::coreBox ? "pl-damaged" : damaged));
            // Only the damaged box may lose its data. With the core box damaged the language is
            // empty and k1 still has its 200 letters; with the playlist damaged the language is
            // still "de" and k1 is empty.
            const bool core = damaged == keys::coreBox;
            EXPECT_EQ(storage.getCoreData(keys::languageCode), core ? "" : "de");
            EXPECT_EQ(storage.getStringData("k1"), core ? QString(200, 'v') : "");
            const QStringList aside =
                QDir(dir.path())
                    .entryList({QFileInfo(damagedPath).fileName() + ".damaged-*"}, QDir::Files);
            // Exactly one file is set aside, and it still has content, so what is left of the
            // user's data is not thrown away.
            ASSERT_EQ(aside.size(), 1) << QDir(dir.path()).entryList().join(' ').toStdString();
            EXPECT_TRUE(QFileInfo(dir.filePath(aside[0])).size() > 0);

            // The fresh box takes writes, and the untouched playlist kept its data.
            storage.saveCoreData(keys::lockCode, "1234");
            storage.saveStringData("after", "yes");
            storage.openDataStorageNow("pl-other");
            EXPECT_EQ(storage.getStringData(keys::favoriteMovies), ",7");
            // The first repository is still open when the next one reads the same files, so the
            // flush has to bring the new values there.
            storage.flush();
            StorageRepository again(dir.path());
            again.openCoreStorageNow();
            again.openDataStorageNow("pl-damaged");
            EXPECT_EQ(again.getCoreData(keys::lockCode), "1234");
            EXPECT_EQ(again.getStringData("after"), "yes");
        }
    }
}

// A directory in place of a box file is no dead end: it is kept aside like a damaged file, for
// the core box as for a playlist's, and the fresh box keeps what is written to it.
TEST(StoreHealing, DirectoryInPlaceOfABoxMovesAside) {
    for (const QString& name : {QStringLiteral("pl-dir"), keys::coreBox}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        // A short-lived store is used only to learn the path. The directory made there is not
        // empty, so finding "inside" again further down proves that it was moved whole and not
        // replaced by a new one.
        const QString path = BoxStore(dir.path()).pathOf(name);
        ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        {
            BoxStore store(dir.path());
            std::shared_ptr<Box> box;
            ASSERT_NO_THROW(box = store.open(name));
            // The healed box must be backed by a file. One kept only in memory would accept the
            // write as well, but the value would be gone for the store opened at the end.
            EXPECT_FALSE(box->inMemory());
            EXPECT_TRUE(box->put("after", QStringLiteral("yes")));
        }
        const QStringList aside =
            QDir(dir.path()).entryList({QFileInfo(path).fileName() + ".damaged-*"}, QDir::Dirs);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QFileInfo(dir.filePath(aside[0]) + "/inside").isDir());
        BoxStore again(dir.path());
        EXPECT_EQ(again.open(name)->value("after").toString(), "yes");
    }
}
