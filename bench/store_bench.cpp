// What one save of the game's preferences costs: 83 keys changed, then a single flush.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/headless/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 83;

void BM_StoreFlush83Keys(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "ombrivel-store-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    // The names are built before the timed loop, so formatting them is not measured. Each, such as
    // Key82, takes 6 of the 8 bytes with its terminator.
    std::array<std::string, kKeys> keys;
    for (int i = 0; i < kKeys; ++i) {
        std::array<char, 8> name{};
        std::snprintf(name.data(), name.size(), "Key%02d", i);
        keys[static_cast<std::size_t>(i)] = name.data();
    }
    {
        // The enclosing block ends the store's life before the folder it was opened on is removed.
        plat::headless::SqliteStore store(folder);
        // After an error here the loop below runs no iterations, as the state is already marked as
        // skipped.
        if (store.problem()) state.SkipWithError(store.problem()->c_str());
        std::int32_t round = 0;
        for (auto _ : state) {
            // Alternate between two sets of values so every key really changes each time.
            const std::int32_t base = (round++ % 2 == 0) ? 1000 : -1000;
            // Values run from 1000 to 1082 in one round and from -1000 to -918 in the next.
            for (int i = 0; i < kKeys; ++i) store.setInt(keys[static_cast<std::size_t>(i)], base + i);
            if (!store.flush()) {
                state.SkipWithError("flush failed");
                break;
            }
        }
        // Counts keys, not flushes, so the report also gives keys written per second.
        state.SetItemsProcessed(state.iterations() * kKeys);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

BENCHMARK(BM_StoreFlush83Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
