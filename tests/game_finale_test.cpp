// Side room C5 on the real scene, through taps: the lidded close-ups, the lamp lit with the lighter,
// the three final puzzles from their start values to their answers, the final cut-scene with its pupa
// crack at its times, the third crack's cancel and the pupa finale with its cues, volumes and
// white-outs, the saves and what a relaunch restores.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Access = OmbrivelGameManagerTestAccess;
using G = OmbrivelGameManager;

// A longer game in house C with the red bear door open on view C4 (the way into C5), the lighter
// owned, the lamp lit (the hand shown) and the penguin painting finished (the dish's gate).
const Store kDoor = {{"HouseANow", 0}, {"HouseCNow", 1}, {"FirstInC", 1}, {"Lid", 1},  {"SetLid", 1},
                     {"Key3", 1},      {"SetKey3", 1},   {"FatherOut", 1}, {"Lighter", 1}};
const Store kReady = with(kDoor, {{"LighterOn", 1}, {"PaintPicture3", 1}, {"Paint1Use", 1}, {"Paint2Use", 1}});

struct Puzzle {
    std::string name;
    std::string table, lid;        // the table close-up's button and the lid that opens the puzzle
    std::string zoom, back;        // the lidded close-up and its back button
    std::string panel, picture;    // panel button and picture name prefixes
    std::vector<std::string> buttons;  // the panels' buttons, in panel order
    std::vector<std::pair<int, int>> cycles;
    std::vector<int> start, answer, presses;
    std::string solved, cover, mask;
};

std::vector<std::string> numbered(const std::string& prefix, std::initializer_list<int> ns) {
    std::vector<std::string> out;
    for (int n : ns) out.push_back(prefix + std::to_string(n));
    return out;
}

const std::vector<Puzzle> kPuzzles = {
    {"dish", "buttonZoomRightTable", "imageDishLid1Close", "imageZoomDish", "imageZoomDishBack", "buttonDishPanel",
     "dish", numbered("buttonDishPanel", {1, 2, 3, 4}), {{0, 4}, {0, 4}, {0, 4}, {5, 7}}, {0, 1, 2, 5},
     {4, 2, 1, 7}, {4, 1, 4, 2}, "Last1", "imageBlockDish", "imageMaskF"},
    {"hand", "buttonZoomLeftTable", "imageDishLid2Close", "imageZoomAlcoholLamp", "imageZoomAlcoholLampBack",
     "buttonHandPanel", "hand", numbered("buttonHandPanel", {1, 2, 3}), {{0, 4}, {5, 9}, {10, 14}}, {3, 8, 13},
     {0, 7, 11}, {2, 4, 3}, "Last2", "imageBlockHand", "imageMaskM"},
    {"cloth", "buttonZoomLeftTable", "imageDishLid3Close", "imageZoomClothBox", "imageZoomClothBoxBack",
     "buttonCPanel", "cloth", numbered("buttonCPanel", {1, 2, 3, 4, 5, 6, 7, 8, 9}),
     {{0, 3}, {4, 7}, {8, 11}, {12, 15}, {16, 19}, {20, 23}, {24, 27}, {28, 31}, {32, 35}},
     {0, 4, 8, 12, 16, 20, 24, 28, 32}, {3, 7, 8, 12, 17, 21, 26, 28, 35}, {3, 3, 0, 0, 1, 1, 2, 0, 3}, "Last3",
     "imageBlockCloth", "imageMaskB"},
};
const Puzzle& puzzle(const std::string& name) {
    return *std::find_if(kPuzzles.begin(), kPuzzles.end(), [&](const Puzzle& p) { return p.name == name; });
}
void PrintTo(const Puzzle& p, std::ostream* os) { *os << p.name; }
std::string nameOf(const ::testing::TestParamInfo<Puzzle>& info) { return info.param.name; }

// Each object's state before the chain and its changes, in seconds from a mark.
struct Track {
    std::string object;
    bool initially;
    std::vector<std::pair<double, bool>> changes;
};

class Finale : public GameScene {
protected:
    void enterC5() {
        for (const char* arrow : {"buttonRightC1", "buttonRightC2", "buttonRightC3"}) ASSERT_EQ(tap(arrow), "");
        ASSERT_EQ(tap("buttonRedBearDoor"), "");
        run(8.1);
        ASSERT_EQ(gm().wallNo, G::WALL_C5);
    }
    void openPuzzle(const Puzzle& p) {
        ASSERT_EQ(tap(p.table), "");
        ASSERT_EQ(tap(p.lid), "");
        run(1.5);
        ASSERT_TRUE(active(p.zoom)) << p.name;
    }
    void play(const Store& stored, const Puzzle& p) {
        GameScene::play(stored);
        enterC5();
        openPuzzle(p);
    }
    // Presses that bring the puzzle to its answer; the last one is the solving press.
    void solve(const Puzzle& p) {
        for (std::size_t i = 0; i < p.buttons.size(); ++i)
            for (int n = 0; n < p.presses[i]; ++n) ASSERT_EQ(tap(p.buttons[i]), "") << p.buttons[i];
        mark = engine->now();
    }
    std::vector<int> values(const Puzzle& p) const {
        const std::string word = p.name == "dish" ? "Dish" : p.name == "hand" ? "Hand" : "C";
        return Access::panelValues(gm()).at(word);
    }
    double since() const { return plat::ticksToSeconds(engine->now() - mark); }
    void runTo(double seconds) {
        const plat::Ticks until = mark + plat::secondsToTicks(seconds);
        ASSERT_GE(until, engine->now());
        if (until > engine->now()) engine->runFor(plat::ticksToSeconds(until - engine->now()), kDt);
    }
    // Walks the tracks: at every change and 0.1 s before it, each object shows its state then.
    void follow(const std::vector<Track>& tracks) {
        std::set<double> times;
        for (const auto& t : tracks)
            for (const auto& [at, v] : t.changes) times.insert({at - 0.1, at});
        for (double at : times) {
            runTo(at);
            for (const auto& t : tracks) {
                bool expected = t.initially;
                for (const auto& [when, v] : t.changes)
                    if (when <= at + 1e-9) expected = v;
                EXPECT_EQ(active(t.object), expected) << t.object << " at " << at << " s";
            }
        }
    }
    // The cues posted since the mark, each with its time in tenths of a second.
    std::vector<std::pair<int, std::string>> cuesSinceMark() const {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& c : engine->recordedAudio().events())
            if (c.at >= mark) out.emplace_back(int(std::lround(plat::ticksToSeconds(c.at - mark) * 10)), c.event);
        return out;
    }
    float target(const char* parameter) const {
        for (const auto& c : Access::channels())
            if (std::string(c.parameter) == parameter) return gm().*c.target;
        throw std::runtime_error("no channel");
    }
    float bgmSpeed() const { return gm().*Access::bgmSpeed(); }
    float sentC() const { return engine->recordedAudio().parameter("vol_Ombrivel_C_RTPC").value_or(-1); }

    plat::Ticks mark = 0;
};

// --- the lidded close-ups ---

class LiddedCloseUp : public Finale, public ::testing::WithParamInterface<Puzzle> {};

TEST_P(LiddedCloseUp, TheLidLiftsUnderTheBlockerAndTheCloseUpReplacesTheTableAt1_5) {
    const Puzzle& p = GetParam();
    GameScene::play(kReady);
    enterC5();
    ASSERT_EQ(tap(p.table), "");
    const std::string table = p.table == "buttonZoomLeftTable" ? "imageZoomLeftTable" : "imageZoomRightTable";
    const std::string open = p.lid.substr(0, p.lid.size() - 5) + "Open";
    ASSERT_EQ(tap(p.lid), "");
    mark = engine->now();
    EXPECT_THAT(cuesSinceMark(), ElementsAre(std::pair{0, std::string("Play_Po")}));
    EXPECT_THAT(tap(table + "Back"), HasSubstr("imageBlockTouch"));
    follow({{p.lid, false, {{1.5, true}}},
            {open, true, {{1.5, false}}},
            {p.zoom, false, {{1.5, true}}},
            {table, true, {{1.5, false}}},
            {"imageBlockTouch", true, {{1.5, false}}}});
    const std::size_t m = cueMark();
    ASSERT_EQ(tap(p.back), "");
    EXPECT_FALSE(active(p.zoom));
    EXPECT_TRUE(active(table));
    EXPECT_THAT(cueNames(m), ElementsAre("Play_Click"));
    // The lid is closed again and opens the close-up a second time.
    ASSERT_EQ(tap(p.lid), "");
    run(1.5);
    EXPECT_TRUE(active(p.zoom));
}

INSTANTIATE_TEST_SUITE_P(Puzzles, LiddedCloseUp, ::testing::ValuesIn(kPuzzles), nameOf);

// --- the lamp ---

TEST_F(Finale, TheSelectedLighterLightsTheLampAndTheHandAppearsAt2) {
    GameScene::play(kDoor);
    enterC5();
    openPuzzle(puzzle("hand"));
    // Unlit: the nails are out of reach, and the lamp ignores a lighter that is not selected.
    EXPECT_THAT(tap("buttonHandPanel1"), HasSubstr("hidden"));
    std::size_t m = cueMark();
    ASSERT_EQ(tap("buttonAlcoholLamp"), "");
    EXPECT_THAT(cueNames(m), IsEmpty());
    EXPECT_FALSE(active("imageZoomAlcoholLampFire"));
    EXPECT_EQ(gm().doesHaveLighterOn, 0);
    EXPECT_NE(stored("LighterOn"), 1);

    ASSERT_EQ(tap("buttonItemIconUILighter"), "");
    ASSERT_EQ(tap("buttonAlcoholLamp"), "");
    mark = engine->now();
    EXPECT_THAT(cuesSinceMark(), ElementsAre(std::pair{0, std::string("Play_Lighter")}));
    EXPECT_EQ(stored("LighterOn"), 1);
    EXPECT_FALSE(active("buttonItemIconUILighter"));
    follow({{"imageZoomAlcoholLampFire", true, {}},
            {"imageZoomHand", false, {{2, true}}},
            {"imageZoomAlcoholLampBack", false, {{4, true}}},
            {"imageBlockTouch", true, {{4, false}}}});
    EXPECT_THAT(cuesSinceMark(), ElementsAre(std::pair{0, std::string("Play_Lighter")}, std::pair{20, std::string("Play_Good")}));
    EXPECT_EQ(tap("buttonHandPanel1"), "");

    // Lit once: the lighter is used up.
    m = cueMark();
    ASSERT_EQ(tap("buttonAlcoholLamp"), "");
    EXPECT_THAT(cueNames(m), IsEmpty());

    relaunch();
    EXPECT_TRUE(active("imageZoomAlcoholLampFire"));
    EXPECT_TRUE(active("imageZoomHand"));
    EXPECT_FALSE(active("buttonItemIconUILighter"));
}

// --- the panels ---

class FinalPuzzle : public Finale, public ::testing::WithParamInterface<Puzzle> {};

TEST_P(FinalPuzzle, EachPanelTurnsThroughItsOwnRangeFromTheScenesStartPicture) {
    const Puzzle& p = GetParam();
    play(kReady, p);
    ASSERT_EQ(values(p), p.start);
    for (std::size_t i = 0; i < p.buttons.size(); ++i) {
        const std::string button = p.buttons[i];
        EXPECT_EQ(obj(button).picture(), p.picture + "_" + std::to_string(p.start[i])) << button;
        const auto [first, last] = p.cycles[i];
        int expected = p.start[i];
        for (int n = 0; n <= last - first; ++n) {
            const std::size_t m = cueMark();
            ASSERT_EQ(tap(button), "");
            expected = expected == last ? first : expected + 1;
            EXPECT_EQ(values(p)[i], expected) << button;
            EXPECT_EQ(obj(button).picture(), p.picture + "_" + std::to_string(expected)) << button;
            EXPECT_THAT(cueNames(m), ElementsAre("Play_Click"));
        }
        EXPECT_EQ(values(p)[i], p.start[i]) << button << " is back at its start after a full turn";
    }
    run(1);
    EXPECT_NE(stored(p.solved), 1);
    EXPECT_FALSE(active(p.cover));
}

TEST_P(FinalPuzzle, APressWithinHalfASecondOfTheSolvingPressStopsTheOpening) {
    const Puzzle& p = GetParam();
    play(kReady, p);
    solve(p);
    ASSERT_EQ(values(p), p.answer);
    run(0.3);
    // A panel that needed no press still moves off the answer.
    ASSERT_EQ(tap(p.buttons[0]), "");
    run(2);
    EXPECT_NE(stored(p.solved), 1);
    EXPECT_FALSE(active(p.cover));
    EXPECT_TRUE(active(p.back));
    // Once the answer is set again it opens.
    const auto [first, last] = p.cycles[0];
    for (int n = 0; n < last - first; ++n) ASSERT_EQ(tap(p.buttons[0]), "");
    ASSERT_EQ(values(p), p.answer);
    run(0.5);
    EXPECT_EQ(stored(p.solved), 1);
}

// The cut-scene of a first or second solved puzzle, from the solving press: the crack it shows
// follows the stored count.
struct Crack {
    int before;
    std::string shown, hidden;
};
void PrintTo(const Crack& c, std::ostream* os) { *os << "crack " << c.before + 1; }
class CutScene : public Finale, public ::testing::WithParamInterface<std::tuple<Puzzle, Crack>> {};

TEST_P(CutScene, RunsFourteenSecondsWithTheMaskAndOneCrackAndEndsInTheCoveredCloseUp) {
    const auto& [p, crack] = GetParam();
    play(with(kReady, {{"PupaBreak", crack.before}}), p);
    solve(p);
    follow({{"imageBlockTouch", false, {{0.5, true}, {14.5, false}}},
            {p.back, true, {{0.5, false}, {14.5, true}}},
            {p.cover, false, {{0.5, true}}},
            {"imageLongBlackOut", false, {{1.5, true}, {7.5, false}, {8.5, true}, {14.5, false}}},
            {p.zoom, true, {{4.5, false}, {11.5, true}}},
            {p.mask, false, {{4.5, true}}},
            {crack.hidden, true, {{7.5, false}}},
            {crack.shown, false, {{7.5, true}}}});
    EXPECT_THAT(cuesSinceMark(), ElementsAre(std::pair{0, std::string("Play_Click")}, std::pair{5, std::string("Play_Kati")},
                                             std::pair{75, std::string("Play_Egg")}));
    // The side room itself was on screen under the crack: the table close-up stayed closed.
    EXPECT_FALSE(active("imageZoomLeftTable"));
    EXPECT_FALSE(active("imageZoomRightTable"));
    EXPECT_THAT(tap(p.buttons[0]), HasSubstr(p.cover));
    EXPECT_EQ(values(p), p.answer);
    EXPECT_EQ(tap(p.back), "");
    EXPECT_FALSE(active("imageWallC5on"));
}

TEST_P(CutScene, StoresTheSolvedPuzzleAtOnceAndTheCrackAtSeven) {
    const auto& [p, crack] = GetParam();
    play(with(kReady, {{"PupaBreak", crack.before}}), p);
    solve(p);
    runTo(0.4);
    EXPECT_NE(stored(p.solved), 1);
    runTo(0.5);
    EXPECT_EQ(stored(p.solved), 1);
    runTo(7.4);
    EXPECT_EQ(stored("PupaBreak"), crack.before);
    runTo(7.5);
    EXPECT_EQ(stored("PupaBreak"), crack.before + 1);
    runTo(15);
    relaunch();
    enterC5();
    EXPECT_TRUE(active(p.mask));
    EXPECT_TRUE(active(crack.shown));
    EXPECT_FALSE(active(crack.hidden));
    openPuzzle(p);
    EXPECT_TRUE(active(p.cover));
    EXPECT_THAT(tap(p.buttons.back()), HasSubstr(p.cover));
    EXPECT_EQ(values(p), p.answer);
    for (std::size_t i = 0; i < p.buttons.size(); ++i)
        EXPECT_EQ(obj(p.buttons[i]).picture(), p.picture + "_" + std::to_string(p.answer[i]));
}

std::string crackName(const ::testing::TestParamInfo<std::tuple<Puzzle, Crack>>& param) {
    return std::get<0>(param.param).name + "_crack" + std::to_string(std::get<1>(param.param).before + 1);
}

INSTANTIATE_TEST_SUITE_P(FirstAndSecond, CutScene,
                         ::testing::Combine(::testing::ValuesIn(kPuzzles),
                                            ::testing::Values(Crack{0, "imagePupaBreak1", "imagePupaDefault"},
                                                              Crack{1, "imagePupaBreak2", "imagePupaBreak1"})),
                         crackName);

INSTANTIATE_TEST_SUITE_P(Puzzles, FinalPuzzle, ::testing::ValuesIn(kPuzzles), nameOf);

TEST_F(Finale, TheDishWaitsForThePenguinPaintingAndOpensOnTheNextPressThatLeavesTheAnswer) {
    const Puzzle& p = puzzle("dish");
    play(with(kReady, {{"PaintPicture3", 0}, {"Paint2Use", 0}}), p);
    solve(p);
    ASSERT_EQ(values(p), p.answer);
    run(2);
    EXPECT_NE(stored("Last1"), 1);
    EXPECT_TRUE(active("imageZoomDishBack"));
    gm().doesHavePaintPicture3 = 1;  // the painting finished meanwhile
    for (int n = 0; n < 5; ++n) ASSERT_EQ(tap("buttonDishPanel1"), "");
    ASSERT_EQ(values(p), p.answer);
    mark = engine->now();
    runTo(0.4);
    EXPECT_NE(stored("Last1"), 1);
    runTo(0.5);
    EXPECT_EQ(stored("Last1"), 1);
}

// --- the third crack and the pupa finale ---

class PupaFinale : public Finale, public ::testing::WithParamInterface<Puzzle> {
protected:
    // The other two puzzles solved and cracked: this one is the last.
    Store lastOf(const Puzzle& p) const {
        Store s = with(kReady, {{"PupaBreak", 2}});
        for (const auto& other : kPuzzles)
            if (other.name != p.name) s[other.solved] = 1;
        return s;
    }
};

TEST_P(PupaFinale, TheThirdCrackDropsTheCutSceneAndTheFinaleEndsOnTheChangedRoom) {
    const Puzzle& p = GetParam();
    play(lastOf(p), p);
    ASSERT_TRUE(active("imagePupaBreak2"));
    solve(p);
    // From the solving press: the crack at 7.5, the finale 2 s to 27.5 s after it.
    follow({{"imageBlockTouch", false, {{0.5, true}, {35, false}}},
            {"imagePupaBreak2", true, {{7.5, false}}},
            {"imagePupaBreak3", false, {{7.5, true}, {9.5, false}}},
            {"imagePupaOpen1", false, {{9.5, true}, {11.5, false}}},
            {"imagePupaOpen2", false, {{11.5, true}}},
            // The cut-scene's first black-out ends at the crack; its second never comes.
            {"imageLongBlackOut", false, {{1.5, true}, {7.5, false}}},
            {"imageLongWhiteOut", false, {{13.5, true}, {19.5, false}, {29, true}, {35, false}}},
            {"imageButterflyAnime", false, {{14.5, true}, {30, false}}},
            // The close-up is not shown again: the player stays in the room.
            {p.zoom, true, {{4.5, false}}},
            {p.back, true, {{0.5, false}, {30, true}}},
            {"imageWallC5on", false, {{30, true}}},
            {"imageLastKey", false, {{30, true}}},
            {"imageWallLastDoorOn", false, {{30, true}}},
            {"buttonBackC5", false, {{35, true}}}});
    EXPECT_THAT(cuesSinceMark(),
                ElementsAre(std::pair{0, std::string("Play_Click")}, std::pair{5, std::string("Play_Kati")},
                            std::pair{75, std::string("Play_Egg")}, std::pair{95, std::string("Play_Egg")},
                            std::pair{115, std::string("Play_Egg")}, std::pair{145, std::string("Play_Glass")},
                            std::pair{225, std::string("Play_Insect")}));
    EXPECT_EQ(stored("PupaBreak"), 3);
    EXPECT_TRUE(active(p.mask));
    // The play screen takes taps again: nothing spent lies over it.
    EXPECT_EQ(tap("buttonBackC5"), "");
    EXPECT_EQ(gm().wallNo, G::WALL_C4);
}

TEST_P(PupaFinale, HouseCsMusicSinksToTenAtSixtyPerSecondAndComesBack) {
    const Puzzle& p = GetParam();
    play(lastOf(p), p);
    solve(p);
    runTo(7.4);
    EXPECT_FLOAT_EQ(target("vol_Ombrivel_C_RTPC"), 100);
    EXPECT_FLOAT_EQ(bgmSpeed(), 100);
    runTo(7.5);
    EXPECT_FLOAT_EQ(target("vol_Ombrivel_C_RTPC"), 10);
    EXPECT_FLOAT_EQ(bgmSpeed(), 60);
    // The glide runs in the crack's own frame too: 0.1 s more than the time since the crack.
    runTo(8.5);
    EXPECT_NEAR(sentC(), 100 - 60 * 1.1, 0.5);
    runTo(8.8);
    EXPECT_NEAR(sentC(), 100 - 60 * 1.4, 0.5);
    runTo(8.9);
    EXPECT_NEAR(sentC(), 10, 0.01);
    runTo(29.9);
    EXPECT_NEAR(sentC(), 10, 0.01);
    runTo(30);
    EXPECT_FLOAT_EQ(target("vol_Ombrivel_C_RTPC"), 100);
    runTo(31);
    EXPECT_NEAR(sentC(), 10 + 60 * 1.1, 0.5);
    runTo(31.5);
    EXPECT_NEAR(sentC(), 100, 0.01);
    runTo(34.9);
    EXPECT_FLOAT_EQ(bgmSpeed(), 60);
    runTo(35);
    EXPECT_FLOAT_EQ(bgmSpeed(), 100);
}

INSTANTIATE_TEST_SUITE_P(LastPuzzle, PupaFinale, ::testing::ValuesIn(kPuzzles), nameOf);

TEST_F(Finale, ThreePuzzlesInOneGameCrackThePupaThreeTimesAndTheFinaleRunsOnce) {
    GameScene::play(kReady);
    enterC5();
    int cracks = 0;
    for (const char* name : {"cloth", "dish", "hand"}) {
        const Puzzle& p = puzzle(name);
        openPuzzle(p);
        solve(p);
        runTo(7.5);
        EXPECT_EQ(stored("PupaBreak"), ++cracks) << name;
        runTo(cracks < 3 ? 14.5 : 35);
        if (cracks < 3) {
            EXPECT_TRUE(active(p.zoom)) << name;
            ASSERT_EQ(tap(p.back), "") << name;
            ASSERT_EQ(tap(p.table == "buttonZoomLeftTable" ? "imageZoomLeftTableBack" : "imageZoomRightTableBack"), "");
        }
    }
    EXPECT_TRUE(active("imagePupaOpen2"));
    EXPECT_TRUE(active("imageLastKey"));
    EXPECT_EQ(tap("buttonBackC5"), "");
    // The finale stored nothing of its own: a relaunch shows its end without running it again.
    for (const char* key : {"Last1", "Last2", "Last3"}) EXPECT_EQ(stored(key), 1) << key;
    relaunch();
    const std::size_t m = cueMark();
    enterC5();
    run(30);
    EXPECT_TRUE(active("imageWallC5on"));
    EXPECT_TRUE(active("imageWallLastDoorOn"));
    EXPECT_TRUE(active("imageLastKey"));
    EXPECT_FALSE(active("imageLongWhiteOut"));
    for (const auto& cue : cueNames(m)) EXPECT_NE(cue, "Play_Egg");
}

// A game that ended between the solving press and the crack: the relaunch draws the crack the
// solved puzzles owe, and the finale's end when all three are solved.
TEST_F(Finale, AGameStoppedBeforeTheCrackGetsItOnRelaunch) {
    const Puzzle& p = puzzle("cloth");
    play(with(kReady, {{"Last1", 1}, {"Last2", 1}, {"PupaBreak", 2}}), p);
    solve(p);
    runTo(3);
    ASSERT_EQ(stored("Last3"), 1);
    ASSERT_EQ(stored("PupaBreak"), 2);
    relaunch();
    EXPECT_TRUE(active("imageWallC5on"));
    EXPECT_TRUE(active("imageLastKey"));
    EXPECT_TRUE(active("imageWallLastDoorOn"));

    GameScene::play(with(kReady, {{"Last2", 1}}));
    EXPECT_TRUE(active("imagePupaBreak1"));
    EXPECT_FALSE(active("imagePupaDefault"));
}

TEST_F(Finale, ACrackCountOutsideZeroToTwoChangesNothing) {
    GameScene::play(with(kReady, {{"PupaBreak", 3}}));
    for (int count : {3, 4, -1}) {
        const std::size_t m = cueMark();
        gm().doesHavePupaBreak = count;
        runOp("PupaCheck");
        run(3);
        EXPECT_EQ(gm().doesHavePupaBreak, count);
        EXPECT_THAT(cueNames(m), IsEmpty()) << count;
        EXPECT_FALSE(active("imagePupaBreak3"));
        EXPECT_FALSE(active("imagePupaOpen1"));
        EXPECT_FLOAT_EQ(target("vol_Ombrivel_C_RTPC"), 100);
        EXPECT_EQ(stored("PupaBreak"), 3);
    }
}

}  // namespace
}  // namespace gametest
