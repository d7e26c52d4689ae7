// The title scene on the real scene files: continue, new game, its confirmation, the other-games page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Script/GameComponents.h"
#include "platform/headless/engine.h"

namespace {

namespace fs = std::filesystem;
using plat::headless::Engine;

// The 83 progress keys as the save holds them.
const char* const kProgressKeys[] = {
    "HouseANow", "HouseBNow", "HouseCNow", "Paper1", "Paper2", "Paper3", "Diamond", "SkeletonOpen", "Paper1On",
    "Paper2On", "Paper3On", "PaperComplete", "Key1", "Pen", "OpenMiniatureMask", "Lid", "LidFirst", "Gear1", "Tree",
    "TreeFirst", "Key2", "PaintPicture1", "PaintPicture2", "PaintPicture3", "MiniatureTree", "ShellOpen",
    "MiniatureB", "SetMiniatureB", "FirstInB", "Hasami", "BedChainOpen", "FaceNeon", "BearOn", "Frog", "Gear2",
    "SetGear1", "SetGear2", "OpenShutter", "Hammer", "BreakWall", "Mamadoll", "BrotherDollNow", "MotherDollNow",
    "SetBrotherDollNow", "SetMotherDollNow", "BrotherFirst", "MotherFirst", "Cherry", "Bandaid", "Zip", "SetZip",
    "Driver", "SetDriver", "FirstInC", "CompleteTube", "Ghost1", "Ghost2", "Ghost3", "SetPen", "Paint1", "Paint2",
    "Paint1Use", "Paint2Use", "Dogdoll", "Eyedrops", "SetMamadoll", "SetBrotherdoll", "SetDogdoll", "DollMeter",
    "Larva", "EyedropsOn", "Lighter", "LastdoorOn", "SetLid", "Key3", "FatherOut", "SetKey3", "LighterOn", "Last1",
    "Last2", "Last3", "PupaBreak", "LastKey"};
// The array's size comes from its initialiser, so dropping or adding a name stops the build
// instead of quietly narrowing the loops below. A duplicated name in place of another would still
// pass.
static_assert(std::size(kProgressKeys) == 83);

// One frame is 0.02 s, so ticks are microseconds. The timing tests below count in these steps.
constexpr plat::Ticks kFrame = 20'000;

// Each test gets its own data folder, which outlives the engine: calling start() again within a
// test acts as relaunching the game on the same saved data.
class Title : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart, and the folder is cleared first in case an earlier
    // process with the same id left one behind.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("ombrivel-title-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        registerGameComponents(registry);
    }
    void TearDown() override {
        // The engine goes before the folder that holds its data.
        engine.reset();
        fs::remove_all(root);
    }
    Engine& start(std::optional<plat::SystemLanguage> lang = plat::SystemLanguage::English) {
        // The previous engine is destroyed before the new one opens the same data folder.
        // References obtained from start() or obj() end here too.
        engine.reset();
        plat::headless::EngineOptions o;
        o.dataDir = (root / "data").string();
        // Scenes are found from this source's own path: tests/title_test.cpp, two parents up, then
        // scenes.
        o.scenesDir = (fs::path(__FILE__).parent_path().parent_path() / "scenes").string();
        o.language = lang;
        o.settings = {{"url.developerPage.android", "https://store.example/developer?id=Quastrel"}};
        engine = std::make_unique<Engine>(registry, o);
        engine->startScene("OmbrivelTitleScene");
        return *engine;
    }
    // Leaves a full save on disk plus one key outside the progress list, for a later start() to
    // find. The extra key shows whether a deletion reaches too far.
    void storeEveryKeyAndAStranger() {
        start();
        for (const char* k : kProgressKeys) engine->store().setInt(k, 1);
        engine->store().setInt("SomethingElse", 5);
        engine->shutdown();
    }
    // Each tap also advances the clock by one frame, even when it is refused.
    bool tap(const std::string& name) { return engine->tap(name, kFrame).delivered; }
    // The name must exist in the current scene, because the result of find is dereferenced
    // unchecked.
    plat::Object& obj(const std::string& name) { return *engine->find(name); }
    // Own flags of every live object, which is what a scene's state is made of.
    std::vector<std::pair<std::string, bool>> sceneState() {
        // A vector keeps draw order and repeated names, so comparing two states also catches
        // reordering.
        std::vector<std::pair<std::string, bool>> out;
        for (const plat::Object* o : engine->scene()->drawOrder()) out.emplace_back(o->name(), o->activeSelf());
        return out;
    }

    plat::ComponentRegistry registry;
    fs::path root;
    std::unique_ptr<Engine> engine;
};

TEST_F(Title, TheQuestionFollowsTheLanguageAtEachStart) {
    const std::pair<std::optional<plat::SystemLanguage>, const char*> cases[] = {
        {plat::SystemLanguage::Japanese, "今までのゲームデータを消去してもよろしいでしょうか？"},
        {plat::SystemLanguage::Korean, "지금까지의 게임 데이터를 전부 제거해도 괜찮습니까?"},
        {plat::SystemLanguage::English, "Is it ok to delete saved data?"},
        {static_cast<plat::SystemLanguage>(14), "Is it ok to delete saved data?"},
    };
    for (const auto& [lang, text] : cases) {
        start(lang);
        EXPECT_EQ(obj("TitleStartText").text(), text);
    }
}

TEST_F(Title, NewGameDeletesExactlyTheProgressKeysThenFlushesOnce) {
    storeEveryKeyAndAStranger();
    // A new engine starts its save count at zero, so the count below covers only what New Game
    // does.
    start();
    EXPECT_FALSE(obj("DeleteOk").activeSelf());
    ASSERT_TRUE(tap("buttonNewGame"));
    EXPECT_TRUE(obj("DeleteOk").visible());
    EXPECT_FALSE(tap("buttonStart"));  // the confirmation covers the title
    ASSERT_TRUE(tap("buttonDeleteYes"));
    EXPECT_FALSE(obj("DeleteOk").activeSelf());
    EXPECT_TRUE(obj("imageTitleWait").visible());
    EXPECT_EQ(engine->sqliteStore().saveCount(), 1);
    // A second store opened on the same folder shows what has reached the disk, not just what the
    // running engine holds in memory.
    const plat::headless::SqliteStore onDisk((root / "data").string());
    for (const char* k : kProgressKeys) {
        EXPECT_FALSE(engine->store().hasKey(k)) << k;
        EXPECT_FALSE(onDisk.hasKey(k)) << k;
    }
    EXPECT_EQ(onDisk.getInt("SomethingElse"), 5);
}

TEST_F(Title, TheNoAnswerDeletesNothing) {
    storeEveryKeyAndAStranger();
    start();
    ASSERT_TRUE(tap("buttonNewGame"));
    ASSERT_TRUE(tap("buttonDeleteNo"));
    EXPECT_FALSE(obj("DeleteOk").activeSelf());
    EXPECT_FALSE(obj("imageTitleWait").activeSelf());
    // The default of -1 tells a deleted key apart from one still holding 1.
    for (const char* k : kProgressKeys) EXPECT_EQ(engine->store().getInt(k, -1), 1) << k;
    EXPECT_EQ(engine->sqliteStore().saveCount(), 0);
    // Five seconds outlasts the 3.5 s load delay, so a load started by mistake would show up here.
    engine->runFor(5, kFrame);
    EXPECT_EQ(engine->scene()->name(), "OmbrivelTitleScene");
}

TEST_F(Title, TheGameSceneLoadsThreeAndAHalfSecondsAfterContinueWhateverIsTapped) {
    start();
    ASSERT_TRUE(tap("buttonStart"));  // at 0.02: the load is due at 3.52
    // The refused tap still uses a frame, bringing the clock to 0.04.
    EXPECT_EQ(engine->tap("buttonNewGame", kFrame).refusal, "buttonNewGame is covered by imageTitleWait");
    // 3.46 s is 173 frames, ending one frame short of the due time; the single frame after it
    // reaches 3.52.
    engine->runFor(3.46, kFrame);  // to 3.50
    EXPECT_EQ(engine->scene()->name(), "OmbrivelTitleScene");
    engine->frame(kFrame);
    EXPECT_EQ(engine->scene()->name(), "OmbrivelGameScene");
}

TEST_F(Title, ContinueWithAnEmptyStoreStartsTheSameGameAsNewGame) {
    start();
    ASSERT_TRUE(tap("buttonStart"));
    engine->runFor(4, kFrame);
    ASSERT_EQ(engine->scene()->name(), "OmbrivelGameScene");
    const auto continued = sceneState();
    // Copied by value, since the next start() destroys this engine.
    const auto continuedStore = engine->sqliteStore().values();

    storeEveryKeyAndAStranger();
    start();
    ASSERT_TRUE(tap("buttonNewGame"));
    ASSERT_TRUE(tap("buttonDeleteYes"));
    // Both runs are sampled 4 s after their last tap, so the scenes are compared at the same age.
    engine->runFor(4, kFrame);
    ASSERT_EQ(engine->scene()->name(), "OmbrivelGameScene");
    EXPECT_EQ(sceneState(), continued);
    auto fresh = engine->sqliteStore().values();
    // New Game keeps this key and the first run never had it, so it is removed before comparing.
    fresh.erase("SomethingElse");
    EXPECT_EQ(fresh, continuedStore);
}

TEST_F(Title, TheOtherGamesPageOpensInThePlayersLanguage) {
    const std::pair<plat::SystemLanguage, const char*> cases[] = {
        {plat::SystemLanguage::Japanese, "https://store.example/developer?id=Quastrel&hl=ja"},
        {plat::SystemLanguage::Korean, "https://store.example/developer?id=Quastrel&hl=ko"},
        {plat::SystemLanguage::English, "https://store.example/developer?id=Quastrel&hl=en"},
        {static_cast<plat::SystemLanguage>(6), "https://store.example/developer?id=Quastrel&hl=en"},
    };
    for (const auto& [lang, url] : cases) {
        start(lang);
        ASSERT_TRUE(tap("buttonOtherGames"));
        // The list starts empty with each engine, so one entry means one tap opened one page.
        ASSERT_EQ(engine->openedUrls().size(), 1u);
        EXPECT_EQ(engine->openedUrls()[0], url);
        EXPECT_TRUE(engine->recordedAudio().events().empty());
    }
}

}  // namespace
