// Progress, its save and scene start on the real game scene: the stored keys, the repair of chains
// cut short, the current house with its music and volumes, the start overlay and the panel texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using G = OmbrivelGameManager;
using Access = OmbrivelGameManagerTestAccess;

// The progress keys in save order, with the flag that mirrors each.
const std::vector<std::pair<std::string, int G::*>> kKeys = {
    {"HouseANow", &G::doesHaveHouseANow},
    {"HouseBNow", &G::doesHaveHouseBNow},
    {"HouseCNow", &G::doesHaveHouseCNow},
    {"Paper1", &G::doesHavePaper1},
    {"Paper2", &G::doesHavePaper2},
    {"Paper3", &G::doesHavePaper3},
    {"Diamond", &G::doesHaveDiamond},
    {"SkeletonOpen", &G::doesHaveSkeletonOpen},
    {"Paper1On", &G::doesHavePaper1On},
    {"Paper2On", &G::doesHavePaper2On},
    {"Paper3On", &G::doesHavePaper3On},
    {"PaperComplete", &G::doesHavePaperComplete},
    {"Key1", &G::doesHaveKey1},
    {"Pen", &G::doesHavePen},
    {"OpenMiniatureMask", &G::doesHaveOpenMiniatureMask},
    {"Lid", &G::doesHaveLid},
    {"LidFirst", &G::doesHaveRockFirst},
    {"Gear1", &G::doesHaveGear1},
    {"Tree", &G::doesHaveTree},
    {"TreeFirst", &G::doesHaveTreeFirst},
    {"Key2", &G::doesHaveKey2},
    {"PaintPicture1", &G::doesHavePaintPicture1},
    {"PaintPicture2", &G::doesHavePaintPicture2},
    {"PaintPicture3", &G::doesHavePaintPicture3},
    {"MiniatureTree", &G::doesHaveMiniatureTree},
    {"ShellOpen", &G::doesHaveShellOpen},
    {"MiniatureB", &G::doesHaveMiniatureB},
    {"SetMiniatureB", &G::doesHaveSetMiniatureB},
    {"FirstInB", &G::doesHaveFirstInB},
    {"Hasami", &G::doesHaveHasami},
    {"BedChainOpen", &G::doesHaveBedChainOpen},
    {"FaceNeon", &G::doesHaveFaceNeon},
    {"BearOn", &G::doesHaveBearOn},
    {"Frog", &G::doesHaveFrog},
    {"Gear2", &G::doesHaveGear2},
    {"SetGear1", &G::doesHaveSetGear1},
    {"SetGear2", &G::doesHaveSetGear2},
    {"OpenShutter", &G::doesHaveOpenShutter},
    {"Hammer", &G::doesHaveHammer},
    {"BreakWall", &G::doesHaveBreakWall},
    {"Mamadoll", &G::doesHaveMamadoll},
    {"BrotherDollNow", &G::doesHaveBrotherDollNow},
    {"MotherDollNow", &G::doesHaveMotherDollNow},
    {"SetBrotherDollNow", &G::doesHaveSetBrotherDollNow},
    {"SetMotherDollNow", &G::doesHaveSetMotherDollNow},
    {"BrotherFirst", &G::doesHaveBrotherFirst},
    {"MotherFirst", &G::doesHaveMotherFirst},
    {"Cherry", &G::doesHaveCherry},
    {"Bandaid", &G::doesHaveBandaid},
    {"Zip", &G::doesHaveZip},
    {"SetZip", &G::doesHaveSetZip},
    {"Driver", &G::doesHaveDriver},
    {"SetDriver", &G::doesHaveSetDriver},
    {"FirstInC", &G::doesHaveFirstInC},
    {"CompleteTube", &G::doesHaveCompleteTube},
    {"Ghost1", &G::doesHaveGhost1},
    {"Ghost2", &G::doesHaveGhost2},
    {"Ghost3", &G::doesHaveGhost3},
    {"SetPen", &G::doesHaveSetPen},
    {"Paint1", &G::doesHavePaint1},
    {"Paint2", &G::doesHavePaint2},
    {"Paint1Use", &G::doesHavePaint1Use},
    {"Paint2Use", &G::doesHavePaint2Use},
    {"Dogdoll", &G::doesHaveDogdoll},
    {"Eyedrops", &G::doesHaveEyedrops},
    {"SetMamadoll", &G::doesHaveSetMamadoll},
    {"SetBrotherdoll", &G::doesHaveSetBrotherdoll},
    {"SetDogdoll", &G::doesHaveSetDogdoll},
    {"DollMeter", &G::doesHaveDollMeter},
    {"Larva", &G::doesHaveLarva},
    {"EyedropsOn", &G::doesHaveEyedropsOn},
    {"Lighter", &G::doesHaveLighter},
    {"LastdoorOn", &G::doesHaveLastdoorOn},
    {"SetLid", &G::doesHaveSetLid},
    {"Key3", &G::doesHaveKey3},
    {"FatherOut", &G::doesHaveFatherOut},
    {"SetKey3", &G::doesHaveSetKey3},
    {"LighterOn", &G::doesHaveLighterOn},
    {"Last1", &G::doesHaveLast1},
    {"Last2", &G::doesHaveLast2},
    {"Last3", &G::doesHaveLast3},
    {"PupaBreak", &G::doesHavePupaBreak},
    {"LastKey", &G::doesHaveLastKey},
};

// The set drops repeats, so equal counts prove that no key stands twice in the table. A repeated
// key would let one flag overwrite another in the store, and the loops below, which walk this same
// table, rely on that not happening. A new progress flag needs a row in kKeys and a new count
// here.
TEST(ProgressKeys, EightyThreeDistinctKeys) {
    std::set<std::string> names;
    for (const auto& [k, f] : kKeys) names.insert(k);
    EXPECT_EQ(kKeys.size(), 83u);
    EXPECT_EQ(names.size(), 83u);
}

// A round through memory only: flags are set by hand, saved, and compared with the store key by
// key.
TEST_F(GameScene, SaveWritesEveryKeyFromItsFlagAndNothingElseWithoutFlushing) {
    startGame();
    G& g = gm();
    // The flags are set after startGame because scene start loads them and would replace these
    // values. Each flag gets its own number, HouseANow 1000, HouseBNow 1001 and so on up to
    // LastKey 1082, so a key written from the wrong flag shows up as a wrong value.
    for (std::size_t i = 0; i < kKeys.size(); ++i) g.*kKeys[i].second = 1000 + static_cast<int>(i);
    Access::save(g);
    const auto& stored = engine->sqliteStore().values();
    // With as many stored entries as table rows, and each row's key found below, there is no room
    // for an extra key. A missing key reads as -1, which none of the expected values can be.
    EXPECT_EQ(stored.size(), kKeys.size());
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        EXPECT_EQ(stored.count(kKeys[i].first) ? stored.at(kKeys[i].first) : -1, 1000 + static_cast<int>(i))
            << kKeys[i].first;
    // Save only puts values into the store; the count of the store's own saves stays at zero.
    EXPECT_EQ(engine->sqliteStore().saveCount(), 0);
}

// Distinct negative values: none of them chooses a house, repairs a chain or matches a block, so
// what was stored is what scene start leaves in the flags.
TEST_F(GameScene, SceneStartReadsEveryKeyIntoItsFlagAsItIs) {
    Store stored;
    // HouseANow gets -1, HouseBNow -2 and LastKey -83, so two keys loaded into each other's flags
    // cannot pass unnoticed.
    for (std::size_t i = 0; i < kKeys.size(); ++i) stored[kKeys[i].first] = -1 - static_cast<int>(i);
    seed(stored);
    startGame();
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        EXPECT_EQ(gm().*kKeys[i].second, -1 - static_cast<int>(i)) << kKeys[i].first;
    // Loading must not write anything back, not even a default or a normalised value.
    EXPECT_EQ(engine->sqliteStore().values(), stored);
}

TEST_F(GameScene, AFirstStartStoresNothingUntilTheFirstSave) {
    startGame();
    // Six seconds go past both the house music at 2 s and the overlay at 4.8 s, so whatever scene
    // start has scheduled has had its chance to write.
    run(6);
    EXPECT_TRUE(engine->sqliteStore().values().empty());
    // With an empty store, scene start makes house A the current one in memory. The store still
    // knows nothing of it until the save below.
    EXPECT_EQ(gm().doesHaveHouseANow, 1);
    Access::save(gm());
    const auto& stored = engine->sqliteStore().values();
    ASSERT_EQ(stored.size(), 83u);
    // The first save writes flags that are still zero as well, so from then on a key is present
    // with the value 0 instead of being absent.
    for (const auto& [k, v] : stored) EXPECT_EQ(v, k == "HouseANow" ? 1 : 0) << k;
    // This key is spelled out because its flag is named doesHaveRockFirst. The stored name does
    // not follow the flag's name, and renaming either to match would lose the saved value.
    EXPECT_EQ(stored.count("LidFirst"), 1u);
}

// The unstored fields start from the constructor's values at every load.
TEST_F(GameScene, UnstoredFieldsStartFresh) {
    // The seed makes this a continued game in house B, so the fresh values below cannot come from
    // a first start with an empty store.
    seed({{"HouseBNow", 1}, {"FirstInB", 1}});
    startGame();
    const G& g = gm();
    for (int v :
         {g.wallNo, g.doesHaveC4Now, g.BGMStartMini, g.InterstitialBlock, g.InterstitialCount, g.InterstitialCountMenu})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(g.time, 0.0f);
    // These are the speeds at which volumes glide, in units per second: at 100, a layer needs one
    // second to go from 0 to 100.
    EXPECT_EQ(g.*Access::bgmSpeed(), 100.0f);
    EXPECT_EQ(g.*Access::masterSpeed(), 100.0f);
}

// --- the repair of chains that save their cause at once and their consequence later ---

TEST_F(GameScene, SceneStartRepairsChainsCutShortInMemoryOnly) {
    // Each case seeds a save, starts the scene, checks the flags and the objects shown, and then
    // checks that the store is still the seeded one.
    struct Case {
        const char* what;
        // Only the keys named here exist in the store, which is how a save cut short looks: the
        // cause is there and the consequence is absent.
        Store stored;
        Store expected;  // flags after scene start
        std::vector<std::string> shown;
    };
    // The paper and gear chains complete only when each part is exactly 1, so a Paper1On of 2
    // completes nothing. One used paint, whichever it is, gives PaintPicture2; both give
    // PaintPicture3. PupaBreak is raised to the sum of Last1, Last2 and Last3 but never lowered:
    // puzzles 1 + 0 + 1 lift a stored 1 to 2, while one puzzle leaves a stored 3 alone. At the
    // upper limit the sum stops at 2147483647; at the lower limit it is far below the stored 1,
    // which therefore stays.
    const std::vector<Case> cases = {
        {"three papers placed",
         {{"Paper1On", 1}, {"Paper2On", 1}, {"Paper3On", 1}},
         {{"PaperComplete", 1}},
         {"imagePictureComplete", "imageZoomPictureComplete"}},
        {"two papers placed", {{"Paper1On", 1}, {"Paper3On", 1}}, {{"PaperComplete", 0}}, {}},
        {"both gears set",
         {{"SetGear1", 1}, {"SetGear2", 1}},
         {{"OpenShutter", 1}},
         {"imageShutterOpen", "imageHammer"}},
        {"one gear set", {{"SetGear2", 1}}, {{"OpenShutter", 0}}, {}},
        {"paint 1 used", {{"Paint1Use", 1}}, {{"PaintPicture2", 1}, {"PaintPicture3", 0}}, {"imagePaintPicture2"}},
        {"paint 2 used", {{"Paint2Use", 1}}, {{"PaintPicture2", 1}, {"PaintPicture3", 0}}, {"imagePaintPicture2"}},
        {"both paints used",
         {{"Paint1Use", 1}, {"Paint2Use", 1}, {"PaintPicture2", 1}},
         {{"PaintPicture2", 1}, {"PaintPicture3", 1}},
         {"imagePaintPicture3"}},
        {"two final puzzles, one crack",
         {{"Last1", 1}, {"Last3", 1}, {"PupaBreak", 1}},
         {{"PupaBreak", 2}},
         {"imagePupaBreak2"}},
        {"three final puzzles, no crack",
         {{"Last1", 1}, {"Last2", 1}, {"Last3", 1}},
         {{"PupaBreak", 3}},
         {"imageWallC5on", "imageLastKey"}},
        {"cracks ahead of the puzzles", {{"Last2", 1}, {"PupaBreak", 3}}, {{"PupaBreak", 3}}, {"imageWallC5on"}},
        {"a flag the game never writes",
         {{"Paper1On", 2}, {"Paper2On", 1}, {"Paper3On", 1}},
         {{"PaperComplete", 0}},
         {}},
        // Hand-edited saves: the sum of the puzzles must not overflow.
        {"puzzles at the largest value",
         {{"Last1", 2147483647}, {"Last2", 2147483647}, {"Last3", 1}},
         {{"PupaBreak", 2147483647}},
         {}},
        {"puzzles at the smallest value",
         {{"Last1", -2147483647 - 1}, {"Last2", -2147483647 - 1}, {"PupaBreak", 1}},
         {{"PupaBreak", 1}},
         {"imagePupaBreak1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The seed has to come before startGame, since scene start is the moment the store is
        // read.
        seed(c.stored);
        startGame();
        // Expected flags are looked up by key through kKeys, so a new case may name only keys
        // listed there.
        for (const auto& [key, value] : c.expected) {
            // An init-capture: clang 14 cannot capture a structured binding.
            const auto it =
                std::find_if(kKeys.begin(), kKeys.end(), [&key = key](const auto& k) { return k.first == key; });
            EXPECT_EQ(gm().*it->second, value) << key;
        }
        // Only the listed objects are checked. An empty list says nothing about what the scene
        // shows.
        for (const auto& name : c.shown) EXPECT_TRUE(active(name)) << name;
        // A second of frames runs before the comparison, so a write made shortly after scene start
        // would be caught too.
        run(1);
        EXPECT_EQ(engine->sqliteStore().values(), c.stored) << "scene start must not write the store";
    }
}

// The counterpart of the memory-only rule: the repaired flag is an ordinary flag, and the next
// save carries it along with the others.
TEST_F(GameScene, ARepairReachesTheStoreWithTheNextSave) {
    seed({{"SetGear1", 1}, {"SetGear2", 1}});
    startGame();
    // The fallback of -1 tells an absent key from a stored 0, which would also mean a shut
    // shutter.
    EXPECT_EQ(engine->sqliteStore().getInt("OpenShutter", -1), -1);
    Access::save(gm());
    EXPECT_EQ(engine->sqliteStore().getInt("OpenShutter", -1), 1);
}

TEST_F(GameScene, AStoreWhoseFlagsAgreeIsLeftExactlyAsItIs) {
    // Every cause here already has its consequence: three papers and PaperComplete, both gears and
    // OpenShutter, one paint and PaintPicture2, two final puzzles and PupaBreak 2. No repair has
    // anything left to change.
    const Store stored = {{"HouseCNow", 1}, {"Paper1On", 1}, {"Paper2On", 1},    {"Paper3On", 1},  {"PaperComplete", 1},
                          {"SetGear1", 1},  {"SetGear2", 1}, {"OpenShutter", 1}, {"Paint1Use", 1}, {"PaintPicture2", 1},
                          {"Last1", 1},     {"Last2", 1},    {"PupaBreak", 2}};
    seed(stored);
    startGame();
    run(6);
    EXPECT_EQ(engine->sqliteStore().values(), stored);
    // Equal values alone would not tell whether the store had been touched, so the dirty flag is
    // asked as well.
    EXPECT_FALSE(engine->sqliteStore().dirty());
    Access::save(gm());
    // Only the seeded keys are compared, because this save also adds the remaining keys of the
    // table.
    for (const auto& [k, v] : stored) EXPECT_EQ(engine->sqliteStore().getInt(k), v) << k;
}

// --- scene start: the current house ---

struct HouseCase {
    const char* what;
    Store stored;
    float a, b, c;                    // house layers, current and target alike
    // 1 for the house whose layer was chosen, otherwise 0. When no house flag is exactly 1, all
    // three stay 0 even though layer A is at 100.
    int startA, startB, startC;       // BGMStart flags
    std::vector<std::string> music;   // cues at 2 s, in order
    std::vector<std::string> covers;  // BlockSlect covers shown
    // Empty when no house flag is exactly 1, the case in which the display has no house to switch
    // to.
    std::optional<char> displayed;    // the house whose strip HouseNowCheck shows
};

// When several houses are flagged, the later one wins the volume, the start flag and the strip: A
// and B together give layer B 100 and strip B. Music and covers do not compete: each flagged house
// posts its cue and shows its cover, so A and B give two of both. In the last two rows a flag of 2
// does not choose its house, yet it also keeps the first-start default from applying, so layer A
// is at 100 with no cue and no cover.
const std::vector<HouseCase> kHouseCases = {
    {"no house stored", {}, 100, 0, 0, 1, 0, 0, {"Play_BGM_A"}, {"BlockSlectA"}, 'A'},
    {"house A", {{"HouseANow", 1}}, 100, 0, 0, 1, 0, 0, {"Play_BGM_A"}, {"BlockSlectA"}, 'A'},
    {"house B", {{"HouseBNow", 1}}, 0, 100, 0, 0, 1, 0, {"Play_BGM_B"}, {"BlockSlectB"}, 'B'},
    {"house C", {{"HouseANow", 0}, {"HouseCNow", 1}}, 0, 0, 100, 0, 0, 1, {"Play_BGM_C"}, {"BlockSlectC"}, 'C'},
    {"houses A and B",
     {{"HouseANow", 1}, {"HouseBNow", 1}},
     0,
     100,
     0,
     0,
     1,
     0,
     {"Play_BGM_A", "Play_BGM_B"},
     {"BlockSlectA", "BlockSlectB"},
     'B'},
    {"houses A and C",
     {{"HouseANow", 1}, {"HouseCNow", 1}},
     0,
     0,
     100,
     0,
     0,
     1,
     {"Play_BGM_A", "Play_BGM_C"},
     {"BlockSlectA", "BlockSlectC"},
     'C'},
    {"houses B and C",
     {{"HouseBNow", 1}, {"HouseCNow", 1}},
     0,
     0,
     100,
     0,
     0,
     1,
     {"Play_BGM_B", "Play_BGM_C"},
     {"BlockSlectB", "BlockSlectC"},
     'C'},
    {"house A flag neither 0 nor 1", {{"HouseANow", 2}}, 100, 0, 0, 0, 0, 0, {}, {}, std::nullopt},
    {"house C flag neither 0 nor 1", {{"HouseCNow", 2}}, 100, 0, 0, 0, 0, 0, {}, {}, std::nullopt},
};

TEST_F(GameScene, SceneStartChoosesTheHouseItsMusicAndItsVolumes) {
    for (const HouseCase& h : kHouseCases) {
        SCOPED_TRACE(h.what);
        seed(h.stored);
        startGame();
        G& g = gm();
        // Finds a volume channel by its audio parameter, so the test does not depend on the order
        // of the channel table, and returns its current and target values. An unknown name throws,
        // which ends the test as a failure instead of comparing some other channel.
        const auto channel = [&](const char* parameter) {
            for (const auto& c : Access::channels())
                if (std::string(c.parameter) == parameter) return std::pair{g.*c.current, g.*c.target};
            throw std::runtime_error(parameter);
        };
        // Current and target must both match. A difference between them would start a glide from
        // the wrong volume.
        EXPECT_EQ(channel("vol_Ombrivel_A_RTPC"), std::pair(h.a, h.a));
        EXPECT_EQ(channel("vol_Ombrivel_B_RTPC"), std::pair(h.b, h.b));
        EXPECT_EQ(channel("vol_Ombrivel_C_RTPC"), std::pair(h.c, h.c));
        // From here to the pendulum the values are the same for every case: the stored house has
        // no influence on these channels.
        EXPECT_EQ(channel("vol_Ombrivel_MiniA_RTPC"), std::pair(100.0f, 100.0f));
        EXPECT_EQ(channel("vol_Ombrivel_MiniB_RTPC"), std::pair(0.0f, 0.0f));
        EXPECT_EQ(channel("vol_Ombrivel_MiniC_RTPC"), std::pair(0.0f, 0.0f));
        EXPECT_EQ(channel("vol_Ombrivel_MasterBGM"), std::pair(100.0f, 100.0f));
        EXPECT_EQ(channel("vol_Ombrivel_MasterSE"), std::pair(100.0f, 100.0f));
        EXPECT_EQ(channel("vol_Ombrivel_Pendulum_RTPC"), std::pair(0.0f, 0.0f));
        EXPECT_EQ(std::tuple(g.BGMStartA, g.BGMStartB, g.BGMStartC), std::tuple(h.startA, h.startB, h.startC));
        // All three covers are checked in both directions: a cover in the list must be active, and
        // one missing from it must be inactive.
        for (const char* cover : {"BlockSlectA", "BlockSlectB", "BlockSlectC"})
            EXPECT_EQ(active(cover), std::count(h.covers.begin(), h.covers.end(), cover) == 1) << cover;
        if (h.displayed) {
            for (char house : {'A', 'B', 'C'})
                EXPECT_EQ(active(std::string("panelWalls") + house), house == *h.displayed) << house;
        } else {  // nothing to show: the strips stay as the scene has them
            EXPECT_TRUE(active("panelWallsA"));
            EXPECT_FALSE(active("panelWallsB"));
            EXPECT_FALSE(active("panelWallsC"));
        }

        // The chosen layer is at full volume from the first frame, without a glide.
        frame(0.1);
        // The recorded parameter is optional, so a layer that was never sent to the audio fails
        // here even where the expected volume is 0.
        EXPECT_EQ(engine->recordedAudio().parameter("vol_Ombrivel_A_RTPC"), h.a);
        EXPECT_EQ(engine->recordedAudio().parameter("vol_Ombrivel_B_RTPC"), h.b);
        EXPECT_EQ(engine->recordedAudio().parameter("vol_Ombrivel_C_RTPC"), h.c);
        // The first frame and this run add up to 1.9 s, just short of the cues. The next 0.1 s
        // reaches 2.0 s, where all of them must be posted at once.
        run(1.8);
        EXPECT_TRUE(cues().empty());
        run(0.1);
        std::vector<std::string> posted;
        for (const auto& [at, cue] : cues()) {
            EXPECT_DOUBLE_EQ(at, 2.0);
            posted.push_back(cue);
        }
        EXPECT_EQ(posted, h.music);
        // The cues belong to the game object recorded under this exact spelling.
        for (const auto& c : engine->recordedAudio().events()) EXPECT_EQ(c.object, "gameManeger");
    }
}

// Both sides of the moment are sampled: 4.7 s with the overlay still up, then 0.1 s more with it
// gone.
TEST_F(GameScene, TheStartOverlayGoesAt4Point8SecondsAndNothingElseIsScheduled) {
    startGame();
    EXPECT_TRUE(active("imageStartWait"));
    EXPECT_EQ(engine->pendingContinuations(), 2u);  // the house music and the overlay
    run(4.7);
    EXPECT_TRUE(active("imageStartWait"));
    run(0.1);
    EXPECT_FALSE(active("imageStartWait"));
    // Nothing is left waiting, so neither the music nor the overlay schedules a follow-up.
    EXPECT_EQ(engine->pendingContinuations(), 0u);
}

// Strips, menu buttons and item-window variants of the current house, in the order of the display.
TEST_F(GameScene, TheCurrentHouseShowsItsOwnStripMenuButtonAndItemWindows) {
    // Items whose window is checked in an A, a B and a C variant; the next list holds those
    // checked for A and B only.
    const std::vector<std::string> three = {"Pen",     "Lid",   "Mamadoll", "Brotherdoll", "Paints1", "Paints2",
                                            "Dogdoll", "Larva", "Eyedrops", "Lighter",     "Key3",    "LastKey"};
    const std::vector<std::string> two = {"Gear1", "Hasami",  "Frog",   "Gear2", "Hammer",
                                          "Zip",   "Bandaid", "Cherry", "Driver"};
    for (char house : {'A', 'B', 'C'}) {
        SCOPED_TRACE(house);
        // For houses B and C this stores HouseANow as an explicit 0. For house A both entries
        // carry the same key with the value 1, so it does not matter which one is kept.
        seed({{std::string("House") + house + "Now", 1}, {"HouseANow", house == 'A' ? 1 : 0}});
        startGame();
        int shown = 0;
        for (char h : {'A', 'B', 'C'}) {
            EXPECT_EQ(active(std::string("panelWalls") + h), h == house);
            EXPECT_EQ(active(std::string("buttonMenu") + h), h == house);
            for (const auto& item : three)
                EXPECT_EQ(active("buttonCItemIconUI" + item + "Window" + h), h == house) << item;
            for (const auto& item : two) {
                // The names are built from item and house, as in buttonCItemIconUIGear1WindowA. No
                // C name is built from this list.
                if (h == 'C') continue;
                const bool on = active("buttonCItemIconUI" + item + "Window" + h);
                EXPECT_EQ(on, h == house) << item;
                // Counts the active windows of the second list over houses A and B.
                shown += on;
            }
        }
        // In house C neither the A nor the B windows may be left on. The 9 is the length of the
        // second list and has to change with it.
        EXPECT_EQ(shown, house == 'C' ? 0 : 9);
        // The item close-up windows themselves stay closed.
        EXPECT_FALSE(active("buttonCItemIconUIPen"));
    }
}

// --- the panel texts ---

struct Texts {
    plat::SystemLanguage language;
    const char* title;
    const char* hintOk;
    const char* review;
    const char* howToPlay;
    // Whether imageLine and imageGoods are shown; true only in the Japanese row.
    bool links;
};

// The texts are compared in full, line breaks and punctuation included, so a change of wording in
// the game has to be made here too. The English row must stay last, because the test below copies
// the last row for its fallback case.
const std::vector<Texts> kTexts = {
    {plat::SystemLanguage::Japanese, "タイトルに戻りますか？", "短い動画を見てヒントを見ますか？",
     "最後まで遊んでいただきありがとうございました！\n\nアプリの評価をお願いしております",
     "・画面内の気になるところをタップしてみましょう\n\n・画面左右にあるボタンで画面切り替え\n\n"
     "・メニュー画面からヒントを確認\n\n・アイテムボタンを点灯させてギミックに触れると使用可能",
     true},
    {plat::SystemLanguage::Korean, "홈으로 돌아가겠습니까?", "짧은 동영상을 보고 힌트를 얻겠습니까?",
     "마지막까지 수고하셨습니다! 어플에 대한 평가를 부탁드리고 있습니다!",
     "・화면 안의 궁금한 것들을 터치해 봅시다.\n\n・화면좌우에 있는 버튼을 눌러서 화면을 바꿉니다.\n\n"
     "・메뉴 화면에서 힌트를 확인합시다.\n\n・아이템 버튼에 불이 들어오고 비밀장치에 닿으면 사용가능",
     false},
    {plat::SystemLanguage::English, "Go back to the title?", "Will you watch the short ad movie to get a hint?",
     "Thank you for finish this game! Please rate this game!",
     "・Let's tap the part of the screen that interests you.\n\n・Tap the right and left buttons to swipe the "
     "window.\n\n・To check the hint from menu window.\n\n・Light up the item. tap the gimmick, then you can use it.",
     false},
};

TEST_F(GameScene, PanelTextsAndLinksFollowTheSystemLanguage) {
    std::vector<Texts> cases = kTexts;
    Texts french = kTexts.back();
    french.language = static_cast<plat::SystemLanguage>(14);  // any other language reads English
    // The copy keeps the English texts and the hidden links, so only the language handed to the
    // scene differs.
    cases.push_back(french);
    for (const Texts& t : cases) {
        SCOPED_TRACE(static_cast<int>(t.language));
        // The language is given at scene start, so each case starts the scene anew before reading
        // its texts.
        startGame(t.language);
        EXPECT_EQ(obj("textTitle").text(), t.title);
        EXPECT_EQ(obj("textHintOk").text(), t.hintOk);
        EXPECT_EQ(obj("textReviewAndroid").text(), t.review);
        EXPECT_EQ(obj("textHowToPlay").text(), t.howToPlay);
        EXPECT_EQ(active("imageLine"), t.links);
        EXPECT_EQ(active("imageGoods"), t.links);
    }
}

// --- the scene itself ---

TEST_F(GameScene, TheSceneHoldsTheHoldersTheTemplateAndTheMenuButtonsUnderOneParent) {
    startGame();
    for (const char* holder : {"Admob_Interstitial", "Admob_Reward", "Admob_Native"}) EXPECT_TRUE(active(holder));
    // SnowPrefab must be held as a template, while canvasSnow must be an ordinary object of the
    // scene.
    EXPECT_TRUE(engine->scene()->isTemplate(&obj("SnowPrefab")));
    EXPECT_FALSE(engine->scene()->isTemplate(&obj("canvasSnow")));
    for (const char* menu : {"buttonMenuA", "buttonMenuB", "buttonMenuC"})
        EXPECT_EQ(obj(menu).parent(), &obj("buttonMenu")) << menu;
    // Addresses are compared, so the manager's fields must point to the scene's own objects and
    // not to others with the same name.
    EXPECT_EQ(gm().SnowPrefab, &obj("SnowPrefab"));
    EXPECT_EQ(gm().imageBlockTouch, &obj("imageBlockTouch"));
    // Every object outside the houses' views lies inside the screen; the views are laid out in
    // ViewsLieSideBySideInTheirStrip.
    const auto inAView = [](const plat::Object* o) {
        // The walk begins with the object itself and climbs to the root, so a view counts as being
        // in a view, and so does anything nested in it at whatever depth.
        for (const plat::Object* p = o; p; p = p->parent())
            if (p->name().starts_with("view")) return true;
        return false;
    };
    // Objects inside views are left out because only one view of a strip can fill the screen at a
    // time, so the others may rightly lie outside it.
    for (const plat::Object* o : engine->scene()->drawOrder())
        if (!inAView(o)) {
            EXPECT_TRUE(engine->scene()->onScreen(*o)) << o->name();
        }
}

}  // namespace
}  // namespace gametest
