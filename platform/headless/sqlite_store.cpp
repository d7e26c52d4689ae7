#include "platform/headless/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <new>
#include <random>
#include <system_error>
#include <utility>

#include "platform/types.h"

namespace fs = std::filesystem;

namespace plat::headless {

namespace {

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// SQLite's unix layer opens every file through its table of system calls, and ours takes the place of
// its open. It never blocks: a FIFO or a terminal where a file should be, even one put there after the
// store looked, fails at once instead of waiting for a writer. And it keeps why the first open for
// writing was refused, and of which file, which SQLite hides: it retries such an open read-only and
// reports the retry.
using OpenCall = int (*)(const char*, int, int);
OpenCall nextOpen = nullptr;
thread_local int firstRefusal = 0;
thread_local std::string firstRefused;

int openWithoutBlocking(const char* path, int flags, int mode) {
    const int fd = nextOpen(path, flags | O_NONBLOCK, mode);
    if (fd < 0 && errno != EINTR && firstRefusal == 0 && (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0) {
        const int err = errno;
        firstRefusal = err;
        // Nothing may be thrown through SQLite; without the name the cause is still said.
        try {
            firstRefused = path;
        } catch (const std::bad_alloc&) {
            firstRefused.clear();
        }
        // SQLite decides on errno whether to retry read-only.
        errno = err;
    }
    return fd;
}

void openWithoutBlockingFromNowOn() {
    static const bool installed = [] {
        sqlite3_vfs* unixLayer = sqlite3_vfs_find("unix");
        if (!unixLayer || unixLayer->iVersion < 3 || !unixLayer->xGetSystemCall || !unixLayer->xSetSystemCall)
            return false;
        nextOpen = reinterpret_cast<OpenCall>(unixLayer->xGetSystemCall(unixLayer, "open"));
        return nextOpen && unixLayer->xSetSystemCall(unixLayer, "open",
                                                     reinterpret_cast<sqlite3_syscall_ptr>(&openWithoutBlocking)) ==
                               SQLITE_OK;
    }();
    static_cast<void>(installed);
}

// Finalizes on every exit path of the checks below.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Messages end up in one log line; keys and SQLite texts may hold anything.
std::string oneLine(std::string_view text, std::size_t maxLength = 200) {
    std::string out;
    for (char c : text.substr(0, maxLength)) out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    if (text.size() > maxLength) out += "...";
    return out;
}

std::string errorText(sqlite3* db) { return oneLine(db ? sqlite3_errmsg(db) : "out of memory"); }

// The first refusal as a line says it: a file beside the save is named, the save itself goes without.
std::string refusal() {
    const std::string why = oneLine(std::strerror(firstRefusal));
    for (const char* suffix : kSidecars)
        if (firstRefused.ends_with(suffix)) return oneLine(firstRefused) + ": " + why;
    return why;
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// One bit for each of kSidecars found beside `path`.
unsigned sidecarsBeside(const std::string& path) {
    unsigned found = 0;
    for (unsigned i = 0; i < std::size(kSidecars); ++i)
        if (pathExists(path + kSidecars[i])) found |= 1u << i;
    return found;
}

// Removes the sidecars that were not beside `path` before an open of ours: that open made them, and they
// hold nothing of the file.
void removeOwnSidecars(const std::string& path, unsigned before) {
    for (unsigned i = 0; i < std::size(kSidecars); ++i)
        if ((before & (1u << i)) == 0) ::unlink((path + kSidecars[i]).c_str());
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something other than a file";
}

// What stands at `path` (links followed) when it is there and is not a regular file, or nothing.
const char* notAFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    return kindOf(st.st_mode);
}

// Why an existing file cannot be used. Only a file that is not a database, is damaged or holds
// something else than preferences is moved aside; any other failure (a full disk, a read-only file
// or folder, no access, a lock) is the machine's, and the file stays where it is.
struct OpenFailure {
    std::string why;
    bool corrupt = true;
};

OpenFailure sqliteFailure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool corrupt = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    std::string why = errorText(db);
    // After a refused open for writing, what failed next is only its consequence.
    if (!corrupt && firstRefusal != 0)
        why += ": " + refusal();
    else if (const int err = db ? sqlite3_system_errno(db) : 0; err != 0)
        why += ": " + oneLine(std::strerror(err));
    return {why, corrupt};
}

// Checks the file holds nothing but well-formed preferences and reads them into `out`.
std::optional<OpenFailure> checkAndLoad(sqlite3* db, std::map<std::string, std::int32_t, std::less<>>& out) {
    Statement check;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc);
    rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return sqliteFailure(db, rc);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
    if (!verdict || std::strcmp(verdict, "ok") != 0)
        return OpenFailure{"integrity check failed: " + oneLine(verdict ? verdict : "no answer"), true};

    Statement objects;
    rc = sqlite3_prepare_v2(db,
                            "SELECT count(*), sum(name = 'prefs' AND type = 'table') FROM sqlite_master",
                            -1, &objects.stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc);
    rc = sqlite3_step(objects.stmt);
    if (rc != SQLITE_ROW) return sqliteFailure(db, rc);
    // A file with no schema at all is what a process killed right after creating it leaves behind.
    if (sqlite3_column_int64(objects.stmt, 0) == 0) return std::nullopt;
    if (sqlite3_column_int64(objects.stmt, 1) != 1) return OpenFailure{"it has no prefs table"};

    Statement columns;
    rc = sqlite3_prepare_v2(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs')", -1,
                            &columns.stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc);
    std::string layout;
    while ((rc = sqlite3_step(columns.stmt)) == SQLITE_ROW) {
        for (int i = 0; i < 4; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(columns.stmt, i));
            layout += text ? text : "";
            layout += i < 3 ? ' ' : ';';
        }
    }
    if (rc != SQLITE_DONE) return sqliteFailure(db, rc);
    // The upsert needs key as the primary key; anything else was not written by us.
    if (layout != "key TEXT 0 1;value INTEGER 1 0;")
        return OpenFailure{"the prefs table has the wrong columns: " + oneLine(layout)};

    Statement rows;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &rows.stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc);
    std::map<std::string, std::int32_t, std::less<>> loaded;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.stmt, 0) != SQLITE_TEXT) return OpenFailure{"a key is not text"};
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(rows.stmt, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(rows.stmt, 0)));
        if (sqlite3_column_type(rows.stmt, 1) != SQLITE_INTEGER)
            return OpenFailure{"the value of key '" + oneLine(key, 60) + "' is not an integer"};
        const sqlite3_int64 value = sqlite3_column_int64(rows.stmt, 1);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return OpenFailure{"the value of key '" + oneLine(key, 60) + "' is out of range: " +
                               std::to_string(value)};
        loaded.emplace(std::move(key), static_cast<std::int32_t>(value));
    }
    if (rc != SQLITE_DONE) return sqliteFailure(db, rc);
    out = std::move(loaded);
    return std::nullopt;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The filesystem cannot refuse for us; the name was free a moment ago.
    if (pathExists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%S", &utc);
    return text.data();
}

// Moves the file and its sidecars to `<path>.corrupt-<UTC time>[-n]`. Returns the new name, or the error.
std::pair<std::optional<std::string>, std::string> moveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + utcStamp();
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        bool taken = pathExists(target);
        for (const char* suffix : kSidecars) taken = taken || pathExists(target + suffix);
        if (taken) continue;
        const int err = renameNoReplace(path, target);
        if (err == EEXIST) continue;
        if (err != 0) return {std::nullopt, std::strerror(err)};
        // A stale WAL or journal left next to the new file would be replayed into it.
        for (const char* suffix : kSidecars) {
            if (!pathExists(path + suffix)) continue;
            if (const int sideErr = renameNoReplace(path + suffix, target + suffix); sideErr != 0)
                return {std::nullopt, "moved the file to " + target + " but not its " + suffix +
                                          " file: " + std::strerror(sideErr)};
        }
        return {target, {}};
    }
    return {std::nullopt, "no free name next to it"};
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// SQLite opens a WAL or journal it may not write (another user's) read-only, reads through it, and
// says so only when a write begins. Anything but a refusal (a busy file, say) is left to the flushes.
std::optional<OpenFailure> refusesWrites(sqlite3* db) {
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_READONLY) return OpenFailure{firstRefusal != 0 ? refusal() : errorText(db), false};
    if (sqlite3_get_autocommit(db) == 0) exec(db, "ROLLBACK");
    return std::nullopt;
}

// The connection settings both for an existing file and a fresh one. Where WAL cannot be had the
// rollback journal serves; either way every commit reaches the disk before the frame ends, so a power
// loss loses at most that frame.
bool configure(sqlite3* db) {
    exec(db, "PRAGMA journal_mode=WAL");
    return exec(db, "PRAGMA synchronous=FULL");
}

// A file: URI for the path, for the read-only ways of opening it.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

// Reads what a file that cannot be written holds, without writing anything next to it: first as a
// reader among others, then (a folder where not even the shared-memory file can be made) as a file
// nobody changes, which skips an uncheckpointed WAL but reads the rest. With `onlyTheFile` (a file
// beside it that must not be opened) only the latter, which opens nothing but the file.
std::optional<std::string> readWithoutWriting(const std::string& path, const char* vfs, bool onlyTheFile,
                                              std::map<std::string, std::int32_t, std::less<>>& out) {
    std::string why;
    const unsigned before = sidecarsBeside(path);
    constexpr const char* kWays[] = {"mode=ro", "mode=ro&immutable=1"};
    for (std::size_t way = onlyTheFile ? 1 : 0; way < std::size(kWays); ++way) {
        const char* query = kWays[way];
        sqlite3* db = nullptr;
        const std::string uri = fileUri(path, query);
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
        std::optional<OpenFailure> failure;
        if (rc != SQLITE_OK) {
            failure = sqliteFailure(db, rc);
        } else {
            sqlite3_busy_timeout(db, 200);
            failure = checkAndLoad(db, out);
        }
        sqlite3_close(db);
        removeOwnSidecars(path, before);
        if (!failure) return std::nullopt;
        why = failure->why;
    }
    return why;
}

}  // namespace

SqliteStore::SqliteStore(const std::string& dataDir, const char* vfs, const DataFolderLock* lock)
    : path_((fs::path(dataDir) / "prefs.sqlite").string()) {
    openWithoutBlockingFromNowOn();
    firstRefusal = 0;
    firstRefused.clear();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        problem_ = "could not create data folder " + dataDir + " (" + oneLine(ec.message()) +
                   "); progress will not be saved";
        return;
    }
    if (const char* kind = notAFile(path_)) {
        problem_ = "preferences file " + path_ + " is " + kind +
                   ", not a file; it is left as it is, and the game plays from the start without saving";
        return;
    }
    // A WAL, shared memory or journal that is not a file is not opened either, and nothing beside the
    // save is made or removed: the save is only read, as a file nobody changes.
    for (const char* suffix : kSidecars) {
        const std::string sidecar = path_ + suffix;
        const char* kind = notAFile(sidecar);
        if (!kind) continue;
        const std::string why = sidecar + " is " + kind + ", not a file";
        if (pathExists(path_))
            keepAsItIs(why, vfs, true);
        else
            problem_ = "preferences file " + why +
                       "; it is left as it is, and the game plays from the start without saving";
        return;
    }
    if (lock && !lock->held()) {
        if (pathExists(path_))
            keepAsItIs(lock->problem(), vfs);
        else
            problem_ = lock->problem() + "; progress will not be saved";
        return;
    }

    // Said of a file moved aside, before whatever comes next is added to it.
    std::string movedAside;
    if (pathExists(path_)) {
        const unsigned sidecars = sidecarsBeside(path_);
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, vfs);
        std::optional<OpenFailure> failure;
        if (rc != SQLITE_OK) {
            failure = sqliteFailure(db, rc);
        } else {
            // Keep a WAL of a file we may move aside as it is, instead of folding it in on close.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(db, 200);
            failure = checkAndLoad(db, values_);
            if (!failure && sqlite3_db_readonly(db, "main") == 1)
                failure = OpenFailure{firstRefusal != 0 ? refusal() : "the file is read-only", false};
            if (!failure) failure = refusesWrites(db);
        }
        if (!failure) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            db_ = db;
        } else {
            sqlite3_close(db);
            removeOwnSidecars(path_, sidecars);
            if (!failure->corrupt) {
                // The machine's fault, not the file's: it stays as it is, and the next start with space or
                // rights back finds everything in it.
                keepAsItIs(failure->why, vfs);
                return;
            }
            values_.clear();
            auto [target, error] = moveAside(path_);
            if (!target) {
                problem_ = "preferences file " + path_ + " could not be read (" + failure->why +
                           ") and could not be moved aside (" + oneLine(error) + "); progress will not be saved";
                return;
            }
            movedAside = "preferences file " + path_ + " could not be read (" + failure->why + "); moved it to " +
                         *target + " and started empty";
        }
    }
    const bool existing = db_ != nullptr;
    const auto giveUp = [&](const std::string& what) {
        problem_ = (movedAside.empty() ? "" : movedAside + "; then ") + what + "; progress will not be saved";
    };

    if (!db_) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) != SQLITE_OK) {
            giveUp("could not create preferences file " + path_ + " (" + sqliteFailure(db, SQLITE_CANTOPEN).why + ")");
            sqlite3_close(db);
            return;
        }
        sqlite3_busy_timeout(db, 200);
        db_ = db;
    }

    const bool ready =
        configure(db_) &&
        exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)") &&
        sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(key,value) VALUES(?,?) "
                           "ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key=?", -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) ==
            SQLITE_OK;
    if (!ready) {
        const std::string why = sqliteFailure(db_, SQLITE_ERROR).why;
        sqlite3_finalize(upsert_);
        sqlite3_finalize(delete_);
        upsert_ = delete_ = nullptr;
        sqlite3_close(db_);
        db_ = nullptr;
        if (existing) {
            keepAsItIs(why, vfs);
            return;
        }
        giveUp("could not prepare preferences file " + path_ + " (" + why + ")");
        return;
    }
    if (!movedAside.empty()) problem_ = movedAside;
}

void SqliteStore::keepAsItIs(const std::string& why, const char* vfs, bool onlyTheFile) {
    if (values_.empty()) {
        if (auto unreadable = readWithoutWriting(path_, vfs, onlyTheFile, values_)) {
            values_.clear();
            problem_ = "preferences file " + path_ + " cannot be opened (" + why + "; reading it: " + *unreadable +
                       "); it is left as it is, and the game plays from the start without saving";
            return;
        }
    }
    problem_ = "preferences file " + path_ + " cannot be written (" + why +
               "); it is left as it is, and the game plays on with the progress it holds, without saving";
}

SqliteStore::~SqliteStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

std::int32_t SqliteStore::getInt(std::string_view key, std::int32_t fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool SqliteStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqliteStore::setInt(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    // The same value is either on disk already or pending already.
    if (it != values_.end() && it->second == value) return;
    if (it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
    changed_.emplace(key);
}

void SqliteStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed_.emplace(key);
}

void SqliteStore::save() {
    ++saveCount_;
    flush();
}

bool SqliteStore::flush() {
    if (changed_.empty()) return true;
    // Without a file the reason is already in problem_.
    if (!db_) return false;

    std::string error;
    if (!exec(db_, "BEGIN IMMEDIATE")) {
        error = errorText(db_);
    } else {
        for (const std::string& key : changed_) {
            const auto it = values_.find(key);
            sqlite3_stmt* stmt = it != values_.end() ? upsert_ : delete_;
            sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (it != values_.end()) sqlite3_bind_int(stmt, 2, it->second);
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) error = errorText(db_);
            sqlite3_reset(stmt);
            if (!error.empty()) break;
        }
        if (error.empty() && !exec(db_, "COMMIT")) error = errorText(db_);
        // A failed statement or COMMIT may leave the transaction open; the next flush must start clean.
        if (!error.empty() && sqlite3_get_autocommit(db_) == 0) exec(db_, "ROLLBACK");
    }
    sqlite3_clear_bindings(upsert_);
    sqlite3_clear_bindings(delete_);

    flushError_ = error;
    if (!error.empty()) {
        problem_ = "could not save preferences to " + path_ + " (" + error + "); " + std::to_string(changed_.size()) +
                   " changes kept for the next try";
        return false;
    }
    changed_.clear();
    return true;
}

DataFolderLock::DataFolderLock(const std::string& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        problem_ = "data folder " + dataDir + " cannot be locked: " + oneLine(ec.message());
        return;
    }
    const std::string lockPath = (fs::path(dataDir) / "lock").string();
    // Without blocking, as for the save: a FIFO in place of the lock file must not stall the start.
    constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    const int refused = errno;
    // flock works on a file opened for reading too: a read-only lock file still guards.
    if (fd_ < 0) fd_ = ::open(lockPath.c_str(), O_RDONLY | kFlags);
    if (fd_ < 0) {
        // The first refusal is the cause: the read-only retry only finds no file to read.
        problem_ = "data folder " + dataDir + " cannot be locked: " + oneLine(lockPath) + ": " + std::strerror(refused);
        return;
    }
    // flock belongs to this open file description: a second open, even in this process, is refused too.
    int rc;
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK) throw EngineError("data folder " + dataDir + " is in use by another ombrivel process");
        throw EngineError("could not lock " + lockPath + ": " + std::strerror(err));
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

bool isDeviceId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string loadOrCreateDeviceId(const std::string& dataDir) {
    const fs::path path = fs::path(dataDir) / "device-id";
    // A first start killed between writing and renaming leaves its temporary file behind; the caller
    // holds the folder, so no other process is writing one now.
    std::error_code ec;
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with("device-id.tmp-")) fs::remove(it->path(), ec);
    ec.clear();
    // Opened without blocking, as the save is.
    bool notAFile = false;
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); fd >= 0) {
        struct stat st {};
        notAFile = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
        std::string id;
        std::array<char, 64> buf{};
        // Anything longer than an id and its newline is not one.
        for (ssize_t n; !notAFile && id.size() <= 33 && (n = ::read(fd, buf.data(), buf.size())) > 0;)
            id.append(buf.data(), static_cast<std::size_t>(n));
        ::close(fd);
        // Tolerate the newline an editor adds.
        if (!id.empty() && id.back() == '\n') id.pop_back();
        if (isDeviceId(id)) return id;
    }

    std::random_device random;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        std::array<char, 9> word{};
        std::snprintf(word.data(), word.size(), "%08x", static_cast<unsigned>(random()));
        id += word.data();
    }

    // A FIFO or a device in its place stays as it is, and the id serves this run only.
    if (notAFile) return id;
    // Written whole then renamed, so a crash never leaves a half-written id behind. A folder that cannot
    // be written (the store says so) keeps the id for this run only: it serves test ads, nothing more.
    fs::create_directories(dataDir, ec);
    const std::string temp = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return id;
    const bool written = ::write(fd, id.data(), id.size()) == static_cast<ssize_t>(id.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
    return id;
}

}  // namespace plat::headless
