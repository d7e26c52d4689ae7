#pragma once
// What the floors share: the game manager's frame step without the engine, and the store's file.

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace floorbench {

inline constexpr plat::Ticks kFrame = 16'667;  // 60 frames a second

// The game manager's frame step with the audio engine's values in an array: nine glides, each value
// stored when it changed, and the snow timer.
struct FloorGame {
    plat::Ticks now = 0;
    float masterSpeed = 100, bgmSpeed = 100;
    std::array<float, 9> current{100, 100, 100, 0, 0, 100, 0, 0, 0};
    std::array<float, 9> target = current;
    std::array<float, 9> sent{};
    float time = 0;
    bool snow = false;
    std::mt19937 random{1};

    float randomRange(float low, float high) {
        const double u = static_cast<double>(random() - std::mt19937::min()) /
                         static_cast<double>(std::mt19937::max() - std::mt19937::min());
        const double v = static_cast<double>(low) + (static_cast<double>(high) - static_cast<double>(low)) * u;
        return std::clamp(static_cast<float>(v), low, high);
    }

    // True when the step makes a flake.
    bool step(plat::Ticks dt) {
        now += dt;
        const float d = static_cast<float>(plat::ticksToSeconds(dt));
        for (std::size_t i = 0; i < current.size(); ++i) {
            const float s = d * (i < 2 ? masterSpeed : bgmSpeed);
            const float c = current[i], t = target[i];
            current[i] = std::fabs(t - c) <= s ? t : (t > c ? c + s : c - s);
            if (sent[i] != current[i]) sent[i] = current[i];
        }
        if (!snow) return false;
        time += d;
        if (time <= 0.5f) return false;
        time = 0;
        return true;
    }
};

// The store's file with its pragmas, schema and upsert statement. `synced` false leaves out the sync
// of every commit, to show what the store's durability costs.
struct FloorStore {
    explicit FloorStore(const std::string& folder, bool synced = true) {
        const std::string path = folder + "/prefs.sqlite";
        ready = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                             nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                             nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v3(db,
                                   "INSERT INTO prefs(key,value) VALUES(?,?) "
                                   "ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                                   -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK;
    }
    ~FloorStore() {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    FloorStore(const FloorStore&) = delete;
    FloorStore& operator=(const FloorStore&) = delete;

    bool begin() { return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool put(std::string_view key, int value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        const bool done = sqlite3_step(upsert) == SQLITE_DONE;
        sqlite3_reset(upsert);
        return done;
    }
    bool commit() { return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool ready = false;
};

}  // namespace floorbench
