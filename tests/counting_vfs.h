#pragma once
// An SQLite file layer over the default one that counts syncs and can refuse writes as a full disk
// does, for tests of what the store promises under faults of the machine.

namespace storetest {

struct CountingVfs {
    int syncs = 0;            // xSync calls on any file
    bool diskFull = false;    // every write answers SQLITE_FULL
};

// Registers the layer once under kCountingVfs and returns its counters.
CountingVfs& countingVfs();
inline constexpr const char* kCountingVfs = "ombrivel-test-counting";

}  // namespace storetest
