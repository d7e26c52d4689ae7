/*
 * Runs SqliteStore, DataFolderLock and loadOrCreateDeviceId against real files in a temporary
 * folder that each test gets for itself. A typical test fills a store, flushes, and then looks at
 * the result from outside, through a second SQLite connection, the raw bytes or the folder's
 * listing, before it opens a second store on the same folder. Closing the first store before the
 * second opens matters, so the scopes in the tests carry meaning. Whatever would harm or outlast
 * the test process, such as a dropped user id, a kill or an open that may hang, happens in a
 * forked child that reports by pipe or exit status. Refusals of the disk come from file modes, the
 * file size limit or the hooks in storetest, which are shared by the whole process and have to be
 * put back.
 */
#include "platform/headless/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "tests/counting_vfs.h"

namespace fs = std::filesystem;
using plat::headless::DataFolderLock;
using plat::headless::loadOrCreateDeviceId;
using plat::headless::SqliteStore;

namespace {

// Both ends of the range are stored to show that they survive SQLite's 64-bit integers. One step
// further, 2147483648 or -2147483649, is refused when the store opens the file.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A file that is missing or cannot be opened reads as an empty string, just like an empty file, so
// a test that compares bytes must know by other means that the file is there.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The folder must exist, and a failed write is not reported. The
// stream closes on return, so whoever opens the file next sees the whole contents.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file of our own making, outside the store.
void runSql(const fs::path& path, const std::string& sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from this helper alone, which is why it returns void; the test that called
    // it runs on with the failure recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The last connection to close normally folds the WAL into the main file and deletes -wal and
    // -shm. Switching that off leaves both beside the file, as a crashed process would.
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    // Runs the statements of the string in turn and stops at the first error, so a failing CREATE
    // also leaves out the INSERT after it.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// What a separate read-only connection sees in the prefs table.
std::map<std::string, std::int64_t> rowsOnDisk(const fs::path& path) {
    // A failure is recorded with ADD_FAILURE, since ASSERT macros cannot be used in a function
    // that returns a value. The caller then gets an empty map, so an expected empty result still
    // fails the test when the table could not be read.
    std::map<std::string, std::int64_t> rows;
    sqlite3* db = nullptr;
    // Read-only without the create flag: looking at a missing file must not make one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int64(stmt, 1);
        } else {
            ADD_FAILURE() << "cannot read " << path << ": " << sqlite3_errmsg(db);
        }
        // Finalizing a null statement does nothing, so this also serves the path where prepare
        // failed.
        sqlite3_finalize(stmt);
    } else {
        ADD_FAILURE() << "cannot open " << path;
    }
    // SQLite usually hands out a handle even when the open fails, and that handle has to be closed
    // too.
    sqlite3_close(db);
    return rows;
}

// The same form as the stamp in the names of files moved aside. The width is fixed and the largest
// unit comes first, so comparing two stamps as strings compares their times: T095959 sorts before
// T100000.
std::string utcStampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return text;
}

// True for an empty text as well, so callers that need at least one character check the length
// themselves.
bool allOf(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// The length check is what refuses an empty id here. Capital hex digits do not count.
bool isDeviceId(std::string_view id) { return id.size() == 32 && allOf(id, "0123456789abcdef"); }

// prefs.sqlite.corrupt-yyyymmddThhmmss, optionally followed by -n.
bool isAsideName(std::string_view name) {
    constexpr std::string_view prefix = "prefs.sqlite.corrupt-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    // The length is tested first, so that index 8 and the six characters from 9 exist: 8 digits,
    // the T and 6 digits make 15.
    if (name.size() < 15 || !allOf(name.substr(0, 8), "0123456789") || name[8] != 'T' ||
        !allOf(name.substr(9, 6), "0123456789"))
        return false;
    name.remove_prefix(15);
    // A bare "-" is refused by the size check and "-wal" by the digit check, so the sidecars of a
    // moved file are not counted as moved files of their own.
    return name.empty() || (name.size() >= 2 && name[0] == '-' && allOf(name.substr(1), "0123456789"));
}

// Takes the lock and lets it go again before returning, so a result of "no error" leaves the
// folder free. An exception of another type is not caught and fails the test.
std::string lockError(const std::string& dir) {
    try {
        DataFolderLock lock(dir);
    } catch (const plat::EngineError& e) {
        return e.what();
    }
    return "no error";
}

// Gives each test a new root folder and the paths the store should use below it. The data folder
// itself is not created, so a test that writes into it before opening a store has to make it
// first.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ombrivel-store-XXXXXX").string();
        // mkdtemp replaces the six X's in the string itself, which is why the pattern is a mutable
        // std::string. A failure here keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = (root_ / "data").string();
        prefs_ = root_ / "data" / "prefs.sqlite";
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a folder that cannot be cleared does
        // not turn into a test failure.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The files moved aside, main files only.
    std::vector<fs::path> asideFiles() const {
        // The folder must exist, or the iterator throws. The order of the result is whatever the
        // file system gives.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (isAsideName(entry.path().filename().string())) found.push_back(entry.path());
        return found;
    }

    fs::path root_;
    std::string dir_;
    // Where the store is expected to put its file; ValuesSurviveReopen checks this against path().
    fs::path prefs_;
};

// Opens under a folder fail as the case says until the end of the scope.
class ScopedFailingOpens {
public:
    // The setting is one slot for the whole process. Create the guard before the store whose opens
    // should feel it.
    explicit ScopedFailingOpens(storetest::FailingOpens how) { storetest::failingOpens() = std::move(how); }
    // Goes back to the empty setting and not to an earlier one, so two guards cannot be nested:
    // the end of the inner one would also end the outer one.
    ~ScopedFailingOpens() { storetest::failingOpens() = {}; }
    // A copy would clear the setting at the end of its own scope while the first guard still
    // counts on it.
    ScopedFailingOpens(const ScopedFailingOpens&) = delete;
    ScopedFailingOpens& operator=(const ScopedFailingOpens&) = delete;
};

using SqliteStoreTest = TempDirTest;
using DataFolderLockTest = TempDirTest;
using DeviceIdTest = TempDirTest;

TEST_F(SqliteStoreTest, ValuesSurviveReopen) {
    // The map has the same comparator type as values(), so the two can be compared directly. The
    // keys include an empty one and one with a two-byte UTF-8 character.
    const std::map<std::string, std::int32_t, std::less<>> written = {
        {"Score", 1234}, {"Debt", -77}, {"Lowest", kMin}, {"Highest", kMax},
        {"Zero", 0},     {"", 5},      {"Stage \xC3\xA9", 9}};
    {
        SqliteStore store(dir_);
        EXPECT_FALSE(store.problem());
        EXPECT_EQ(store.path(), prefs_.string());
        for (const auto& [key, value] : written) store.setInt(key, value);
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.flush());
        EXPECT_FALSE(store.dirty());
    }
    SqliteStore store(dir_);
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(store.values(), written);
    // The fallback differs from the stored value, so a lost key would show as 3.
    EXPECT_EQ(store.getInt("Lowest", 3), kMin);
    // Loading rows from the file does not count as a change.
    EXPECT_FALSE(store.dirty());
}

TEST_F(SqliteStoreTest, MissingKeyReadsAsFallback) {
    SqliteStore store(dir_);
    // Not flushed: the reads below are answered with the change still pending.
    store.setInt("Stored", 0);
    EXPECT_EQ(store.getInt("Missing"), 0);
    EXPECT_EQ(store.getInt("Missing", -5), -5);
    EXPECT_FALSE(store.hasKey("Missing"));
    // A stored zero is a value, not an absence.
    EXPECT_EQ(store.getInt("Stored", 7), 0);
    EXPECT_TRUE(store.hasKey("Stored"));
}

TEST_F(SqliteStoreTest, DeleteReachesDiskOnFlush) {
    {
        SqliteStore store(dir_);
        store.setInt("Kept", 1);
        store.setInt("Gone", 2);
        ASSERT_TRUE(store.flush());

        store.deleteKey("NeverWritten");
        // Deleting a key the store does not hold changes nothing, so there is nothing to flush.
        EXPECT_FALSE(store.dirty());
        store.deleteKey("Gone");
        EXPECT_FALSE(store.hasKey("Gone"));
        EXPECT_EQ(store.getInt("Gone", -1), -1);
        // The deletion is visible through the store at once, while the file keeps the row until
        // the flush.
        EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Gone", 2}, {"Kept", 1}}));
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Kept", 1}}));
    }
    SqliteStore store(dir_);
    EXPECT_FALSE(store.hasKey("Gone"));
    EXPECT_EQ(store.getInt("Kept"), 1);
}

// Several changes to one key between flushes: only the last state may land on disk.
TEST_F(SqliteStoreTest, PendingChangeSequences) {
    using Step = std::function<void(SqliteStore&)>;
    // Each case starts from Old=10 already on disk. dirtyAfter is checked after the steps and
    // before the flush; onDisk is checked after it, first through a second connection and then
    // through a new store.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool dirtyAfter;
        std::map<std::string, std::int64_t> onDisk;
    };
    // The step copies the pointer and not the text of the key, which is enough because the cases
    // pass string literals.
    const auto set = [](const char* key, std::int32_t v) { return Step([=](SqliteStore& s) { s.setInt(key, v); }); };
    const auto del = [](const char* key) { return Step([=](SqliteStore& s) { s.deleteKey(key); }); };
    // A change is judged against the value the store holds now, not against the disk. Setting 10
    // over 10 leaves the store clean, but 10 to 11 and back to 10 leaves it dirty, although the
    // row ends up as it was.
    const std::vector<Case> cases = {
        {"same value as stored", {set("Old", 10)}, false, {{"Old", 10}}},
        {"changed then changed back", {set("Old", 11), set("Old", 10)}, true, {{"Old", 10}}},
        {"new key then deleted", {set("New", 3), del("New")}, true, {{"Old", 10}}},
        {"stored key deleted then set again", {del("Old"), set("Old", 12)}, true, {{"Old", 12}}},
        {"stored key changed then deleted", {set("Old", 13), del("Old")}, true, {}},
        {"deleted then set to its old value", {del("Old"), set("Old", 10)}, true, {{"Old", 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file along with any sidecars, so no row of the previous case remains.
        fs::remove_all(dir_);
        {
            SqliteStore store(dir_);
            store.setInt("Old", 10);
            ASSERT_TRUE(store.flush());
            for (const Step& step : c.steps) step(store);
            EXPECT_EQ(store.dirty(), c.dirtyAfter);
            ASSERT_TRUE(store.flush());
            EXPECT_EQ(rowsOnDisk(prefs_), c.onDisk);
        }
        SqliteStore reopened(dir_);
        // Widens the values to 64 bits, so that they compare with the type rowsOnDisk returns.
        std::map<std::string, std::int64_t> values(reopened.values().begin(), reopened.values().end());
        EXPECT_EQ(values, c.onDisk);
    }
}

// The destructor does not flush: only flush() and save() write.
TEST_F(SqliteStoreTest, NothingReachesDiskBeforeFlush) {
    {
        SqliteStore store(dir_);
        store.setInt("Coins", 1);
        // The table must exist as soon as the store is open, as rowsOnDisk would record a failure
        // without it.
        EXPECT_TRUE(rowsOnDisk(prefs_).empty());
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Coins", 1}}));
        store.setInt("Coins", 2);
        store.setInt("Gems", 3);
        // Neither the changed key nor the new one has leaked out while the store is still open.
        EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Coins", 1}}));
    }
    SqliteStore store(dir_);
    EXPECT_EQ(store.getInt("Coins"), 1);
    EXPECT_FALSE(store.hasKey("Gems"));
}

TEST_F(SqliteStoreTest, SaveCountsAndWrites) {
    SqliteStore store(dir_);
    store.setInt("Level", 4);
    store.save();
    EXPECT_EQ(store.saveCount(), 1);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Level", 4}}));
    // Nothing is pending now, yet the call still counts: saveCount goes from 1 to 2.
    store.save();
    EXPECT_EQ(store.saveCount(), 2);
    EXPECT_FALSE(store.problem());
}

// A write refused by the disk (here: the file size limit) keeps every change for the next flush.
TEST_F(SqliteStoreTest, FailedFlushKeepsChangesForNextTry) {
    SqliteStore store(dir_);
    store.setInt("Before", 1);
    ASSERT_TRUE(store.flush());
    store.setInt("Before", 2);
    store.setInt("After", 3);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead and SQLite can report it.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Lowers the soft limit only; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    tiny.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // Keeps the result and asserts on it after the limit and the handler are back. An assertion
    // that returned here would leave the rest of the process unable to write files.
    const bool refused = !store.flush();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(refused);
    ASSERT_TRUE(store.problem());
    EXPECT_NE(store.problem()->find(prefs_.string()), std::string::npos) << *store.problem();
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("Before"), 2);
    // The refused flush has left the last committed row in place, with no part of the new changes.
    EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Before", 1}}));

    // Nothing is set again before this flush, so what it writes can only be the changes kept from
    // the refused one.
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"After", 3}, {"Before", 2}}));
}

// Every flush reaches the disk before it returns, so a power loss loses at most what came after it.
TEST_F(SqliteStoreTest, EveryFlushIsSyncedToDisk) {
    storetest::CountingVfs& vfs = storetest::countingVfs();
    SqliteStore store(dir_, storetest::kCountingVfs);
    ASSERT_TRUE(store.saving()) << store.problem().value_or("");
    // Each round sets a new value, 1, 2, then 3. Setting an equal value would leave nothing to
    // commit and so nothing to sync.
    for (int i = 1; i <= 3; ++i) {
        const int before = vfs.syncs;
        store.setInt("Level", i);
        ASSERT_TRUE(store.flush());
        // Asks for more syncs than before and not for an exact number, since how many a commit
        // takes is up to SQLite.
        EXPECT_GT(vfs.syncs, before) << "flush " << i << " returned before its commit was on the disk";
    }
    // A disk that fills up in play refuses the flush and keeps the changes; nothing is lost or torn.
    vfs.diskFull = true;
    store.setInt("Level", 9);
    // EXPECT and not ASSERT: the test has to go on to the line that clears diskFull, because the
    // VFS object outlives this test.
    EXPECT_FALSE(store.flush());
    vfs.diskFull = false;
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Level", 3}}));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(rowsOnDisk(prefs_), (std::map<std::string, std::int64_t>{{"Level", 9}}));
}

// What a run of the game sees of a save the machine will not let it write, or whose WAL is not a file
// or not ours to write: the file stays where it is, untouched, nothing beside it is made or removed,
// the progress it holds is read, nothing is saved, and one line says so; the next start with space
// or rights back has the progress.
TEST_F(SqliteStoreTest, ASaveTheMachineWillNotLetUsWriteStaysWhereItIs) {
    // arrange runs in the test process and may use its full rights; inGame runs in the child after
    // the fork, where limits and user ids can be given up for good. readable tells whether the old
    // progress can still be read, which decides the wording of the problem and the value expected
    // for Paper1.
    struct Case {
        const char* name;
        std::function<void()> arrange;  // in the test, before the game starts
        std::function<bool()> inGame;                      // in the game's process, before it opens the save
        bool readable;
        std::string cause;                   // what the problem says of it
        std::function<void()> putBack = {};  // what gives the next start its rights back, beyond the modes
    };
    // Read-only means nothing to root: the game's process runs as nobody then.
    const auto asNobody = [] {
        // A process that is not root is already bound by the file modes and goes on as it is.
        if (::geteuid() != 0) return true;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. If any of the three calls fails, the child reports that it cannot run the case.
        return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
    };
    const std::vector<Case> cases = {
        {"the disk is full", [] {},
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             // getrlimit fills in the real hard limit, and only the soft one is then set to 0. A
             // write then fails with EFBIG, whose text is the cause this case expects.
             rlimit none{0, RLIM_INFINITY};
             ::getrlimit(RLIMIT_FSIZE, &none);
             none.rlim_cur = 0;
             return ::setrlimit(RLIMIT_FSIZE, &none) == 0;
         },
         true, std::strerror(EFBIG)},
        // The save's own refusal goes without its name, which the line has already.
        {"the file is read-only", [this] { fs::permissions(prefs_, fs::perms(0444)); }, asNobody, true,
         "cannot be written (" + std::string(std::strerror(EACCES)) + ")"},
        {"the folder is read-only", [this] { fs::permissions(dir_, fs::perms(0555)); }, asNobody,
         true, std::strerror(EACCES)},
        {"the save is a folder",
         [this] {
             fs::remove(prefs_);
             fs::create_directories(prefs_);
             // A file inside the folder gives the test something to compare afterwards, since a
             // folder has no bytes of its own to read.
             writeBytes(prefs_ / "inside", "kept");
         },
         [] { return true; }, false, "prefs.sqlite is a folder, not a file"},
        {"the WAL is a FIFO", [this] { ASSERT_EQ(::mkfifo((prefs_.string() + "-wal").c_str(), 0644), 0); },
         [] { return true; }, true, prefs_.string() + "-wal is a FIFO, not a file",
         [this] { fs::remove(prefs_.string() + "-wal"); }},
        {"another user's empty WAL",
         [this] {
             // The save stays writable for everybody and only the WAL refuses, so the cause has to
             // name the WAL.
             writeBytes(prefs_.string() + "-wal", "");
             fs::permissions(prefs_.string() + "-wal", fs::perms(0444));
             fs::permissions(prefs_, fs::perms(0666));
         },
         asNobody, true,
         // The name SQLite opened it by.
         (fs::canonical(root_) / "data" / "prefs.sqlite-wal").string() + ": " + std::strerror(EACCES),
         [this] { fs::remove(prefs_.string() + "-wal"); }},
    };
    // What the folder holds, by name and kind.
    const auto listing = [this] {
        // symlink_status looks at the entry without opening or following it, so a FIFO is listed
        // without blocking and a file replaced by another kind is noticed.
        std::map<std::string, fs::file_type> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            found[entry.path().filename().string()] = fs::symlink_status(entry.path()).type();
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        {
            // Closed at the end of this scope, so the case starts from a finished save and not
            // from one in use.
            SqliteStore earlier(dir_);
            earlier.setInt("Paper1", 1);
            earlier.setInt("HouseBNow", 1);
            ASSERT_TRUE(earlier.flush());
        }
        // mkdtemp makes the root for its owner alone; without this the child running as nobody
        // could not even reach the data folder.
        fs::permissions(root_, fs::perms(0755));
        fs::permissions(dir_, fs::perms(0777));  // nobody may write it unless a case says otherwise
        c.arrange();
        const std::string before = fs::is_regular_file(prefs_) ? readBytes(prefs_) : readBytes(prefs_ / "inside");
        // Taken after arrange, so what the case itself put there belongs to the expected state.
        const auto held = listing();

        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            ::close(report[0]);
            // 77 is the agreed exit status for a child that could not set up its case; the parent
            // turns it into a skip.
            if (!c.inGame()) ::_exit(77);
            std::string said;
            try {
                // Taking the lock and getting the id must succeed even in a folder that refuses
                // new files. A throw from either would arrive as "threw ..." and fail the check of
                // the first line.
                DataFolderLock lock(dir_);
                const std::string id = loadOrCreateDeviceId(dir_);
                SqliteStore store(dir_);
                // The report has one line each for saving, the problem and Paper1. It can be split
                // this way because the problem is a single line; a line break inside it would
                // shift the rest.
                said = std::string(store.saving() ? "saving" : "not saving") + "\n" + store.problem().value_or("") +
                       "\nPaper1=" + std::to_string(store.getInt("Paper1", -1)) + "\n";
                store.setInt("Paper2", 1);
                // The flush has to fail. Had it succeeded, a fourth line would reach the parent,
                // which expects none.
                if (store.flush()) said += "flushed\n";
            } catch (const std::exception& e) {
                said = std::string("threw ") + e.what();
            }
            const bool sent = ::write(report[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
            ::_exit(sent ? 0 : 3);
        }
        ::close(report[1]);
        std::string said;
        char buf[512];
        // read returns 0 only when no write end is open, so the parent closed its own copy first.
        // Reading to the end before waitpid also means the child is not stuck on a full pipe.
        for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(game, &status, 0), game);
        // Gives the modes back before any check can end the test, so that the files can be read
        // here and the folder removed later.
        fs::permissions(dir_, fs::perms(0755));
        if (fs::is_regular_file(prefs_)) fs::permissions(prefs_, fs::perms(0644));
        // The skip ends the whole test and not just this case.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run the game as another user here";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        std::istringstream lines(said);
        std::string saving, problem, paper1, rest;
        std::getline(lines, saving);
        std::getline(lines, problem);
        std::getline(lines, paper1);
        // Stays empty when the report has three lines.
        std::getline(lines, rest);
        EXPECT_EQ(saving, "not saving") << said;
        EXPECT_EQ(rest, "") << "nothing may be flushed";
        EXPECT_NE(problem.find(prefs_.string()), std::string::npos) << problem;
        EXPECT_NE(problem.find("it is left as it is"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.readable ? "plays on with the progress it holds, without saving"
                                          : "plays from the start without saving"),
                  std::string::npos)
            << problem;
        EXPECT_NE(problem.find(c.cause), std::string::npos) << problem;
        EXPECT_EQ(paper1, c.readable ? "Paper1=1" : "Paper1=-1");
        EXPECT_TRUE(asideFiles().empty());
        const std::string after = fs::is_regular_file(prefs_) ? readBytes(prefs_) : readBytes(prefs_ / "inside");
        EXPECT_EQ(after, before) << "the save was changed";
        // Nothing beside the save was made, removed or replaced, but for the game's own lock and id.
        auto holds = listing();
        // In a read-only folder neither file could be made; erasing a name that is absent does
        // nothing.
        holds.erase("lock");
        holds.erase("device-id");
        EXPECT_EQ(holds, held);
        // Where the save is a folder there is no progress for a next start to find.
        if (!c.readable) continue;
        if (c.putBack) c.putBack();
        SqliteStore next(dir_);
        EXPECT_TRUE(next.saving());
        // The streamed part is evaluated only if the expectation fails, so the empty optional is
        // not dereferenced when all is well.
        EXPECT_FALSE(next.problem()) << *next.problem();
        // Paper2, set in the child but refused at its flush, must not appear here.
        EXPECT_EQ(next.values(), (std::map<std::string, std::int32_t, std::less<>>{{"HouseBNow", 1}, {"Paper1", 1}}));
    }
}

// The problem names the machine's first refusal: SQLite retries an open refused for writing read-only,
// and what that retry finds (no file to read) is no cause of anything.
TEST_F(SqliteStoreTest, TheProblemNamesTheFirstRefusalOfTheMachine) {
    // With creatingOnly set and a save already there, the save itself does not have to be created.
    // The store must still not claim to be saving, and must read the old value.
    struct Case {
        const char* name;
        int error;
        bool creatingOnly;
    };
    const Case cases[] = {
        {"a read-only file system", EROFS, false},
        {"a folder without write permission", EACCES, true},
        {"a disk out of inodes", ENOSPC, true},
    };
    for (const Case& c : cases) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (earlier ? ", over a save from before" : ", no save yet"));
            fs::remove_all(dir_);
            // The folder is made beforehand, so that the refusal meets the opens and not the
            // making of the folder, and because fs::canonical below needs a path that exists.
            fs::create_directories(dir_);
            if (earlier) {
                SqliteStore store(dir_);
                store.setInt("Paper1", 1);
                ASSERT_TRUE(store.flush());
            }
            const std::string before = earlier ? readBytes(prefs_) : "";
            // Copied out of the inner scope, so the checks run after the store is closed and opens
            // work again.
            std::optional<std::string> problem;
            {
                // The canonical path is given because SQLite opens files by their resolved name,
                // which differs from dir_ when the temporary folder lies behind a symbolic link.
                const ScopedFailingOpens failing({fs::canonical(dir_).string(), c.error, c.creatingOnly, {}});
                SqliteStore store(dir_);
                EXPECT_FALSE(store.saving());
                EXPECT_EQ(store.getInt("Paper1", -1), earlier ? 1 : -1);
                problem = store.problem();
            }
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find(std::strerror(c.error)), std::string::npos) << *problem;
            // ENOENT is what the read-only retry would add when there is no save yet; it must not
            // hide the first error.
            EXPECT_EQ(problem->find(std::strerror(ENOENT)), std::string::npos) << *problem;
            // A refused start must neither create a save nor lose one.
            EXPECT_EQ(fs::exists(prefs_), earlier);
            if (earlier) {
                EXPECT_EQ(readBytes(prefs_), before);
            }
        }
    }
}

// A FIFO put in place of the save between the store's look at it and SQLite's open does not stall the
// start: the open fails at once instead of waiting for a writer that never comes.
TEST_F(SqliteStoreTest, AFifoSwappedInAfterTheLookDoesNotBlock) {
    {
        // Leaves a regular file, so the store's first look finds nothing unusual and goes on to
        // open it.
        SqliteStore earlier(dir_);
        earlier.setInt("Paper1", 1);
        ASSERT_TRUE(earlier.flush());
    }
    const std::string save = (fs::canonical(dir_) / "prefs.sqlite").string();
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::alarm(10);  // ends the child if an open blocks
        bool swapped = false;
        // Acts once, at the first open of the save itself; opens of other paths pass by. If unlink
        // or mkfifo fails, swapped stays false and the child can tell that the case never took
        // place.
        const auto swapInAFifo = [&](const std::string& path) {
            if (swapped || path != save) return;
            swapped = ::unlink(save.c_str()) == 0 && ::mkfifo(save.c_str(), 0644) == 0;
        };
        // Used here for its callback: the error is 0, so any failure has to come from the FIFO
        // itself.
        const ScopedFailingOpens swap({fs::canonical(dir_).string(), 0, false, swapInAFifo});
        const SqliteStore store(dir_);
        ::_exit(!swapped ? 3 : store.saving() ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    // Tells a blocked open, ended by the alarm, apart from the wrong outcomes that have an exit
    // status.
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the open of the FIFO blocked";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The FIFO is still in its place: it was neither moved aside like a damaged file nor replaced
    // by a new one.
    EXPECT_TRUE(fs::is_fifo(prefs_));
}

// A first start killed between writing its device id and renaming it leaves a temporary file.
TEST_F(DeviceIdTest, ALeftOverTemporaryFileIsRemovedAtTheNextStart) {
    fs::create_directories(dir_);
    // One name with a suffix and one with nothing after the dash: both count as left over,
    // whatever they contain, while a file of another name must stay.
    writeBytes(fs::path(dir_) / "device-id.tmp-4242", "0123456789abcdef");
    writeBytes(fs::path(dir_) / "device-id.tmp-", "");
    writeBytes(fs::path(dir_) / "keep-me", "x");
    const std::string id = loadOrCreateDeviceId(dir_);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"device-id", "keep-me"}));
    EXPECT_EQ(readBytes(fs::path(dir_) / "device-id"), id);
}

TEST_F(SqliteStoreTest, UnusableFileIsMovedAsideIntact) {
    // make writes the bad file at the given path in a folder that already exists. why is the piece
    // of the message that tells one kind of damage from another.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* why;  // part of problem()
    };
    // The correct table, so that in the cases using it the rows or pages are at fault and not the
    // columns.
    const std::string schema = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const fs::path& p) {
             std::string bytes;
             // A fixed pattern, the same in every run. It starts with bytes 0 and 138 (7919 %
             // 251), so it cannot be taken for the text at the start of an SQLite file.
             for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
             writeBytes(p, bytes);
         },
         "not a database"},
        {"other table", [](const fs::path& p) { runSql(p, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);"); },
         "no prefs table"},
        {"missing value column", [](const fs::path& p) { runSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY);"); },
         "wrong columns"},
        {"key not the primary key",
         [](const fs::path& p) { runSql(p, "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL);"); },
         "wrong columns"},
        {"text value", [&](const fs::path& p) { runSql(p, schema + "INSERT INTO prefs VALUES('a', 1), ('b', 'x');"); },
         "not an integer"},
        {"real value", [&](const fs::path& p) { runSql(p, schema + "INSERT INTO prefs VALUES('a', 1.5);"); },
         "not an integer"},
        {"value above int32",
         [&](const fs::path& p) { runSql(p, schema + "INSERT INTO prefs VALUES('a', 2147483648);"); }, "out of range"},
        {"value below int32",
         [&](const fs::path& p) { runSql(p, schema + "INSERT INTO prefs VALUES('a', -2147483649);"); }, "out of range"},
        {"damaged page",
         [&](const fs::path& p) {
             // 400 rows, Key0001 to Key0400, make the file longer than three pages of 4096 bytes,
             // which the damage below relies on.
             runSql(p, schema +
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                           "INSERT INTO prefs SELECT printf('Key%04d', i), i FROM n;");
             std::string bytes = readBytes(p);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites every third byte of the second and third page, offsets 4096 to 12287.
             // The first page with the header and the schema stays whole, so the file still opens
             // as a database and it takes the integrity check to find the damage.
             for (std::size_t i = 4096; i < 3 * 4096; i += 3) bytes[i] = '\x5a';
             writeBytes(p, bytes);
         },
         "integrity check failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(prefs_);
        const std::string original = readBytes(prefs_);
        // Taken before the store opens, and again after, so the stamp in the new name must lie
        // between the two even if a second passes meanwhile.
        const std::string before = utcStampNow();
        {
            SqliteStore store(dir_);
            const std::string after = utcStampNow();
            const auto aside = asideFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readBytes(aside[0]), original);
            // The folder was emptied for this case, so the plain name is free and the rest of it
            // is the bare 15-character stamp.
            const std::string stamp = aside[0].filename().string().substr(std::string("prefs.sqlite.corrupt-").size());
            EXPECT_LE(before, stamp);
            EXPECT_GE(after, stamp);

            ASSERT_TRUE(store.problem());
            const std::string& problem = *store.problem();
            // The problem has to fit on one line, even when SQLite's own message is part of it.
            EXPECT_EQ(problem.find('\n'), std::string::npos);
            EXPECT_NE(problem.find(prefs_.string() + " could not be read"), std::string::npos) << problem;
            EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
            EXPECT_NE(problem.find("moved it to " + aside[0].string()), std::string::npos) << problem;
            // Nothing is taken over from a bad file, not even its good rows: 'a' = 1 from the text
            // value case is not kept either.
            EXPECT_TRUE(store.values().empty());

            store.setInt("Fresh", 8);
            ASSERT_TRUE(store.flush());
        }
        SqliteStore reopened(dir_);
        EXPECT_FALSE(reopened.problem());
        EXPECT_EQ(reopened.getInt("Fresh"), 8);
        // The second start finds the new file in order, so no second file is moved aside.
        EXPECT_EQ(asideFiles().size(), 1u);
    }
}

// An empty file is what a process killed while creating the store leaves; it is adopted, not reported.
TEST_F(SqliteStoreTest, EmptyFileIsAdopted) {
    fs::create_directories(dir_);
    writeBytes(prefs_, "");
    SqliteStore store(dir_);
    EXPECT_FALSE(store.problem());
    EXPECT_TRUE(asideFiles().empty());
    // The adopted file must also take a write, which needs the table to have been made in it.
    store.setInt("A", 1);
    EXPECT_TRUE(store.flush());
}

TEST_F(SqliteStoreTest, AsideNameNeverReplacesExistingFile) {
    fs::create_directories(dir_);
    // Take the plain names for the next seconds and the first numbered one, so the store has to count on.
    std::vector<fs::path> taken;
    const std::time_t now = std::time(nullptr);
    // Covers four seconds with two names each, so eight files. The stamp the store picks is among
    // them as long as it moves the file within that time.
    for (std::time_t t = now; t < now + 4; ++t) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
        taken.push_back(fs::path(dir_) / ("prefs.sqlite.corrupt-" + std::string(stamp)));
        taken.push_back(fs::path(dir_) / ("prefs.sqlite.corrupt-" + std::string(stamp) + "-1"));
    }
    // Each file holds its own name, so one that was overwritten or swapped with another shows in
    // the comparison below.
    for (const auto& path : taken) writeBytes(path, "earlier " + path.filename().string());
    writeBytes(prefs_, "not a database at all, clearly not");

    SqliteStore store(dir_);
    ASSERT_TRUE(store.problem());
    for (const auto& path : taken) EXPECT_EQ(readBytes(path), "earlier " + path.filename().string());
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), taken.size() + 1);
    std::vector<fs::path> added;
    for (const auto& path : aside)
        if (std::find(taken.begin(), taken.end(), path) == taken.end()) added.push_back(path);
    ASSERT_EQ(added.size(), 1u);
    // The plain name and -1 are taken for that second, so counting on gives -2.
    EXPECT_TRUE(added[0].string().ends_with("-2")) << added[0];
    EXPECT_EQ(readBytes(added[0]), "not a database at all, clearly not");
    EXPECT_NE(store.problem()->find(added[0].string()), std::string::npos) << *store.problem();
}

// The -wal and -shm files belong to the moved file: left behind they would be replayed into the new one.
TEST_F(SqliteStoreTest, SidecarsMoveWithCorruptFile) {
    fs::create_directories(dir_);
    const fs::path wal = prefs_.string() + "-wal";
    const fs::path shm = prefs_.string() + "-shm";
    // Without a checkpoint at close, the committed rows are in the WAL and need not be in the main
    // file. Moving the main file alone would lose them.
    runSql(prefs_,
           "PRAGMA journal_mode=WAL; CREATE TABLE scores(x); INSERT INTO scores VALUES(41), (42);",
           /*keepWal=*/true);
    ASSERT_TRUE(fs::exists(wal));
    ASSERT_TRUE(fs::exists(shm));
    // Read before the store opens the file, so that a change made by its own look at the database
    // would show.
    const std::string mainBytes = readBytes(prefs_);
    const std::string walBytes = readBytes(wal);

    {
        SqliteStore store(dir_);
        ASSERT_TRUE(store.problem());
        EXPECT_NE(store.problem()->find("no prefs table"), std::string::npos) << *store.problem();
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), mainBytes);
        EXPECT_EQ(readBytes(aside[0].string() + "-wal"), walBytes);
        // Only its presence is checked: the shared memory is an index over the WAL, which SQLite
        // may rewrite whenever a connection opens.
        EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));

        // The moved pair still opens as the database it was.
        sqlite3* db = nullptr;
        // SQLite finds the WAL by adding -wal to the name of the main file, so this works only if
        // both were moved under the same new name. The sum 41 + 42 = 83 shows that the rows came
        // along.
        ASSERT_EQ(sqlite3_open(aside[0].c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sum(x) FROM scores", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 83);
        sqlite3_finalize(stmt);
        sqlite3_close(db);

        store.setInt("Fresh", 1);
        ASSERT_TRUE(store.flush());
    }
    SqliteStore reopened(dir_);
    EXPECT_FALSE(reopened.problem());
    // Exactly the one new row: nothing from the old WAL has been replayed into the new file.
    EXPECT_EQ(reopened.values(), (std::map<std::string, std::int32_t, std::less<>>{{"Fresh", 1}}));
}

// What the store's own open of a damaged file made beside it (its WAL and shared memory) holds nothing
// of the file: it is removed, not moved aside with it.
TEST_F(SqliteStoreTest, SidecarsOfTheStoresOwnOpenAreRemovedNotMovedAside) {
    fs::create_directories(dir_);
    runSql(prefs_, "PRAGMA journal_mode=WAL; CREATE TABLE scores(x); INSERT INTO scores VALUES(41);");
    ASSERT_FALSE(fs::exists(prefs_.string() + "-wal"));  // closed cleanly, as the game leaves a save
    const std::string mainBytes = readBytes(prefs_);
    std::string asideName;
    {
        SqliteStore store(dir_);
        ASSERT_TRUE(store.problem());
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), mainBytes);
        asideName = aside[0].filename().string();
    }
    // Listed after the store has closed, when the new file's own WAL and shared memory are gone as
    // well.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"prefs.sqlite", asideName}));
}

TEST_F(SqliteStoreTest, UncreatableDataFolderIsReportedNotThrown) {
    // A plain file where a folder is needed stops even root, which file modes would not.
    writeBytes(root_ / "plain-file", "x");
    const std::string dir = (root_ / "plain-file" / "data").string();
    SqliteStore store(dir);
    ASSERT_TRUE(store.problem());
    EXPECT_NE(store.problem()->find(dir), std::string::npos) << *store.problem();
    store.setInt("A", 1);
    // The store goes on working in memory for the rest of the run; the change stays pending
    // because no flush can succeed.
    EXPECT_EQ(store.getInt("A"), 1);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.dirty());
}

// A writer killed at any moment leaves a file that opens cleanly and holds exactly its last whole flushes.
TEST_F(SqliteStoreTest, KilledWriterLeavesWholeFlush) {
    // A shared mapping is the same memory in parent and child, so the parent still sees the
    // child's last count after killing it. An ordinary variable would have been copied by the
    // fork.
    void* memory = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* committed = new (memory) std::atomic<int>(0);
    // The keys all get the same value in a flush, so a flush that landed in part would show as
    // keys that differ.
    constexpr int kKeys = 20;
    const auto keyName = [](int i) { return "Counter" + std::to_string(i); };

    // The value the previous round left on disk; the next child counts on from it in the same
    // file.
    int start = 0;
    // Different delays make the kill hit the writer at different points of its work.
    for (int delayMs : {3, 17, 41}) {
        SCOPED_TRACE(delayMs);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Opened in the child, because an SQLite connection must not be carried across a fork.
            SqliteStore store(dir_);
            if (store.problem()) ::_exit(3);
            for (int v = start + 1;; ++v) {
                for (int i = 0; i < kKeys; ++i) store.setInt(keyName(i), v);
                if (!store.flush()) ::_exit(4);
                // Counted after the flush has returned, so the count can lag behind the disk by
                // one flush but never run ahead of it.
                committed->store(v);
                // Sent once, after the first flush, so the parent starts its delay knowing that at
                // least one value is on disk.
                if (v == start + 1 && ::write(ready[1], "x", 1) != 1) ::_exit(5);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // A child that exits early closes the pipe, and the read returns 0 instead of waiting.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started) ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "writer exited early with status " << status;
        // The loop has no normal end; an exit status here would mean that the store had a problem
        // or a flush failed.
        ASSERT_TRUE(WIFSIGNALED(status));

        const int lastCommitted = committed->load();
        SqliteStore store(dir_);
        EXPECT_FALSE(store.problem()) << *store.problem();
        const int first = store.getInt(keyName(0), -1);
        for (int i = 1; i < kKeys; ++i) EXPECT_EQ(store.getInt(keyName(i), -1), first) << keyName(i);
        // If flush 57 is done and the kill comes before the count is stored, the count says 56
        // while the disk holds 57. That is why one more than the count is allowed and one less is
        // not.
        EXPECT_GE(first, lastCommitted);
        EXPECT_LE(first, lastCommitted + 1);
        EXPECT_GT(first, start);
        start = first;
    }
    ::munmap(memory, sizeof(std::atomic<int>));
}

TEST_F(DataFolderLockTest, SecondLockInSameProcessRefused) {
    // Two levels are missing here; taking the lock has to create both.
    const std::string dir = (root_ / "nested" / "data").string();
    const std::string inUse = "data folder " + dir + " is in use by another ombrivel process";
    {
        DataFolderLock first(dir);
        EXPECT_TRUE(fs::exists(fs::path(dir) / "lock"));
        EXPECT_EQ(lockError(dir), inUse);
        // Asked twice: the refused attempt before it opened and closed the lock file, and that
        // must not release the first holder's lock.
        EXPECT_EQ(lockError(dir), inUse);
    }
    EXPECT_EQ(lockError(dir), "no error");
}

TEST_F(DataFolderLockTest, OtherProcessRefusedUntilItDies) {
    int ready[2];
    // Nothing is ever written to this pipe. It keeps the child waiting with the lock held, and its
    // closing lets the child end if the test process dies first.
    int hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        try {
            DataFolderLock lock(dir_);
            if (::write(ready[1], "x", 1) != 1) ::_exit(3);
            char byte;
            // Blocks until the parent kills the child or its end of the pipe closes.
            while (::read(hold[0], &byte, 1) > 0) {
            }
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte = 0;
    // Waits until the child really holds the lock; without this the attempt below could come first
    // and succeed.
    const bool locked = ::read(ready[0], &byte, 1) == 1;
    // The result is kept and checked further down, so the child is killed and reaped even when the
    // test is going to fail.
    const std::string whileHeld = lockError(dir_);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(hold[1]);

    ASSERT_TRUE(locked) << "child could not lock, status " << status;
    EXPECT_EQ(whileHeld, "data folder " + dir_ + " is in use by another ombrivel process");
    // The kernel drops the lock of a killed process: no stale lock after a crash.
    EXPECT_EQ(lockError(dir_), "no error");
}

TEST_F(DeviceIdTest, CreatedOnceThenReread) {
    const std::string id = loadOrCreateDeviceId(dir_);
    EXPECT_TRUE(isDeviceId(id)) << id;
    EXPECT_EQ(readBytes(fs::path(dir_) / "device-id"), id);
    // The second call has to read the file back instead of making another id.
    EXPECT_EQ(loadOrCreateDeviceId(dir_), id);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Nothing else may remain, such as the temporary file the id is written to before it is
    // renamed.
    EXPECT_EQ(names, std::vector<std::string>{"device-id"});
    // Another folder gets another id, so the id belongs to the folder and is not derived from the
    // machine.
    EXPECT_NE(loadOrCreateDeviceId((root_ / "other").string()), id);
}

TEST_F(DeviceIdTest, FileContentsDecideReuse) {
    const std::string good = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string contents;
        bool kept;
    };
    // One line break after the id is allowed, two are not. Otherwise the contents must be exactly
    // 32 lowercase hex digits: 31, 33, a leading space, capitals, a single g or zero bytes lead to
    // a new id.
    const std::vector<Case> cases = {
        {good, true},
        {good + "\n", true},
        {"", false},
        {"0123456789ABCDEF0123456789ABCDEF", false},
        {good.substr(1), false},
        {good + "0", false},
        {good + "\n\n", false},
        {" " + good, false},
        {"0123456789abcdefg123456789abcdef", false},
        {std::string(32, '\0'), false},
    };
    const fs::path file = fs::path(dir_) / "device-id";
    for (const Case& c : cases) {
        // PrintToString escapes line breaks and zero bytes, so the trace stays readable.
        SCOPED_TRACE(testing::PrintToString(c.contents));
        fs::create_directories(dir_);
        writeBytes(file, c.contents);
        const std::string id = loadOrCreateDeviceId(dir_);
        if (c.kept) {
            EXPECT_EQ(id, good);
            // A usable file is not rewritten: the line break someone added after the id is still
            // there.
            EXPECT_EQ(readBytes(file), c.contents);
        } else {
            EXPECT_TRUE(isDeviceId(id)) << id;
            EXPECT_NE(id, good);
            // The bad contents are replaced whole by the new id, which the next call then accepts.
            EXPECT_EQ(readBytes(file), id);
            EXPECT_EQ(loadOrCreateDeviceId(dir_), id);
        }
    }
}

}  // namespace
