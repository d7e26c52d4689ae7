// The miniature view on the real scene, through taps: the close-ups of the three views 3, entering
// with the mini BGM, the whole and half views, the house switch with its volumes, covers and stored
// house, leaving into the current house, and the first entries into houses B and C.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Access = OmbrivelGameManagerTestAccess;

std::string h(char house) { return std::string(1, house); }

class MiniatureView : public GameScene {
protected:
    using G = OmbrivelGameManager;

    static int view3(char house) { return house == 'A' ? G::WALL_A3 : house == 'B' ? G::WALL_B3 : G::WALL_C3; }

    // The scene opens a house on its view 1; two right arrows lead to view 3.
    void toView3(char house) {
        taps({"buttonRight" + h(house) + "1", "buttonRight" + h(house) + "2"});
        ASSERT_EQ(gm().wallNo, view3(house));
    }
    void markPress() { pressedAt = engine->now(); }
    void runTo(double seconds) {
        const plat::Ticks until = pressedAt + plat::secondsToTicks(seconds);
        ASSERT_GE(until, engine->now());
        if (until > engine->now()) engine->runFor(plat::ticksToSeconds(until - engine->now()), kDt);
    }
    // From view 3 through the close-up into the miniature view, past its 4 s of blocked touch.
    void enter(char house) {
        taps({"buttonZoomMiniature" + h(house), "buttonInMiniature" + h(house)});
        run(4);
        ASSERT_FALSE(active("imageBlockTouch"));
    }
    void switchTo(char house) {
        ASSERT_EQ(tap("buttonSlect" + h(house)), "");
        run(2);
    }
    float target(const char* parameter) const { return gm().*channel(parameter).target; }
    float current(const char* parameter) const { return gm().*channel(parameter).current; }
    float bgmSpeed() const { return gm().*Access::bgmSpeed(); }
    static Access::Channel channel(const char* parameter) {
        for (const auto& c : Access::channels())
            if (std::string(c.parameter) == parameter) return c;
        throw std::runtime_error(std::string("no channel ") + parameter);
    }
    // Which of the three has its object shown, as a string of house letters.
    std::string shownOf(const std::string& prefix, const std::string& suffix = "") const {
        std::string out;
        for (char x : {'A', 'B', 'C'})
            if (active(prefix + h(x) + suffix)) out += x;
        return out;
    }

    plat::Ticks pressedAt = 0;
};

// --- the close-ups ---

TEST_F(MiniatureView, EachCloseUpOpensOverItsViewAndClosesAgain) {
    for (char house : {'A', 'B', 'C'}) {
        SCOPED_TRACE(h(house));
        play(inHouse(house));
        toView3(house);
        const std::string zoom = "imageZoomMiniature" + h(house);
        const std::vector<std::string> arrows = {"buttonLeft" + h(house) + "3", "buttonRight" + h(house) + "3"};

        std::size_t mark = cueMark();
        ASSERT_EQ(tap("buttonZoomMiniature" + h(house)), "");
        EXPECT_TRUE(active(zoom));
        EXPECT_TRUE(active(zoom + "Close"));
        for (const auto& a : arrows) EXPECT_FALSE(active(a)) << a;
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
        EXPECT_THAT(tap("buttonZoomMiniature" + h(house)), HasSubstr("covered by " + zoom));

        mark = cueMark();
        ASSERT_EQ(tap(zoom + "Back"), "");
        EXPECT_FALSE(active(zoom));
        for (const auto& a : arrows) EXPECT_EQ(engine->tapRefusal(obj(a)), "") << a;
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
    }
}

// Miniature B owned and not yet placed hands miniature A over only while it is the selected item.
TEST_F(MiniatureView, MiniatureAGivesWayOnlyWhileUnplacedMiniatureBIsSelected) {
    const Store stored = {{"OpenMiniatureMask", 1}, {"MiniatureB", 1}};
    play(stored);
    toView3('A');
    ASSERT_EQ(tap("buttonItemIconUIMiniatureB"), "");
    std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonZoomMiniatureA"), "");
    EXPECT_FALSE(active("imageZoomMiniatureA"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));  // miniature B is being placed instead

    // Another item selected: the close-up and the entry run as usual.
    play(with(stored, {{"Tree", 1}}));
    toView3('A');
    taps({"buttonItemIconUIMiniatureB", "buttonItemIconUITree", "buttonZoomMiniatureA"});
    EXPECT_TRUE(active("imageZoomMiniatureA"));
    mark = cueMark();
    ASSERT_EQ(tap("buttonInMiniatureA"), "");
    EXPECT_TRUE(active("MiniatureUI"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Po"));
}

// --- entering and leaving ---

struct Trip {
    std::string what;
    char house;
    Store stored;
    std::vector<std::string> leaveCues;
    float pendulumAfterLeave;
};
const std::vector<Trip> kTrips = {
    {"house A", 'A', inHouse('A'), {"Resume_BGM_A", "Pause_MiniBGM", "Play_Click"}, 0},
    {"house B before the wall breaks", 'B', inHouse('B'), {"Play_Click", "Resume_BGM_B", "Pause_MiniBGM"}, 0},
    {"house B with the wall broken", 'B', inHouse('B', {{"BreakWall", 1}}),
     {"Play_Click", "Resume_BGM_B", "Pause_MiniBGM"}, 100},
    {"house C", 'C', inHouse('C'), {"Play_Click", "Resume_BGM_C", "Pause_MiniBGM"}, 0},
};

TEST_F(MiniatureView, EnteringPlaysTheMiniBgmAndLeavingResumesTheHouseAtItsView3) {
    for (const Trip& t : kTrips) {
        SCOPED_TRACE(t.what);
        play(t.stored);
        toView3(t.house);
        const std::string H = h(t.house);
        const std::string zoom = "imageZoomMiniature" + H;
        ASSERT_EQ(tap("buttonZoomMiniature" + H), "");
        const auto storedBefore = engine->sqliteStore().values();

        std::size_t mark = cueMark();
        ASSERT_EQ(tap("buttonInMiniature" + H), "");
        markPress();
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Po"));
        EXPECT_TRUE(active("MiniatureUI"));
        EXPECT_EQ(shownOf("MiniatureUI"), H);
        EXPECT_TRUE(active(zoom + "Open"));
        EXPECT_FALSE(active(zoom + "Close"));
        EXPECT_FALSE(active("imageMiniature" + H + "Back"));
        EXPECT_FALSE(active(zoom + "Back"));
        runTo(1);
        EXPECT_TRUE(active(zoom + "Open2"));

        runTo(3.4);
        EXPECT_FALSE(active("imageHouseSelect"));
        mark = cueMark();
        runTo(3.5);
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_MiniBGM", "Pause_BGM_" + H));
        EXPECT_EQ(target("vol_Ombrivel_Pendulum_RTPC"), 0);
        for (const char* part : {"", "Open", "Open2"}) EXPECT_FALSE(active(zoom + part)) << part;
        EXPECT_TRUE(active(zoom + "Close"));
        EXPECT_TRUE(active(zoom + "Back"));
        EXPECT_TRUE(active("imageHouseSelect"));
        // Touch stays out until 4 s.
        EXPECT_THAT(tap("imageMiniature" + H + "Back"), HasSubstr("covered by imageBlockTouch"));
        runTo(4);

        // The house views below the miniature view take no tap.
        EXPECT_THAT(engine->tapRefusal(obj("buttonLeft" + H + "3")), HasSubstr("covered by MiniatureUI"));

        mark = cueMark();
        ASSERT_EQ(tap("imageMiniature" + H + "Back"), "");
        EXPECT_THAT(cueNames(mark), ElementsAreArray(t.leaveCues));
        EXPECT_FALSE(active("MiniatureUI"));
        EXPECT_FALSE(active("imageHouseSelect"));
        EXPECT_EQ(shownOf("panelWalls"), H);
        EXPECT_EQ(gm().wallNo, view3(t.house));
        EXPECT_EQ(obj("panelWalls" + H).localPosition().x, -2000);
        EXPECT_EQ(target("vol_Ombrivel_Pendulum_RTPC"), t.pendulumAfterLeave);
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
        // The bare view 3, its close-up closed and its arrows usable.
        EXPECT_EQ(engine->tapRefusal(obj("buttonZoomMiniature" + H)), "");

        // Later entries in the same scene resume the mini BGM.
        mark = cueMark();
        enter(t.house);
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Play_Po", "Resume_MiniBGM", "Pause_BGM_" + H));
    }
}

TEST_F(MiniatureView, HalfViewsHideTheBarAndLeadBackToTheWholeView) {
    for (char house : {'A', 'B', 'C'}) {
        const std::string H = h(house);
        play(inHouse(house));
        toView3(house);
        enter(house);
        for (const char* half : {"L", "R"}) {
            SCOPED_TRACE(H + half);
            std::size_t mark = cueMark();
            ASSERT_EQ(tap("buttonZoomMiniature" + H + half), "");
            EXPECT_TRUE(active("MiniatureUI" + H + half));
            EXPECT_FALSE(active("MiniatureUI" + H + "all"));
            EXPECT_FALSE(active("imageHouseSelect"));
            EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
            // Neither a house switch nor the way out from a half view.
            EXPECT_NE(tap("buttonSlectA"), "");
            EXPECT_NE(tap("imageMiniature" + H + "Back"), "");

            ASSERT_EQ(tap("button" + H + half + "Back"), "");
            EXPECT_TRUE(active("MiniatureUI" + H + "all"));
            EXPECT_FALSE(active("MiniatureUI" + H + half));
            EXPECT_TRUE(active("imageHouseSelect"));
        }
    }
}

// --- the house switch ---

struct Switch {
    char from, to;
    float miniA, miniB, miniC;
};
const std::vector<Switch> kSwitches = {
    {'A', 'B', 0, 100, 0}, {'A', 'C', 0, 0, 100}, {'B', 'A', 100, 0, 0}, {'C', 'B', 0, 100, 0}};

TEST_F(MiniatureView, SwitchCrossFadesTheLayersAndMakesTheChosenHouseCurrentAtTwoSeconds) {
    for (const Switch& s : kSwitches) {
        const std::string F = h(s.from), T = h(s.to);
        SCOPED_TRACE(F + " to " + T);
        play(inHouse(s.from));
        toView3(s.from);
        enter(s.from);
        EXPECT_EQ(shownOf("BlockSlect"), F);
        EXPECT_THAT(tap("buttonSlect" + F), HasSubstr("covered by BlockSlect" + F));

        const std::size_t mark = cueMark();
        ASSERT_EQ(tap("buttonSlect" + T), "");
        markPress();
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Cartoon"));
        EXPECT_TRUE(active("ChangeAnime" + T));
        EXPECT_EQ(shownOf("BlockSlect"), T);
        for (char x : {'A', 'B', 'C'}) {
            const float want = x == s.to ? 100.0f : 0.0f;
            EXPECT_EQ(target(("vol_Ombrivel_" + h(x) + "_RTPC").c_str()), want) << x;
            EXPECT_EQ(target(("vol_Ombrivel_Mini" + h(x) + "_RTPC").c_str()), want) << x;
        }
        EXPECT_THAT(tap("imageMiniature" + F + "Back"), HasSubstr("covered by imageBlockTouch"));

        runTo(0.9);
        EXPECT_EQ(shownOf("MiniatureUI"), F);
        runTo(1);
        EXPECT_EQ(shownOf("MiniatureUI"), T);
        // The mini layers cross-fade within the first second.
        EXPECT_EQ(current("vol_Ombrivel_MiniA_RTPC"), s.miniA);
        EXPECT_EQ(current("vol_Ombrivel_MiniB_RTPC"), s.miniB);
        EXPECT_EQ(current("vol_Ombrivel_MiniC_RTPC"), s.miniC);
        EXPECT_EQ(stored("House" + T + "Now"), 0);  // not yet chosen

        runTo(2);
        EXPECT_FALSE(active("ChangeAnime" + T));
        EXPECT_FALSE(active("imageBlockTouch"));
        for (char x : {'A', 'B', 'C'}) EXPECT_EQ(stored("House" + h(x) + "Now"), x == s.to ? 1 : 0) << x;
        EXPECT_EQ(shownOf("panelWalls"), T);
        EXPECT_EQ(shownOf("buttonMenu"), T);
        EXPECT_TRUE(active("buttonCItemIconUIPenWindow" + T));
        EXPECT_TRUE(active("MiniatureUI"));
        EXPECT_THAT(tap("buttonSlect" + T), HasSubstr("covered by BlockSlect" + T));
        // The back of the chosen sub-view leads into the chosen house.
        ASSERT_EQ(tap("imageMiniature" + T + "Back"), "");
        EXPECT_EQ(gm().wallNo, view3(s.to));
        EXPECT_EQ(shownOf("panelWalls"), T);
    }
}

// Leaving into a house that scene start did not choose starts its music instead of resuming it.
TEST_F(MiniatureView, LeavingIntoAHouseNotYetHeardInThisSceneStartsItsMusic) {
    play(inHouse('A', {{"FaceNeon", 1}}));
    toView3('A');
    enter('A');
    switchTo('B');
    std::size_t mark = cueMark();
    ASSERT_EQ(tap("imageMiniatureBBack"), "");
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Play_BGM_B", "Pause_MiniBGM"));
    // No move to B3: the bear waits for a real one.
    EXPECT_FALSE(active("imageBear"));
    EXPECT_EQ(gm().doesHaveBearOn, 0);

    enter('B');
    mark = cueMark();
    ASSERT_EQ(tap("imageMiniatureBBack"), "");
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Resume_BGM_B", "Pause_MiniBGM"));
}

// The tree planted in miniature A shows up with the tree event of the move to A3.
TEST_F(MiniatureView, LeavingIntoHouseARunsTheDueTreeEvent) {
    play(inHouse('B', {{"Tree", 1}, {"MiniatureTree", 1}}));
    toView3('B');
    enter('B');
    switchTo('A');
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("imageMiniatureABack"), "");
    markPress();
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_BGM_A", "Pause_MiniBGM", "Play_PictureOpen", "Play_Click"));
    EXPECT_EQ(stored("TreeFirst"), 1);
    EXPECT_TRUE(active("imageTreeAnime"));
    EXPECT_TRUE(active("imageBlockTouch"));
    EXPECT_EQ(gm().wallNo, G::WALL_A3);
    EXPECT_EQ(target("vol_Ombrivel_Pendulum_RTPC"), 0);
    runTo(3);
    EXPECT_TRUE(active("imageTree"));
    EXPECT_FALSE(active("imageBlockTouch"));
}

// --- the first entries into houses B and C ---

struct FirstEntry {
    char from, to;
    Store stored;
};
const std::vector<FirstEntry> kFirstEntries = {
    {'A', 'B', inHouse('A', {{"FirstInB", 0}})},
    {'B', 'C', inHouse('B', {{"FirstInC", 0}})},
};

TEST_F(MiniatureView, FirstEntryLeavesUnderABlackOutWithTheSlowGlide) {
    for (const FirstEntry& f : kFirstEntries) {
        const std::string T = h(f.to);
        const char* miniLayer = f.to == 'B' ? "vol_Ombrivel_MiniB_RTPC" : "vol_Ombrivel_MiniC_RTPC";
        SCOPED_TRACE(T);
        play(f.stored);
        toView3(f.from);
        enter(f.from);
        switchTo(f.to);
        ASSERT_EQ(current(miniLayer), 100);

        std::size_t mark = cueMark();
        ASSERT_EQ(tap("imageMiniature" + T + "Back"), "");
        markPress();
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
        EXPECT_TRUE(active("imageLongBlackOut"));
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_EQ(stored("FirstIn" + T), 1);
        EXPECT_EQ(target(miniLayer), 0);
        EXPECT_EQ(bgmSpeed(), 20);
        EXPECT_TRUE(active("MiniatureUI"));
        EXPECT_THAT(tap("imageMiniature" + T + "Back"), HasSubstr("covered by imageLongBlackOut"));

        runTo(2.9);
        EXPECT_TRUE(active("MiniatureUI"));
        mark = cueMark();
        runTo(3);
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_BGM_" + T, "Pause_MiniBGM"));
        EXPECT_NEAR(current(miniLayer), 40, 2.5);
        EXPECT_FALSE(active("MiniatureUI"));
        EXPECT_FALSE(active("imageHouseSelect"));
        EXPECT_EQ(shownOf("panelWalls"), T);
        EXPECT_EQ(gm().wallNo, view3(f.to));
        EXPECT_EQ(obj("panelWalls" + T).localPosition().x, -2000);

        runTo(5.9);
        EXPECT_EQ(bgmSpeed(), 20);
        runTo(6);
        EXPECT_EQ(current(miniLayer), 100);
        EXPECT_EQ(target(miniLayer), 100);
        EXPECT_EQ(bgmSpeed(), 100);
        EXPECT_FALSE(active("imageLongBlackOut"));

        // The second leave is no first entry.
        enter(f.to);
        mark = cueMark();
        ASSERT_EQ(tap("imageMiniature" + T + "Back"), "");
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Resume_BGM_" + T, "Pause_MiniBGM"));
        EXPECT_FALSE(active("MiniatureUI"));
        EXPECT_FALSE(active("imageLongBlackOut"));
    }
}

// A game closed right after a switch to B comes back in house B, and its next leave into B is still
// the first entry: its start cue comes although scene start played it already.
TEST_F(MiniatureView, RelaunchAfterSwitchRestoresTheChosenHouseAndKeepsTheFirstEntry) {
    play(inHouse('A', {{"FirstInB", 0}}));
    toView3('A');
    enter('A');
    switchTo('B');
    relaunch();
    EXPECT_EQ(gm().doesHaveHouseBNow, 1);
    EXPECT_EQ(gm().doesHaveHouseANow, 0);
    EXPECT_EQ(shownOf("panelWalls"), "B");
    EXPECT_EQ(shownOf("BlockSlect"), "B");
    EXPECT_THAT(cueNames(), ElementsAre("Play_BGM_B"));

    toView3('B');
    enter('B');
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("imageMiniatureBBack"), "");
    run(3);
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Play_BGM_B", "Pause_MiniBGM"));
    EXPECT_EQ(stored("FirstInB"), 1);
    EXPECT_EQ(gm().wallNo, G::WALL_B3);
}

}  // namespace
}  // namespace gametest
