#pragma once
// A small world for engine tests: a temporary data folder, scenes written from strings, and test
// components that write what happens to them into the engine's log.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/engine.h"
#include "tests/test_folder.h"

namespace enginetest {

namespace fs = std::filesystem;
using plat::headless::Engine;

inline std::string at(const plat::Runtime& rt) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", plat::ticksToSeconds(rt.now()));
    return buf;
}

#define PROBE_OP(NAME) \
    void NAME() { rt().log(std::string(#NAME) + "@" + at(rt())); }

// Logs "<operation>@<time>" for every operation it runs, "start@<time>" at start and pause notices.
class Probe : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Probe>& b) {
        b.optionalRef("target", &Probe::target)
            .objects("items", &Probe::items, 0)
            .pictures("pics", &Probe::pics, 0)
            .op("A", &Probe::A)
            .op("B", &Probe::B)
            .op("C", &Probe::C)
            .op("GetEyedropsOn", &Probe::GetEyedropsOn)
            .op("GetEyeDropsOn", &Probe::GetEyeDropsOn)
            .op("Value", &Probe::Value)
            .op("CancelAll", &Probe::CancelAll)
            .op("ChainB", &Probe::ChainB)
            .op("ChainHalf", &Probe::ChainHalf)
            .op("Again", &Probe::Again)
            .op("Repeat", &Probe::Repeat)
            .op("ChainNow", &Probe::ChainNow)
            .op("ShowTarget", &Probe::ShowTarget)
            .op("Leave", &Probe::Leave)
            .op("Restart", &Probe::Restart)
            .op("Capture", &Probe::Capture);
    }
    void start() override { rt().log("start@" + at(rt())); }
    void update(float dt) override {
        ++frames;
        lastDt = dt;
    }
    void onApplicationPause(bool paused) override { rt().log(paused ? "pause" : "resume"); }

    PROBE_OP(A)
    PROBE_OP(B)
    PROBE_OP(C)
    PROBE_OP(GetEyedropsOn)
    PROBE_OP(GetEyeDropsOn)
    void Value(int v) { rt().log("Value " + std::to_string(v) + "@" + at(rt())); }
    void CancelAll() {
        rt().log("CancelAll@" + at(rt()));
        cancelScheduled();
    }
    // Schedules B one second from its own moment.
    void ChainB() {
        rt().log("ChainB@" + at(rt()));
        schedule("B", 1);
    }
    // ChainB half a second from its own moment.
    void ChainHalf() {
        rt().log("ChainHalf@" + at(rt()));
        schedule("ChainB", 0.5);
    }
    // Sets itself again a millisecond on, for as long as it is left alone.
    void Again() { schedule("Again", 0.001); }
    // Sets itself again half a second on, keeping the time of every run.
    void Repeat() {
        repeats.push_back(rt().now());
        schedule("Repeat", 0.5);
    }
    // A with no delay, from its own moment.
    void ChainNow() {
        rt().log("ChainNow@" + at(rt()));
        schedule("A", 0);
    }
    void ShowTarget() {
        rt().log("ShowTarget@" + at(rt()));
        if (target) target->setActive(true);
    }
    void Leave() { rt().loadScene("Second"); }
    // Cancels everything pending, then schedules B: what is scheduled after a cancel survives it.
    void Restart() {
        rt().log("Restart@" + at(rt()));
        cancelScheduled();
        schedule("B", 1);
    }
    void Capture() {
        rt().captureScreenshot("image.png");
        rt().log(std::string("captured at once: ") + (rt().fileExists(rt().persistentDataPath() + "/image.png") ? "yes" : "no"));
    }

    plat::Object* target = nullptr;
    std::vector<plat::Object*> items;
    std::vector<std::string> pics;
    int frames = 0;
    float lastDt = 0;
    std::vector<plat::Ticks> repeats;
};
#undef PROBE_OP

// Declares what the code needs, so that scene loading can be checked against it.
class Needy : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Needy>& b) {
        b.ref("target", &Needy::target).objects("panels", &Needy::panels, 3).pictures("pictures", &Needy::pictures, 2);
        b.op("Go", &Needy::Go);
    }
    void Go() {}
    plat::Object* target = nullptr;
    std::vector<plat::Object*> panels;
    std::vector<std::string> pictures;
    int constructorDefault = 7;
};

// Runs routines on request and logs each of their steps.
class Walker : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Walker>& b) { b.op("Go", &Walker::Go).op("Wait", &Walker::Wait); }
    void Go() { startRoutine(frames()); }
    void Wait() { startRoutine(seconds()); }
    plat::Routine frames() {
        rt().log("r0@" + at(rt()));
        co_await plat::nextFrame();
        rt().log("r1@" + at(rt()));
        co_await plat::nextFrame();
        rt().log("r2@" + at(rt()));
    }
    plat::Routine seconds() {
        for (int i = 0; i < 3; ++i) {
            co_await plat::waitSeconds(1);
            rt().log("w" + std::to_string(i) + "@" + at(rt()));
        }
    }
};

// Removes its own object once it has fallen to y <= -20, like a snow flake.
class Faller : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Faller>&) {}
    void start() override { rt().log("faller start"); }
    void update(float) override {
        if (gameObject().worldPosition().y <= -20) rt().destroy(gameObject());
    }
};

inline const plat::ComponentRegistry& registry() {
    static const plat::ComponentRegistry r = [] {
        plat::ComponentRegistry reg;
        reg.add<Probe>("Probe");
        reg.add<Needy>("Needy");
        reg.add<Walker>("Walker");
        reg.add<Faller>("Faller");
        return reg;
    }();
    return r;
}

// A fresh folder with scenes/ and data/ for one test.
class World : public ::testing::Test {
protected:
    void SetUp() override {
        root = testfolder::fresh("ombrivel-engine");
        fs::create_directories(root / "scenes");
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(root);
    }

    void writeScene(const std::string& name, const std::string& text) {
        std::ofstream(root / "scenes" / (name + ".scene")) << text;
    }
    plat::headless::EngineOptions options() const {
        plat::headless::EngineOptions o;
        o.dataDir = (root / "data").string();
        o.scenesDir = (root / "scenes").string();
        return o;
    }
    Engine& start(const std::string& name, const std::string& text, plat::headless::EngineOptions extra = {}) {
        writeScene(name, text);
        engine.reset();  // one engine at a time holds the data folder
        extra.dataDir = (root / "data").string();
        extra.scenesDir = (root / "scenes").string();
        engine = std::make_unique<Engine>(registry(), extra);
        engine->startScene(name);
        return *engine;
    }
    plat::Object& obj(const std::string& name) {
        plat::Object* o = engine->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    template <class T>
    T& comp(const std::string& name) {
        T* c = obj(name).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + name);
        return *c;
    }
    // The log lines from `from` on.
    std::vector<std::string> logs(std::size_t from = 0) const {
        std::vector<std::string> out;
        const auto& l = engine->logs();
        for (std::size_t i = from; i < l.size(); ++i) out.push_back(l[i].text);
        return out;
    }
    void run(double seconds) { engine->runFor(seconds, kDt); }

    static constexpr plat::Ticks kDt = 100'000;  // 0.1 s: divides every delay the tests use
    fs::path root;
    std::unique_ptr<Engine> engine;
};

}  // namespace enginetest
