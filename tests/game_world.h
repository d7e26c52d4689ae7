#pragma once
// The real game scene on the headless engine: a temporary data folder with a prepared store, the
// scene files of scenes/, and a look inside the game manager.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Script/GameComponents.h"
#include "Script/OmbrivelGameManager.h"
#include "Script/SnowPrefab.h"
#include "platform/headless/engine.h"
#include "platform/headless/sqlite_store.h"
#include "tests/test_folder.h"

// Private state of the game manager, for tests only.
struct OmbrivelGameManagerTestAccess {
    using G = OmbrivelGameManager;
    struct Channel {
        const char* parameter;
        float G::*current;
        float G::*target;
        float G::*speed;
        float initial;
    };
    // The nine channels in glide order, as the game's sound design lists them.
    static std::vector<Channel> channels() {
        return {
            {"vol_Ombrivel_MasterBGM", &G::volMasterBGMrtpc, &G::volMasterBGMrtpcA, &G::Masterspeed, 100},
            {"vol_Ombrivel_MasterSE", &G::volMasterSErtpc, &G::volMasterSErtpcA, &G::Masterspeed, 100},
            {"vol_Ombrivel_A_RTPC", &G::volArtpc, &G::volArtpcA, &G::BGMspeed, 0},
            {"vol_Ombrivel_B_RTPC", &G::volBrtpc, &G::volBrtpcA, &G::BGMspeed, 0},
            {"vol_Ombrivel_C_RTPC", &G::volCrtpc, &G::volCrtpcA, &G::BGMspeed, 0},
            {"vol_Ombrivel_MiniA_RTPC", &G::volMiniArtpc, &G::volMiniArtpcA, &G::BGMspeed, 100},
            {"vol_Ombrivel_MiniB_RTPC", &G::volMiniBrtpc, &G::volMiniBrtpcA, &G::BGMspeed, 0},
            {"vol_Ombrivel_MiniC_RTPC", &G::volMiniCrtpc, &G::volMiniCrtpcA, &G::BGMspeed, 0},
            {"vol_Ombrivel_Pendulum_RTPC", &G::volPendulumrtpc, &G::volPendulumrtpcA, &G::BGMspeed, 0},
        };
    }
    static float G::*bgmSpeed() { return &G::BGMspeed; }
    static float G::*masterSpeed() { return &G::Masterspeed; }
    static float scaleSnow(const G& g) { return g.scaleSnow; }
    static void save(G& g) { g.SaveGamedata(); }

    // The inventory bar and the shared steps of later features.
    using Item = G::Item;
    static bool selected(const G& g, Item item) { return g.IsSelected(item); }
    static void select(G& g, Item item) { g.SelectItem(item); }
    static bool canUse(const G& g, Item item) { return g.CanUse(item); }
    static bool useItem(G& g, Item item) { return g.UseItem(item); }
    static void clearSelection(G& g, Item item) { g.ClearSelection(item); }
    static void pickUp(G& g, Item item, std::initializer_list<plat::Object*> hide,
                       std::initializer_list<plat::Object*> show = {}) {
        g.PickUp(item, hide, show);
    }
    static void showObtained(G& g, Item item) { g.ShowObtained(item); }
    static void openZoom(G& g, plat::Object* zoom, int view) { g.OpenZoom(zoom, view); }
    static void closeZoom(G& g, plat::Object* zoom, int view) { g.CloseZoom(zoom, view); }
    static void displayWall(G& g) { g.DisplayWall(); }
    static float pendulumTarget(const G& g) { return g.volPendulumrtpcA; }
    static void setPendulumTarget(G& g, float v) { g.volPendulumrtpcA = v; }

    // Panel values by group word, as vectors.
    static std::map<std::string, std::vector<int>> panelValues(const G& g) {
        const auto v = [](const auto& a) { return std::vector<int>(a.begin(), a.end()); };
        return {{"Boots", v(g.buttonBootsNumber)}, {"Egg", v(g.buttonEggNumber)},
                {"Shelf", v(g.buttonShelfNumber)}, {"WP", v(g.buttonWPColor)},
                {"FP", v(g.buttonFPColor)},        {"Clock", v(g.buttonClockNumber)},
                {"Tube", v(g.buttonTubeNumber)},   {"Gargoyle", v(g.buttonGargoyleColor)},
                {"Bone", v(g.buttonBoneColor)},    {"Dish", v(g.buttonDishColor)},
                {"Hand", v(g.buttonHandColor)},    {"C", v(g.buttonCColor)}};
    }
};

namespace gametest {

namespace fs = std::filesystem;
using plat::headless::Engine;

inline const char* const kGameScene = "OmbrivelGameScene";

// Shows a chosen object when run by name; its continuations share the engine's one timeline with the
// game manager's.
class Stagehand : public plat::Component {
public:
    static void describe(plat::ClassBuilder<Stagehand>& b) {
        b.ref("target", &Stagehand::target).op("ShowTarget", &Stagehand::ShowTarget);
    }
    void ShowTarget() { target->setActive(true); }
    plat::Object* target = nullptr;
};

inline const plat::ComponentRegistry& registry() {
    static const plat::ComponentRegistry r = [] {
        plat::ComponentRegistry reg;
        registerGameComponents(reg);
        reg.add<Stagehand>("Stagehand");
        return reg;
    }();
    return r;
}

inline fs::path realScenes() { return fs::path(__FILE__).parent_path().parent_path() / "scenes"; }

using Store = std::map<std::string, std::int32_t, std::less<>>;

// A prepared save with some keys more (or changed).
inline Store with(Store s, const Store& more) {
    for (const auto& [k, v] : more) s[k] = v;
    return s;
}

// A longer game: miniature A open, miniature B placed (houses A and B selectable), the screws out
// (house C selectable), and houses B and C already entered once.
inline const Store kAllHouses = {{"OpenMiniatureMask", 1}, {"MiniatureB", 1}, {"SetMiniatureB", 1},
                                 {"SetDriver", 1},         {"FirstInB", 1},   {"FirstInC", 1}};
// That game, played in one house, with some keys more.
inline Store inHouse(char house, const Store& more = {}) {
    Store s = with(kAllHouses, more);
    s["HouseANow"] = house == 'A';
    s["HouseBNow"] = house == 'B';
    s["HouseCNow"] = house == 'C';
    return s;
}

// The 29 items in the bar's fixed order.
inline const std::vector<std::string> kItems = {
    "Paper1",  "Paper2",   "Paper3",      "Diamond", "Pen",     "Key1",    "Lid",    "Gear1",
    "MiniatureB", "Key2",  "Tree",        "Hasami",  "Frog",    "Gear2",   "Hammer", "Zip",
    "Bandaid", "Mamadoll", "Brotherdoll", "Cherry",  "Paints1", "Paints2", "Driver", "Dogdoll",
    "Larva",   "Eyedrops", "Lighter",     "Key3",    "LastKey"};
inline OmbrivelGameManagerTestAccess::Item item(const std::string& name) {
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i] == name) return static_cast<OmbrivelGameManagerTestAccess::Item>(i);
    throw std::runtime_error("no item " + name);
}

class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        root = testfolder::fresh("ombrivel-game");
        scenesDir = realScenes();
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(root);
    }

    fs::path dataDir() const { return root / "data"; }

    // A store on disk holding exactly these keys, as a previous run of the game would have left it.
    void seed(const Store& keys) {
        engine.reset();
        fs::remove_all(dataDir());
        plat::headless::SqliteStore store(dataDir().string());
        for (const auto& [k, v] : keys) store.setInt(k, v);
        ASSERT_TRUE(store.flush());
    }

    // The real scene plus one more file of test objects, in a copy of the scenes folder.
    void addSceneFile(const std::string& text) {
        const fs::path copy = root / "scenes";
        if (scenesDir != copy) {
            fs::create_directories(copy);
            fs::copy(realScenes() / kGameScene, copy / kGameScene, fs::copy_options::recursive);
            scenesDir = copy;
        }
        std::ofstream(copy / kGameScene / "99-test.scene") << text;
    }

    Engine& startGame(plat::SystemLanguage language = plat::SystemLanguage::English, std::uint32_t seed = 1) {
        engine.reset();
        plat::headless::EngineOptions o;
        o.dataDir = dataDir().string();
        o.scenesDir = scenesDir.string();
        o.language = language;
        o.seed = seed;
        engine = std::make_unique<Engine>(registry(), o);
        engine->startScene(kGameScene);
        return *engine;
    }

    plat::Object& obj(const std::string& name) const {
        plat::Object* o = engine->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool active(const std::string& name) const { return obj(name).activeSelf(); }
    OmbrivelGameManager& gm() const {
        auto* g = obj("gameManeger").getComponent<OmbrivelGameManager>();
        if (!g) throw std::runtime_error("no game manager");
        return *g;
    }
    void run(double seconds, plat::Ticks dt = kDt) { engine->runFor(seconds, dt); }
    void frame(double seconds) { engine->frame(plat::secondsToTicks(seconds)); }
    void runOp(const std::string& op) { gm().classDesc().findOp(op)->call(gm(), 0); }

    // A tap through the engine's hit test, in a frame of its own: empty when it reached its
    // operation, else why it was refused.
    std::string tap(const std::string& name) {
        const plat::headless::TapOutcome out = engine->tap(name, kDt);
        return out.delivered ? std::string() : out.refusal;
    }
    // Taps that must all go through.
    void taps(const std::vector<std::string>& names) {
        for (const auto& n : names) EXPECT_EQ(tap(n), "") << "tap " << n;
    }
    // A game from this store, past its start overlay.
    void play(const Store& stored = {}) {
        seed(stored);
        startGame();
        run(5);
    }
    // The same save played again.
    void relaunch() {
        startGame();
        run(5);
    }
    // The names of the cues posted from the mark on.
    std::vector<std::string> cueNames(std::size_t from = 0) const {
        std::vector<std::string> out;
        const auto& events = engine->recordedAudio().events();
        for (std::size_t i = from; i < events.size(); ++i) out.push_back(events[i].event);
        return out;
    }
    std::size_t cueMark() const { return engine->recordedAudio().events().size(); }
    // A stored key, -1 when it was never written.
    int stored(const std::string& key) const { return engine->sqliteStore().getInt(key, -1); }

    // The cues posted so far, with their time in seconds.
    std::vector<std::pair<double, std::string>> cues() const {
        std::vector<std::pair<double, std::string>> out;
        for (const auto& c : engine->recordedAudio().events()) out.emplace_back(plat::ticksToSeconds(c.at), c.event);
        return out;
    }

    // Selects an item by its icon in the bar.
    void select(const std::string& item) { ASSERT_EQ(tap("buttonItemIconUI" + item), "") << item; }
    // Whether the touch blocker (or anything else over the bar) keeps taps out now.
    bool blocked() { return !engine->tapRefusal(obj("buttonItemIconUITree")).empty(); }

    // Time counted from the moment of a press.
    void markPress() { pressedAt = engine->now(); }
    void runTo(double seconds) {
        const plat::Ticks until = pressedAt + plat::secondsToTicks(seconds);
        ASSERT_GE(until, engine->now());
        if (until > engine->now()) engine->runFor(plat::ticksToSeconds(until - engine->now()), kDt);
    }

    // Everything a refused step must leave as it was: objects, save, flags, selection, cues, pending work.
    using StepSnapshot = std::tuple<std::vector<std::tuple<std::string, bool, std::string, std::string>>,
                                std::map<std::string, std::int32_t, std::less<>>, std::vector<int>, std::vector<bool>,
                                std::size_t, std::size_t>;
    StepSnapshot stepSnapshot() const {
        std::vector<std::tuple<std::string, bool, std::string, std::string>> objects;
        for (const plat::Object* o : engine->scene()->drawOrder())
            objects.emplace_back(o->name(), o->activeSelf(), o->picture(), o->text());
        std::vector<int> flags;
#define GAME_TEST_FLAG(key, field) flags.push_back(gm().field);
        OMBRIVEL_PROGRESS_KEYS(GAME_TEST_FLAG)
#undef GAME_TEST_FLAG
        std::vector<bool> selection;
        for (const auto& name : kItems) selection.push_back(OmbrivelGameManagerTestAccess::selected(gm(), item(name)));
        return {objects, engine->sqliteStore().values(), flags, selection, cueMark(), engine->pendingContinuations()};
    }

    static constexpr plat::Ticks kDt = 100'000;  // 0.1 s divides every delay of scene start
    plat::Ticks pressedAt = 0;
    fs::path root;
    fs::path scenesDir;
    std::unique_ptr<Engine> engine;
};

}  // namespace gametest
