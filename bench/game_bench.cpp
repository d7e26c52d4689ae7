// What the game scene costs: one frame on view A1 and on view C4 with snow falling, loading and
// starting the scene, and a save with the flush that follows it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Script/GameComponents.h"
#include "Script/OmbrivelGameManager.h"
#include "platform/headless/engine.h"

// The bench's own way in to the save, which no scene control reaches.
struct OmbrivelGameManagerTestAccess {
    static void save(OmbrivelGameManager& g) { g.SaveGamedata(); }
};

namespace {

namespace fs = std::filesystem;
using plat::headless::Engine;

const plat::ComponentRegistry& registry() {
    static const plat::ComponentRegistry r = [] {
        plat::ComponentRegistry reg;
        registerGameComponents(reg);
        return reg;
    }();
    return r;
}

constexpr plat::Ticks kFrame = 16'667;  // 60 frames a second

struct GameWorld {
    explicit GameWorld(bool houseC = false) {
        folder = (fs::temp_directory_path() / "ombrivel-game-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        plat::headless::EngineOptions o;
        o.dataDir = folder + "/data";
        o.scenesDir = (fs::path(__FILE__).parent_path().parent_path() / "scenes").string();
        engine = std::make_unique<Engine>(registry(), o);
        if (houseC) {
            engine->store().setInt("HouseCNow", 1);
            engine->store().setInt("HouseANow", 0);
        }
        engine->startScene("OmbrivelGameScene");
        engine->runFor(5, kFrame);  // past the start overlay
    }
    ~GameWorld() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    OmbrivelGameManager& gm() const { return *engine->find("gameManeger")->getComponent<OmbrivelGameManager>(); }

    std::string folder;
    std::unique_ptr<Engine> engine;
};

void BM_GameFrameViewA1(benchmark::State& state) {
    GameWorld w;
    w.gm().wallNo = OmbrivelGameManager::WALL_A1;
    for (auto _ : state) w.engine->frame(kFrame);
}
BENCHMARK(BM_GameFrameViewA1);

void BM_GameFrameViewC4WithSnow(benchmark::State& state) {
    GameWorld w(true);
    w.gm().wallNo = OmbrivelGameManager::WALL_C4;
    w.gm().doesHaveC4Now = 1;
    w.engine->runFor(3, kFrame);  // as many flakes falling as there will ever be
    for (auto _ : state) w.engine->frame(kFrame);
    state.counters["flakes"] = static_cast<double>(w.engine->find("canvasSnow")->children().size());
}
BENCHMARK(BM_GameFrameViewC4WithSnow);

void BM_GameSceneLoadAndStart(benchmark::State& state) {
    GameWorld w;
    for (auto _ : state) w.engine->startScene("OmbrivelGameScene");
}
BENCHMARK(BM_GameSceneLoadAndStart)->Unit(benchmark::kMillisecond);

// A step changes a flag and saves; the store then writes what changed.
void BM_GameSaveAndFlush(benchmark::State& state) {
    GameWorld w;
    OmbrivelGameManager& g = w.gm();
    for (auto _ : state) {
        g.doesHavePaper1 = 1 - g.doesHavePaper1;
        OmbrivelGameManagerTestAccess::save(g);
        if (!w.engine->sqliteStore().flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_GameSaveAndFlush)->Unit(benchmark::kMicrosecond);

// The first save of a game writes all 83 keys; here every key changes every time.
void BM_GameSaveAndFlushEveryKeyChanged(benchmark::State& state) {
    GameWorld w;
    OmbrivelGameManager& g = w.gm();
    int round = 0;
    for (auto _ : state) {
        const int v = ++round % 2;
#define OMBRIVEL_SET_FLAG(key, field) g.field = v;
        OMBRIVEL_PROGRESS_KEYS(OMBRIVEL_SET_FLAG)
#undef OMBRIVEL_SET_FLAG
        OmbrivelGameManagerTestAccess::save(g);
        if (!w.engine->sqliteStore().flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_GameSaveAndFlushEveryKeyChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
