#pragma once
// An SQLite file layer over the default one that counts syncs and can refuse writes as a full disk
// does, and opens that fail as a failing file system makes them fail, for tests of what the store
// promises under faults of the machine.

#include <functional>
#include <string>

namespace storetest {

struct CountingVfs {
    int syncs = 0;            // xSync calls on any file
    bool diskFull = false;    // every write answers SQLITE_FULL
};

// Registers the layer once under kCountingVfs and returns its counters.
CountingVfs& countingVfs();
inline constexpr const char* kCountingVfs = "ombrivel-test-counting";

// The open system call of SQLite's unix layer, for the files under `folder`: with `creatingOnly`, an
// open that would make a new file fails with `error` (a folder without write permission, a disk out
// of inodes); without it, every open for writing does (a read-only file system). `beforeOpen` runs
// first, for every open under the folder. It is put in place before main, so that it lies beneath
// anything the store puts there.
struct FailingOpens {
    std::string folder;  // empty: every open goes through
    int error = 0;       // 0: none fails
    bool creatingOnly = false;
    std::function<void(const std::string& path)> beforeOpen;
};
FailingOpens& failingOpens();

}  // namespace storetest
