#pragma once
// The key-value store on disk: an SQLite file in the data folder, written in one transaction per flush.
//
// File: DATA/prefs.sqlite, table `prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)`.
// Changes stay in memory until flush(); a flush writes every key changed or deleted since the last one
// in a single transaction that reaches the disk (fsync) before it returns, so a killed process or a
// power loss loses at most the unflushed changes and never corrupts the file. A damaged file is renamed
// aside (never overwritten) and the store starts empty; a file the machine will not let us write, or
// that is not a regular file, is left where it is, and nothing is saved; so is a file whose -wal,
// -shm or -journal is not a regular file or cannot be written.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat::headless {

class DataFolderLock;

class SqliteStore : public KeyValueStore {
public:
    // Opens or creates DATA/prefs.sqlite. A file that is not a database, is damaged or holds something
    // else is moved aside, and `problem()` says where it went. A file that cannot be written (a full
    // disk, a read-only file or folder, no access), that is not a regular file (a folder, a FIFO, a
    // device), or whose folder `lock` could not lock, is left as it is: the store holds what could be
    // read of it and saves nothing (`saving()` is false), and `problem()` says so, naming the first
    // refusal of the machine. So is one beside which a -wal, -shm or -journal is not a regular file
    // (never opened: the file is read without it) or cannot be written (named with the refusal).
    // `vfs` names an SQLite file layer other than the default, for tests of failing disks; without
    // `lock` the caller guards the folder itself.
    explicit SqliteStore(const std::string& dataDir, const char* vfs = nullptr, const DataFolderLock* lock = nullptr);
    // Does not flush: the engine flushes explicitly at exit, and what was never flushed is dropped.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void save() override;

    // Writes pending changes; does nothing when there are none. Returns false (and sets problem() and
    // flushError()) when the disk refused them; they stay pending for the next try.
    bool flush();
    bool dirty() const { return !changed_.empty(); }
    // False when the file could not be opened for writing at start: nothing is written in this run.
    bool saving() const { return db_ != nullptr; }
    // Explicit save() calls so far.
    int saveCount() const { return saveCount_; }
    const std::optional<std::string>& problem() const { return problem_; }
    // Why the last flush wrote nothing; empty when it wrote everything.
    const std::string& flushError() const { return flushError_; }
    // Keys set or deleted since the last flush that wrote them.
    std::size_t pending() const { return changed_.size(); }
    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }
    std::string path() const { return path_; }

private:
    // `onlyTheFile`: a file beside the save must not be opened, so the save is read without it.
    void keepAsItIs(const std::string& why, const char* vfs, bool onlyTheFile = false);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  // prepared once, reused by every flush
    sqlite3_stmt* delete_ = nullptr;
    std::map<std::string, std::int32_t, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;  // written or deleted since the last flush
    int saveCount_ = 0;
    std::optional<std::string> problem_;
    std::string flushError_;
};

// Holds the data folder for one process: a second process on the same folder is refused.
class DataFolderLock {
public:
    // Creates the folder if needed; throws EngineError naming the folder when another process holds it.
    // A folder whose lock file cannot be made or opened is not locked, and `problem()` says why: a
    // store given this lock saves nothing then.
    explicit DataFolderLock(const std::string& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

// The device identifier: generated once (32 lower-case hex digits) and kept in DATA/device-id; in a
// folder that cannot be written, generated for this run only. Removes what a killed first start left.
std::string loadOrCreateDeviceId(const std::string& dataDir);

}  // namespace plat::headless
