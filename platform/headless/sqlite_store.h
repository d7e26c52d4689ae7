#pragma once
// The key-value store on disk: an SQLite file in the data folder, written in one transaction per flush.
//
// File: DATA/prefs.sqlite, table `prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)`.
// Changes stay in memory until flush(); a flush writes every key changed or deleted since the last one
// in a single transaction, so a killed process loses at most the unflushed changes and never
// corrupts the file. An unreadable file is renamed aside (never overwritten) and the store starts empty.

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

class SqliteStore : public KeyValueStore {
public:
    // Opens or creates DATA/prefs.sqlite. When the file cannot be read it is moved aside and
    // `problem()` says what happened and where the old file went.
    explicit SqliteStore(const std::string& dataDir);
    // Does not flush: the engine flushes explicitly at exit, and what was never flushed is dropped.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void save() override;

    // Writes pending changes; does nothing when there are none. Returns false (and sets problem())
    // when the disk refused them; they stay pending for the next try.
    bool flush();
    bool dirty() const { return !changed_.empty(); }
    // Explicit save() calls so far.
    int saveCount() const { return saveCount_; }
    const std::optional<std::string>& problem() const { return problem_; }
    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }
    std::string path() const { return path_; }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  // prepared once, reused by every flush
    sqlite3_stmt* delete_ = nullptr;
    std::map<std::string, std::int32_t, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;  // written or deleted since the last flush
    int saveCount_ = 0;
    std::optional<std::string> problem_;
};

// Holds the data folder for one process: a second process on the same folder is refused.
class DataFolderLock {
public:
    // Creates the folder if needed; throws EngineError naming the folder when another process holds it.
    explicit DataFolderLock(const std::string& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_ = -1;
};

// The device identifier: generated once (32 lower-case hex digits) and kept in DATA/device-id.
std::string loadOrCreateDeviceId(const std::string& dataDir);

}  // namespace plat::headless
