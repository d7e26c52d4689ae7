// The least a program doing the same work as the game's own cases must do, to measure them against in
// the same run: BM_GameFrameViewA1, BM_GameFrameViewC4WithSnow, BM_GameSceneLoadAndStart and
// BM_GameSaveAndFlush. Each floor does that work, nothing more: no names, no scene tree, no components.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/floor.h"

namespace {

namespace fs = std::filesystem;
using namespace floorbench;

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

// The store's file, pragmas and statement, and one transaction writing the one key that changed; with
// synced:0, the same without the sync of each commit, which shows what durability costs.
void BM_FloorSaveAndFlush(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "ombrivel-floor-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        FloorStore store(folder, state.range(0) != 0);
        if (!store.ready) state.SkipWithError("cannot set up the file");
        int value = 0;
        for (auto _ : state) {
            if (!store.ready) break;
            value = 1 - value;
            if (!store.begin() || !store.put("Paper1", value) || !store.commit()) state.SkipWithError("write failed");
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_FloorSaveAndFlush)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
