// What the engine itself costs per frame, per tap and per timed continuation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/headless/engine.h"

namespace {

namespace fs = std::filesystem;

// Does next to nothing per call, so that the time measured is the engine's; ticks also lets
// BM_TapFrame check that the taps arrived.
class Ticker : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Ticker>& b) { b.op("Tick", &Ticker::Tick); }
    void update(float dt) override { elapsed += dt; }
    void Tick() { ++ticks; }
    float elapsed = 0;
    int ticks = 0;
};

const plat::ComponentRegistry& registry() {
    static const plat::ComponentRegistry r = [] {
        plat::ComponentRegistry reg;
        reg.add<Ticker>("Ticker");
        return reg;
    }();
    return r;
}

// An idle scene of a few hundred objects, the size of a house, with one ticking component.
struct BenchWorld {
    BenchWorld() {
        folder = (fs::temp_directory_path() / "ombrivel-engine-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        fs::create_directories(fs::path(folder) / "scenes");
        std::ofstream s(fs::path(folder) / "scenes" / "Bench.scene");
        s << "object Canvas\nobject Manager parent=Canvas\ncomponent Ticker on=Manager\n";
        // 14 views with 30 things each make 434 objects, 438 with Canvas, Manager, Go and Blocker.
        // Every third thing, from number 0, starts inactive: 10 in each view.
        for (int v = 0; v < 14; ++v) {
            s << "object View" << v << " parent=Canvas pos=" << v * 1000 << ",0\n";
            for (int i = 0; i < 30; ++i)
                s << "object Thing" << v << "_" << i << " parent=View" << v << " picture=p" << i
                  << (i % 3 == 0 ? " active=false" : "") << " button=Manager.Tick\n";
        }
        s << "object Go parent=Canvas button=Manager.Tick\nobject Blocker parent=Canvas taps active=false\n";
        // Writes out what the stream still buffers, as the engine loads this scene while s is
        // still in scope.
        s.close();
        plat::headless::EngineOptions o;
        o.dataDir = folder + "/data";
        o.scenesDir = folder + "/scenes";
        engine = std::make_unique<plat::headless::Engine>(registry(), o);
        engine->startScene("Bench");
        ticker = engine->find("Manager")->getComponent<Ticker>();
    }
    ~BenchWorld() {
        // The engine goes first, since its data folder lies inside the one removed next. The error
        // code overload keeps a failed removal from throwing out of the destructor.
        engine.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string folder;
    std::unique_ptr<plat::headless::Engine> engine;
    Ticker* ticker = nullptr;
};

constexpr plat::Ticks kFrame = 16'667;

void BM_IdleFrame(benchmark::State& state) {
    BenchWorld w;
    for (auto _ : state) w.engine->frame(kFrame);
    benchmark::DoNotOptimize(w.ticker->elapsed);
}
BENCHMARK(BM_IdleFrame);

void BM_TapFrame(benchmark::State& state) {
    BenchWorld w;
    for (auto _ : state) w.engine->tap("Go", kFrame);
    // Go's button calls Manager.Tick, so one tap per iteration must leave ticks equal to the
    // iterations; refused taps would make the time meaningless.
    if (w.ticker->ticks != static_cast<int>(state.iterations())) state.SkipWithError("a tap was refused");
}
BENCHMARK(BM_TapFrame);

void BM_ThousandContinuations(benchmark::State& state) {
    BenchWorld w;
    for (auto _ : state) {
        // Delays run from 0 to 0.049 seconds, 20 continuations on each. The frame below covers 0.1
        // seconds, so all of them come due in it and none pile up for the next iteration.
        for (int i = 0; i < 1000; ++i) w.ticker->schedule("Tick", 0.001 * (i % 50));
        w.engine->frame(100'000);
    }
    if (w.engine->pendingContinuations() != 0) state.SkipWithError("continuations left over");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandContinuations)->Unit(benchmark::kMicrosecond);

void BM_Write83KeysThroughTheEngine(benchmark::State& state) {
    BenchWorld w;
    int round = 0;
    for (auto _ : state) {
        // The base goes 0, 1, 0, so Key5 is set to 5, 6, 5: each key differs from the round before
        // and has to be written again.
        const int base = (round++ % 2) ? 1 : 0;
        for (int i = 0; i < 83; ++i) w.engine->store().setInt("Key" + std::to_string(i), base + i);
        w.engine->frame(kFrame);  // the frame's end writes the changes in one transaction
    }
}
BENCHMARK(BM_Write83KeysThroughTheEngine)->Unit(benchmark::kMicrosecond);

}  // namespace
