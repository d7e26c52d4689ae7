// The least a program doing the same work as the game's own cases must do, to measure them against in
// the same run: BM_GameFrameViewA1, BM_GameFrameViewC4WithSnow, BM_GameSceneLoadAndStart and
// BM_GameSaveAndFlush. Each floor does that work, nothing more: no names, no scene tree, no components.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

namespace {

namespace fs = std::filesystem;

constexpr plat::Ticks kFrame = 16'667;  // 60 frames a second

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

void BM_FloorFrameViewA1(benchmark::State& state) {
    FloorGame g;
    for (auto _ : state) {
        g.step(kFrame);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_FloorFrameViewA1);

// Flakes as a flat array: the same draws when one is made, the same fall, gone at y -20.
struct Flake {
    plat::Vec3 position;
    float turn, scale;
};

void BM_FloorFrameViewC4WithSnow(benchmark::State& state) {
    FloorGame g;
    g.snow = true;
    std::vector<Flake> flakes;
    const auto frame = [&] {
        const float d = static_cast<float>(plat::ticksToSeconds(kFrame));
        for (Flake& f : flakes) f.position.y += -400 * d;
        if (g.step(kFrame)) {
            const float scale = g.randomRange(0.8f, 1.2f);
            const float x = g.randomRange(-370.0f, 370.0f);
            flakes.push_back({{x, 900, 0}, g.randomRange(0.0f, 360.0f), scale});
        }
        std::erase_if(flakes, [](const Flake& f) { return f.position.y <= -20; });
    };
    for (int i = 0; i < 3 * 60; ++i) frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(flakes.data());
    }
    state.counters["flakes"] = static_cast<double>(flakes.size());
}
BENCHMARK(BM_FloorFrameViewC4WithSnow);

// Reads the game scene's files, splits them into words and indexes the names the lines declare.
void BM_FloorGameSceneLoad(benchmark::State& state) {
    const fs::path dir = fs::path(__FILE__).parent_path().parent_path() / "scenes" / "OmbrivelGameScene";
    std::vector<std::string> texts;
    std::vector<std::string_view> words;
    std::unordered_map<std::string_view, std::size_t> names;
    for (auto _ : state) {
        texts.clear();
        words.clear();
        names.clear();
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".scene") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary | std::ios::ate);
            std::string& t = texts.emplace_back(static_cast<std::size_t>(in.tellg()), '\0');
            in.seekg(0);
            in.read(t.data(), static_cast<std::streamsize>(t.size()));
        }
        for (const std::string& t : texts) {
            std::size_t i = 0;
            while (i < t.size()) {
                while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
                const std::size_t start = i;
                while (i < t.size() && t[i] != ' ' && t[i] != '\t' && t[i] != '\n' && t[i] != '\r') ++i;
                if (i > start) words.emplace_back(t.data() + start, i - start);
            }
        }
        for (std::size_t w = 0; w + 1 < words.size(); ++w)
            if (words[w] == "object" || words[w] == "template") names.emplace(words[w + 1], names.size());
        benchmark::DoNotOptimize(names.size());
    }
    state.counters["names"] = static_cast<double>(names.size());
}
BENCHMARK(BM_FloorGameSceneLoad)->Unit(benchmark::kMillisecond);

// The store's file, pragmas and statement, and one transaction writing the one key that changed.
void BM_FloorSaveAndFlush(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "ombrivel-floor-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const std::string path = folder + "/prefs.sqlite";
    const bool ready =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", nullptr, nullptr,
                     nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs(key,value) VALUES(?,?) "
                           "ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK;
    if (!ready) state.SkipWithError("cannot set up the file");
    int value = 0;
    for (auto _ : state) {
        if (!ready) break;
        value = 1 - value;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(upsert, 1, "Paper1", 6, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("write failed");
        sqlite3_reset(upsert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_FloorSaveAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
