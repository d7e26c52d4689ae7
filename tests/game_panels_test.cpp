// The nine panel puzzles on the real scene, played by taps: the presses from the start values to the
// answer, every panel's cycle, the gates, the half second in which a press stops the opening, each
// reveal chain with its cues, saves and pictures at their times, and the puzzles' close-ups.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using G = OmbrivelGameManager;
using Access = OmbrivelGameManagerTestAccess;

const Store kHouseB = {{"HouseANow", 0}, {"HouseBNow", 1}};
const Store kHouseC = {{"HouseANow", 0}, {"HouseCNow", 1}};

// What changes over a reveal chain, in seconds from the solving press.
using Changes = std::vector<std::pair<double, bool>>;
using Cues = std::vector<std::pair<double, std::string>>;

struct Puzzle {
    std::string name, word;                   // the puzzle, the group word of its panel values
    Store stored;                             // the house, with the gate open
    std::vector<std::string> path;            // taps from the house's first view into the close-up
    std::string panel, picture;               // panel button and picture name prefixes
    std::vector<std::pair<int, int>> cycles;  // each panel's first and last value
    std::vector<int> start, answer;
    std::string reward;  // key of the reward flag
    std::string gate;    // key of the gate flag, or empty
    std::string closeUp, back;
    // The chain.
    Cues cues;
    std::map<std::string, Changes> shown;
    std::map<std::string, Changes> saved;  // key: when it is stored as 1
    double end;                            // all done, the touch blocker gone
};

std::vector<std::pair<int, int>> digits(std::size_t n) { return std::vector<std::pair<int, int>>(n, {0, 9}); }

const std::vector<Puzzle> kPuzzles = {
    {"shelf",
     "Shelf",
     {{"Paper2", 1}},
     {"buttonZoomShelf"},
     "buttonShelfPanel",
     "shelf",
     digits(3),
     {0, 1, 2},
     {8, 7, 1},
     "Tree",
     "Paper2",
     "imageZoomShelf",
     "imageZoomShelfBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Po"}, {3, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {4, false}}},
      {"imageZoomShelfBack", {{0.5, false}, {4, true}}},
      {"imageZoomShelfOpen", {{2, true}}},
      {"buttonItemIconUITree", {{3, true}}},
      {"buttonCItemIconUITree", {{3, true}}},
      {"imageZoomShelf", {}}},
     {{"Tree", {{2, true}}}},
     4},
    {"egg",
     "Egg",
     {},
     {"buttonRightA1", "buttonZoomPresent"},
     "buttonEggPanel",
     "egg",
     {{0, 2}, {0, 2}, {0, 2}},
     {0, 0, 0},
     {1, 0, 2},
     "Pen",
     "",
     "imageZoomPresent",
     "imageZoomPresentBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Po"}, {3, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {4, false}}},
      {"imageZoomPresentBack", {{0.5, false}, {4, true}}},
      {"imageZoomPresentOpen", {{2, true}}},
      {"buttonItemIconUIPen", {{3, true}}},
      {"buttonCItemIconUIPen", {{3, true}}},
      {"imageZoomPresent", {}}},
     {{"Pen", {{2, true}}}},
     4},
    {"boots",
     "Boots",
     {},
     {"buttonRightA1", "buttonRightA2", "buttonZoomBoots"},
     "buttonBootsPanel",
     "boots",
     digits(3),
     {0, 0, 0},
     {3, 8, 4},
     "Paper1",
     "",
     "imageZoomBoots",
     "imageZoomBootsBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Po"}, {3, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {4, false}}},
      {"imageZoomBootsBack", {{0.5, false}, {4, true}}},
      {"imageZoomBootsPanel", {{2, false}}},
      {"imageZoomBootsOpenPanel", {{2, true}}},
      {"buttonItemIconUIPaper1", {{3, true}}},
      {"buttonCItemIconUIPaper1", {{3, true}}}},
     {{"Paper1", {{2, true}}}},
     4},
    {"clock",
     "Clock",
     {{"BreakWall", 1}},
     {"buttonLeftA1", "buttonZoomClock"},
     "buttonClockPanel",
     "clock",
     digits(4),
     {0, 1, 2, 3},
     {2, 2, 4, 5},
     "Mamadoll",
     "BreakWall",
     "imageZoomClock",
     "imageZoomClockBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Clock"}, {4, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {5.5, false}}},
      {"imageZoomClockBack", {{0.5, false}, {5.5, true}}},
      {"imageZoomClockOpen", {{2, true}}},
      {"imageZoomClockBlock", {{2, true}}},
      {"buttonItemIconUIMamadoll", {{4, true}}},
      {"buttonCItemIconUIMamadoll", {{4, true}}}},
     {{"Mamadoll", {{2, true}}}, {"MotherDollNow", {{2, true}}}},
     5.5},
    {"tube",
     "Tube",
     with(kHouseB, {{"SetPen", 1}}),
     {"buttonZoomTube"},
     "buttonTubePanel",
     "tube",
     {{0, 2}, {0, 2}, {0, 2}, {0, 2}},
     {0, 0, 0, 0},
     {1, 2, 1, 0},
     "CompleteTube",
     "SetPen",
     "imageZoomTube",
     "imageZoomTubeBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_GhostOpen"}},
     {{"imageBlockTouch", {{0.5, true}, {9.5, false}}},
      {"imageZoomTubeBack", {{0.5, false}}},  // the close-up never opens again
      {"imageZoomTubeOpen", {{2, true}, {6.5, false}}},
      {"imageGhost1", {{2, true}}},
      {"imageLongBlackOut", {{3.5, true}, {9.5, false}}},
      {"imageZoomTube", {{6.5, false}}},
      {"buttonZoomTube", {{6.5, false}}},
      {"buttonLeftB1", {{9.5, true}}},
      {"buttonRightB1", {{9.5, true}}}},
     {{"CompleteTube", {{2, true}}}},
     9.5},
    {"wakeless picture",
     "WP",
     kHouseB,
     // The cover tiles lie over the panels: a player uncovers them first.
     {"buttonRightB1", "buttonZoomWakelessPicture", "buttonWP1", "buttonWP2", "buttonWP3", "buttonWP4", "buttonWP5",
      "buttonWP6", "buttonWP7", "buttonWP8", "buttonWP9"},
     "buttonWPPanel",
     "wp",
     std::vector<std::pair<int, int>>(9, {0, 8}),
     {0, 1, 2, 3, 4, 5, 6, 7, 8},
     {7, 1, 4, 8, 3, 6, 0, 5, 2},
     "Hasami",
     "",
     "imageZoomWakelessPicture",
     "imageZoomWakelessPictureBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Po"}, {3.5, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {5.5, false}}},
      {"imageZoomWakelessPictureBack", {{0.5, false}, {5.5, true}}},
      {"imageWakelessPictureOpen", {{2, true}}},
      {"imageZoomWakelessPictureOpen", {{2, true}}},
      {"imageZoomWakelessPictureClose", {}},
      {"buttonItemIconUIHasami", {{3.5, true}}},
      {"buttonCItemIconUIHasami", {{3.5, true}}}},
     {{"Hasami", {{2, true}}}},
     5.5},
    {"gargoyle",
     "Gargoyle",
     with(kHouseB, {{"SetDriver", 1}}),
     {"buttonLeftB1", "buttonLeftB4", "buttonZoomGargoyle", "buttonZoomGargoylePanel"},
     "buttonGargoylePanel",
     "gargoyle",
     std::vector<std::pair<int, int>>(4, {0, 7}),
     {5, 4, 2, 3},
     {5, 3, 2, 4},
     "Dogdoll",
     "SetDriver",
     "imageZoomGargoylePanel",
     "imageZoomGargoylePanelBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Good"}, {4, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {5.5, false}}},
      {"imageZoomGargoyleBack", {{0.5, false}, {5.5, true}}},
      {"imageZoomGargoylePanelBack", {{0.5, false}, {5.5, true}}},
      {"imageZoomGargoylePanel", {{2, false}}},
      {"imageZoomGargoyle", {}},
      {"imageGargoyleOpen", {{2, true}}},
      {"imageGargoyleClose", {{2, true}}},
      {"buttonItemIconUIDogdoll", {{4, true}}},
      {"buttonCItemIconUIDogdoll", {{4, true}}}},
     {{"Dogdoll", {{2, true}}}},
     5.5},
    {"face",
     "FP",
     kHouseB,
     {"buttonLeftB1", "buttonZoomFacePuzzle"},
     "buttonFPPanel",
     "face",
     {{0, 2}, {3, 5}, {6, 8}, {9, 11}},
     {0, 3, 6, 9},
     {0, 4, 6, 11},
     "FaceNeon",
     "",
     "imageZoomFacePuzzle",
     "imageZoomFacePuzzleBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {3.5, false}}},
      {"imageZoomFacePuzzleBack", {{0.5, false}, {2, true}}},
      {"imageZoomFacePuzzle", {{2, false}}},
      {"imageWallB4Neon", {{2, true}}},
      {"buttonLeftB4", {{3.5, true}}},
      {"buttonRightB4", {{3.5, true}}}},
     {{"FaceNeon", {{2, true}}}},
     3.5},
    {"bone",
     "Bone",
     kHouseC,
     {"buttonRightC1", "buttonRightC2", "buttonZoomBone"},
     "buttonBonePanel",
     "bone",
     std::vector<std::pair<int, int>>(4, {0, 3}),
     {0, 1, 2, 3},
     {1, 2, 0, 3},
     "Eyedrops",
     "",
     "imageZoomBone",
     "imageZoomBoneBack",
     {{0, "Play_Click"}, {0.5, "Play_Kati"}, {2, "Play_Po"}, {4, "Play_Good"}},
     {{"imageBlockTouch", {{0.5, true}, {6, false}}},
      {"imageZoomBoneBack", {{0.5, false}, {6, true}}},
      {"imageZoomBoneClose", {{2, false}}},
      {"imageZoomBoneOpen", {{2, true}}},
      {"buttonItemIconUIEyedrops", {{4, true}}},
      {"buttonCItemIconUIEyedrops", {{4, true}}}},
     {{"Eyedrops", {{2, true}}}},
     6},
};

class PanelPuzzles : public GameScene {
protected:
    // Into the puzzle's close-up from the house's first view.
    void enter(const Puzzle& p, const Store& stored) {
        play(stored);
        taps(p.path);
        ASSERT_TRUE(obj(p.closeUp).visible());
    }
    std::string panel(const Puzzle& p, std::size_t i) const { return p.panel + std::to_string(i + 1); }
    void press(const Puzzle& p, std::size_t i, int times = 1) {
        for (int n = 0; n < times; ++n) ASSERT_EQ(tap(panel(p, i)), "") << panel(p, i);
    }
    // The last panel that the answer moves: its last press completes the answer.
    static std::size_t lastPanel(const Puzzle& p) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < p.start.size(); ++i)
            if (p.answer[i] != p.start[i]) last = i;
        return last;
    }
    // Presses from the start values to the answer, panel by panel; `oneShort` leaves out the last.
    void solve(const Puzzle& p, bool oneShort = false) {
        for (std::size_t i = 0; i < p.start.size(); ++i) {
            const auto [first, last] = p.cycles[i];
            const int len = last - first + 1;
            const int presses = ((p.answer[i] - p.start[i]) % len + len) % len;
            press(p, i, oneShort && i == lastPanel(p) ? presses - 1 : presses);
        }
    }
    std::vector<int> values(const Puzzle& p) const { return Access::panelValues(gm()).at(p.word); }
    std::vector<std::string> pictures(const Puzzle& p) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < p.start.size(); ++i) out.push_back(obj(panel(p, i)).picture());
        return out;
    }
    static std::vector<std::string> picturesOf(const Puzzle& p, const std::vector<int>& v) {
        std::vector<std::string> out;
        for (int x : v) out.push_back(p.picture + "_" + std::to_string(x));
        return out;
    }
    // The chain opened: "Play_Kati" since the mark.
    bool opened(std::size_t mark) const {
        const auto c = cueNames(mark);
        return std::find(c.begin(), c.end(), "Play_Kati") != c.end();
    }
};

// Every puzzle from its start values to its answer, and its reveal chain frame by frame.
TEST_F(PanelPuzzles, EachPuzzleOpensItsRevealChainAtItsTimes) {
    for (const Puzzle& p : kPuzzles) {
        SCOPED_TRACE(p.name);
        enter(p, p.stored);
        EXPECT_EQ(values(p), p.start);
        EXPECT_EQ(pictures(p), picturesOf(p, p.start));
        solve(p, true);
        EXPECT_NE(values(p), p.answer);

        std::map<std::string, bool> state;
        std::map<std::string, Changes> shown, saved;
        for (const auto& [name, c] : p.shown) state[name] = active(name);
        for (const auto& [key, c] : p.saved) state["key " + key] = stored(key) == 1;
        const std::size_t mark = cueMark();
        const plat::Ticks t0 = engine->now() + kDt;  // the solving press's frame
        press(p, lastPanel(p));
        EXPECT_EQ(values(p), p.answer);
        EXPECT_EQ(pictures(p), picturesOf(p, p.answer));
        while (engine->now() - t0 <= plat::secondsToTicks(p.end + 1)) {
            const double at = plat::ticksToSeconds(engine->now() - t0);
            for (const auto& [name, c] : p.shown)
                if (active(name) != state[name]) shown[name].emplace_back(at, state[name] = active(name));
            for (const auto& [key, c] : p.saved)
                if ((stored(key) == 1) != state["key " + key])
                    saved[key].emplace_back(at, state["key " + key] = stored(key) == 1);
            frame(0.1);
        }
        Cues cues;
        const auto& events = engine->recordedAudio().events();
        for (std::size_t i = mark; i < events.size(); ++i)
            cues.emplace_back(plat::ticksToSeconds(events[i].at - t0), events[i].event);
        EXPECT_EQ(cues, p.cues);
        for (const auto& [name, expected] : p.shown) EXPECT_EQ(shown[name], expected) << name;
        for (const auto& [key, expected] : p.saved) EXPECT_EQ(saved[key], expected) << key;
        EXPECT_EQ(engine->pendingContinuations(), 0u);
    }
}

// Each panel goes once round its own cycle, one picture per press, and ends where it began.
TEST_F(PanelPuzzles, EveryPanelWrapsToTheFirstValueOfItsCycle) {
    for (const Puzzle& p : kPuzzles) {
        SCOPED_TRACE(p.name);
        enter(p, p.stored);
        const std::size_t mark = cueMark();
        int presses = 0;
        for (std::size_t i = 0; i < p.start.size(); ++i) {
            SCOPED_TRACE(panel(p, i));
            const auto [first, last] = p.cycles[i];
            std::vector<int> expected = p.start;
            for (int n = 1; n <= last - first + 1; ++n) {
                press(p, i);
                ++presses;
                expected[i] = expected[i] == last ? first : expected[i] + 1;
                EXPECT_EQ(values(p), expected);
                EXPECT_EQ(obj(panel(p, i)).picture(), p.picture + "_" + std::to_string(expected[i]));
            }
            EXPECT_EQ(values(p), p.start);
        }
        run(1);
        EXPECT_EQ(cueNames(mark), std::vector<std::string>(static_cast<std::size_t>(presses), "Play_Click"));
    }
}

// A gated puzzle set to its answer with its gate shut stays shut, and a gate opened later changes
// nothing until a press sets the answer again.
TEST_F(PanelPuzzles, AShutGateKeepsThePuzzleShutUntilThePanelsAreSetAgain) {
    for (const Puzzle& p : kPuzzles) {
        if (p.gate.empty()) continue;
        SCOPED_TRACE(p.name);
        Store stored = p.stored;
        stored.erase(p.gate);
        enter(p, stored);
        const std::size_t mark = cueMark();
        solve(p);
        run(3);
        EXPECT_FALSE(opened(mark));
        EXPECT_EQ(this->stored(p.reward), -1);
        // The gate opens in memory, as the step that opens it leaves it.
        const std::map<std::string, int G::*> gates = {{"Paper2", &G::doesHavePaper2},
                                                       {"BreakWall", &G::doesHaveBreakWall},
                                                       {"SetPen", &G::doesHaveSetPen},
                                                       {"SetDriver", &G::doesHaveSetDriver}};
        gm().*gates.at(p.gate) = 1;
        run(3);
        EXPECT_FALSE(opened(mark));
        // Once round the first panel's cycle brings the answer back.
        const auto [first, last] = p.cycles[0];
        press(p, 0, last - first + 1);
        EXPECT_EQ(values(p), p.answer);
        run(0.4);
        EXPECT_FALSE(opened(mark));
        run(0.1);
        EXPECT_TRUE(opened(mark));
    }
}

// A reward already given: the panels still turn and click, but nothing opens again. Three solved
// puzzles take their panels away: the boots' go with the closed panel, the clock's lie under its
// block, and the tube's close-up cannot be opened again.
TEST_F(PanelPuzzles, ASolvedPuzzleKeepsTurningButNeverOpensAgain) {
    for (const Puzzle& p : kPuzzles) {
        if (p.name == "boots" || p.name == "clock" || p.name == "tube") continue;
        SCOPED_TRACE(p.name);
        enter(p, with(p.stored, {{p.reward, 1}}));
        const std::size_t mark = cueMark();
        solve(p);
        EXPECT_EQ(values(p), p.answer);
        run(3);
        EXPECT_FALSE(opened(mark));
        EXPECT_FALSE(active("imageBlockTouch"));
    }
}

// A second press within half a second of the solving one, on the same or another panel, stops the
// opening; setting the answer again opens it half a second after that press.
TEST_F(PanelPuzzles, APressWithinHalfASecondStopsTheOpening) {
    for (const Puzzle& p : kPuzzles) {
        for (const bool samePanel : {true, false}) {
            SCOPED_TRACE(p.name + (samePanel ? ", same panel" : ", first panel"));
            enter(p, p.stored);
            solve(p);
            const std::size_t other = samePanel ? lastPanel(p) : 0;
            const std::size_t mark = cueMark();
            run(0.3);
            press(p, other);  // 0.4 s after the solving press
            EXPECT_NE(values(p), p.answer);
            run(2);
            EXPECT_FALSE(opened(mark));
            EXPECT_EQ(stored(p.reward), -1);
            const auto [first, last] = p.cycles[other];
            press(p, other, last - first);
            EXPECT_EQ(values(p), p.answer);
            run(0.4);
            EXPECT_FALSE(opened(mark));
            run(0.1);
            EXPECT_TRUE(opened(mark));
            run(p.end);
            EXPECT_EQ(stored(p.reward), 1);
        }
    }
}

// Leaving the close-up right after the solving press does not stop the chain.
TEST_F(PanelPuzzles, ClosingTheCloseUpInTheHalfSecondLetsTheChainRun) {
    const Puzzle& egg = kPuzzles[1];
    enter(egg, egg.stored);
    solve(egg);
    ASSERT_EQ(tap("imageZoomPresentBack"), "");
    EXPECT_FALSE(active("imageZoomPresent"));
    EXPECT_TRUE(active("buttonLeftA2"));
    run(4);
    EXPECT_EQ(stored("Pen"), 1);
    EXPECT_TRUE(active("buttonItemIconUIPen"));
    EXPECT_FALSE(active("imageBlockTouch"));
    ASSERT_EQ(tap("buttonZoomPresent"), "");
    EXPECT_TRUE(obj("imageZoomPresentOpen").visible());
    EXPECT_TRUE(obj("imageZoomPresentBack").visible());
}

// --- the close-ups ---

TEST_F(PanelPuzzles, ACloseUpHidesItsViewsArrowsAndTheBackButtonBringsThemBack) {
    for (const Puzzle& p : kPuzzles) {
        SCOPED_TRACE(p.name);
        play(p.stored);
        std::vector<std::string> path = p.path;
        if (p.name == "gargoyle") path.pop_back();  // the panel close-up is below
        if (p.word == "WP") path.resize(2);          // the cover tiles come after the opener
        taps(std::vector<std::string>(path.begin(), path.end() - 1));
        const std::string view = obj(path.back()).parent()->name().substr(4);  // "A1", "B3", ...
        const std::string zoom = p.name == "gargoyle" ? "imageZoomGargoyle" : p.closeUp;
        const std::string back = p.name == "gargoyle" ? "imageZoomGargoyleBack" : p.back;
        const int wallNo = gm().wallNo;
        obj("buttonCItemIconUIKey1").setActive(true);
        const std::size_t pending = engine->pendingContinuations();
        const std::size_t mark = cueMark();

        ASSERT_EQ(tap(path.back()), "");
        EXPECT_TRUE(active(zoom));
        EXPECT_FALSE(active("buttonLeft" + view));
        EXPECT_FALSE(active("buttonRight" + view));
        EXPECT_THAT(tap(path.back()), HasSubstr("covered by " + zoom));
        ASSERT_EQ(tap(back), "");
        EXPECT_FALSE(active(zoom));
        EXPECT_TRUE(active("buttonLeft" + view));
        EXPECT_TRUE(active("buttonRight" + view));

        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Play_Click"));
        EXPECT_EQ(gm().wallNo, wallNo);
        EXPECT_TRUE(active("buttonCItemIconUIKey1"));
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_EQ(engine->pendingContinuations(), pending);
        EXPECT_EQ(values(p), p.start);
    }
}

TEST_F(PanelPuzzles, TheGargoylePanelOpensOverTheGargoyleAndLeavesTheArrowsAlone) {
    const Puzzle& g = kPuzzles[6];
    play(g.stored);
    taps({"buttonLeftB1", "buttonLeftB4", "buttonZoomGargoyle"});
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonZoomGargoylePanel"), "");
    EXPECT_TRUE(obj("imageZoomGargoylePanel").visible());
    EXPECT_THAT(tap("imageZoomGargoyleBack"), HasSubstr("covered by imageZoomGargoylePanel"));
    obj("buttonLeftB3").setActive(true);  // what the panel close-up must not touch
    ASSERT_EQ(tap("imageZoomGargoylePanelBack"), "");
    EXPECT_FALSE(active("imageZoomGargoylePanel"));
    EXPECT_TRUE(active("imageZoomGargoyle"));
    EXPECT_TRUE(active("buttonLeftB3"));
    EXPECT_FALSE(active("buttonRightB3"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Play_Click"));
}

// The panel close-up keeps a way back after the dog doll, also when opened again.
TEST_F(PanelPuzzles, TheGargoylePanelHasAWayBackAfterTheDogDoll) {
    const Puzzle& g = kPuzzles[6];
    enter(g, g.stored);
    solve(g);
    run(g.end);
    EXPECT_EQ(stored("Dogdoll"), 1);
    EXPECT_FALSE(active("imageZoomGargoylePanel"));
    ASSERT_EQ(tap("buttonZoomGargoylePanel"), "");
    ASSERT_EQ(tap("imageZoomGargoylePanelBack"), "");
    ASSERT_EQ(tap("imageZoomGargoyleBack"), "");
    EXPECT_TRUE(active("buttonLeftB3"));
    // And after a relaunch, from the restored game.
    relaunch();
    taps({"buttonLeftB1", "buttonLeftB4", "buttonZoomGargoyle", "buttonZoomGargoylePanel", "imageZoomGargoylePanelBack",
          "imageZoomGargoyleBack"});
}

TEST_F(PanelPuzzles, TheTubeCannotBeOpenedAgainAfterItsChain) {
    const Puzzle& t = kPuzzles[4];
    enter(t, t.stored);
    solve(t);
    run(t.end);
    EXPECT_THAT(tap("buttonZoomTube"), HasSubstr("hidden"));
    EXPECT_EQ(tap("buttonRightB1"), "");
    relaunch();
    EXPECT_TRUE(active("imageGhost1"));
    EXPECT_THAT(tap("buttonZoomTube"), HasSubstr("hidden"));
}

TEST_F(PanelPuzzles, TheWakelessPictureShowsItselfClosedOnceTheScissorsAreTaken) {
    const Puzzle& wp = kPuzzles[5];
    enter(wp, wp.stored);
    taps({"imageZoomWakelessPictureBack", "buttonZoomWakelessPicture"});
    EXPECT_FALSE(active("imageZoomWakelessPictureClose"));
    solve(wp);
    run(wp.end);
    EXPECT_FALSE(active("imageZoomWakelessPictureClose"));
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("imageZoomWakelessPictureBack"), "");
    EXPECT_TRUE(active("imageZoomWakelessPictureClose"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
    obj("imageZoomWakelessPictureClose").setActive(false);
    taps({"buttonZoomWakelessPicture", "imageZoomWakelessPictureBack"});
    EXPECT_TRUE(active("imageZoomWakelessPictureClose"));
}

// A cover tile keeps the panel under it out of reach, answers its first tap only and leaves the
// panel's value alone.
TEST_F(PanelPuzzles, ACoverTileIsUncoveredForGoodByItsFirstTap) {
    const Puzzle& wp = kPuzzles[5];
    play(wp.stored);
    taps({"buttonRightB1", "buttonZoomWakelessPicture"});
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const std::string tile = "buttonWP" + std::to_string(n);
        EXPECT_EQ(tap(panel(wp, static_cast<std::size_t>(n - 1))),
                  panel(wp, static_cast<std::size_t>(n - 1)) + " is covered by " + tile);
        const std::size_t mark = cueMark();
        EXPECT_FALSE(active(tile + "On"));
        EXPECT_FALSE(active("imageWP" + std::to_string(n)));
        ASSERT_EQ(tap(tile), "");
        EXPECT_FALSE(active(tile));
        EXPECT_TRUE(active(tile + "On"));
        EXPECT_TRUE(active("imageWP" + std::to_string(n)));
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
        EXPECT_THAT(tap(tile), HasSubstr("hidden"));
        // The panel under it still turns.
        press(wp, static_cast<std::size_t>(n - 1), 9);
    }
    EXPECT_EQ(values(wp), wp.start);
    EXPECT_EQ(engine->pendingContinuations(), 0u);
    EXPECT_EQ(engine->sqliteStore().values(), wp.stored);  // nothing saved
}

// The clock's block lies over its panels once the mother doll is out.
TEST_F(PanelPuzzles, TheOpenedClockTakesNoMorePresses) {
    const Puzzle& c = kPuzzles[3];
    enter(c, with(c.stored, {{"Mamadoll", 1}}));
    EXPECT_THAT(tap("buttonClockPanel1"), HasSubstr("covered by imageZoomClockBlock"));
    EXPECT_EQ(tap("imageZoomClockBack"), "");
}

}  // namespace
}  // namespace gametest
