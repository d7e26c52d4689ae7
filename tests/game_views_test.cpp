// Views and moves on the real scene: the strips and their views, every move handler reached through
// the arrows, doors and back buttons, the first-visit events, the close-up pattern, and the taps that
// other views and the touch blocker keep out.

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

// An empty store starts in house A, so the other houses need its flag switched off as well as
// their own switched on.
const Store kHouseB = {{"HouseANow", 0}, {"HouseBNow", 1}};
const Store kHouseC = {{"HouseANow", 0}, {"HouseCNow", 1}};

const std::vector<std::pair<char, Store>> kHouses = {{'A', {}}, {'B', kHouseB}, {'C', kHouseC}};

// Drives the real scene through taps and named moves. A tap returns an empty string when it lands
// and otherwise the reason it was refused, so the tests can tell a button that is off screen from
// one that is hidden or covered.
class Views : public GameScene {
protected:
    // The view object an object lies in, or empty.
    static std::string viewOf(const plat::Object& o) {
        // The walk starts at the object itself, so a view object counts as lying in its own view,
        // and the nearest ancestor with such a name wins.
        for (const plat::Object* p = &o; p; p = p->parent())
            if (p->name().starts_with("view")) return p->name();
        return {};
    }
};

// Views of a house lie 1000 units apart in its strip: with the strip placed for one view, exactly
// that view's objects are on screen.
TEST_F(Views, ViewsLieSideBySideInTheirStrip) {
    // The place in each list carries meaning: entry k leads to view k + 1 with the strip at x =
    // -1000 * k. PushButtonMoveA3 is entry 2, so it must put viewA3 on screen at -2000.
    const std::map<char, std::vector<std::string>> moves = {
        {'A', {"PushButtonMoveA1", "PushButtonMoveA2", "PushButtonMoveA3", "PushButtonMoveA4", "PushButtonMoveA5"}},
        {'B', {"PushButtonMoveB1", "PushButtonMoveB2", "PushButtonMoveB3", "PushButtonMoveB4"}},
        {'C', {"PushButtonMoveC1", "PushButtonMoveC2", "PushButtonMoveC3", "PushButtonMoveC4", "PushButtonMoveC5"}},
    };
    for (const auto& [house, stored] : kHouses) {
        play(stored);
        const std::string prefix = std::string("view") + house;
        for (std::size_t k = 0; k < moves.at(house).size(); ++k) {
            SCOPED_TRACE(moves.at(house)[k]);
            runOp(moves.at(house)[k]);
            EXPECT_EQ(obj(std::string("panelWalls") + house).localPosition(),
                      (plat::Vec3{-1000.0f * static_cast<float>(k), 0, 0}));
            const std::string current = prefix + std::to_string(k + 1);
            int objects = 0;
            for (const plat::Object* o : engine->scene()->drawOrder()) {
                const std::string v = viewOf(*o);
                if (!v.starts_with(prefix)) continue;
                EXPECT_EQ(engine->scene()->onScreen(*o), v == current) << o->name();
                objects += v == current;
            }
            // Without this the test would pass on a view that is empty or named differently,
            // because the loop would then never expect an object to be on screen.
            EXPECT_GT(objects, 2) << current;
        }
    }
}

// The table of moves, each reached through its control on the real scene.
struct Move {
    // Runs through the houses without a gap: A1 to A5 are 1 to 5, B1 to B4 are 6 to 9, and C1 to
    // C5 are 10 to 14. It is 0 before the first move.
    int wallNo;
    std::string strip;
    float x;
    int snow;  // -1: left as it was
    std::string cue;
    float pendulum;  // -1: left as it was
};
// B2 and B4 lie on either side of B3 and set the pendulum to 0, so leaving B3 by either arrow
// silences what it raised. In house C only C4 sets the snow to 1, while C2 leaves it as it was.
const std::map<std::string, Move> kMoves = {
    {"PushButtonMoveA1", {1, "panelWallsA", 0, -1, "Play_Click", -1}},
    {"PushButtonMoveA2", {2, "panelWallsA", -1000, -1, "Play_Click", -1}},
    {"PushButtonMoveA3", {3, "panelWallsA", -2000, -1, "Play_Click", -1}},
    {"PushButtonMoveA4", {4, "panelWallsA", -3000, -1, "Play_Click", -1}},
    {"PushButtonMoveA5", {5, "panelWallsA", -4000, -1, "Play_DoorOpen", -1}},
    {"PushButtonMoveB1", {6, "panelWallsB", 0, -1, "Play_Click", -1}},
    {"PushButtonMoveB2", {7, "panelWallsB", -1000, -1, "Play_Click", 0}},
    {"PushButtonMoveB3", {8, "panelWallsB", -2000, -1, "Play_Click", -1}},  // 100 once the wall is broken
    {"PushButtonMoveB4", {9, "panelWallsB", -3000, -1, "Play_Click", 0}},
    {"PushButtonMoveC1", {10, "panelWallsC", 0, 0, "Play_Click", -1}},
    {"PushButtonMoveC2", {11, "panelWallsC", -1000, -1, "Play_Click", -1}},
    {"PushButtonMoveC3", {12, "panelWallsC", -2000, 0, "Play_Click", -1}},
    {"PushButtonMoveC4", {13, "panelWallsC", -3000, 1, "Play_Click", -1}},
    {"PushButtonMoveC5", {14, "panelWallsC", -4000, 0, "Play_Click", -1}},
    {"PushButtonMoveC5First", {14, "panelWallsC", -4000, 0, "", -1}},
};

// Each house's walk: the control tapped (empty: the move runs by name) and the move it makes. Right
// leads to the next view, left to the one before, and the last and first views are joined.
struct Step {
    std::string control, move;
};
// The steps of a walk run in one game and build on each other: a control can be tapped only in the
// view that the step before it reached.
struct Walk {
    std::string what;
    Store stored;
    std::vector<Step> steps;
};
// House A stores LidFirst along with Lid, since otherwise the first arrival at A2 would put up the
// touch blocker and the next tap would be refused. Lid is needed for buttonToA5, which leads from
// A2 into the side room. In house C, PushButtonMoveC5First runs from C1 and ends in C5, which is
// why buttonBackC5 can follow it.
const std::vector<Walk> kWalks = {
    {"house A, the lid taken",
     {{"Lid", 1}, {"LidFirst", 1}},
     {{"buttonRightA1", "PushButtonMoveA2"},
      {"buttonRightA2", "PushButtonMoveA3"},
      {"buttonRightA3", "PushButtonMoveA4"},
      {"buttonRightA4", "PushButtonMoveA1"},
      {"buttonLeftA1", "PushButtonMoveA4"},
      {"buttonLeftA4", "PushButtonMoveA3"},
      {"buttonLeftA3", "PushButtonMoveA2"},
      {"buttonToA5", "PushButtonMoveA5"},
      {"buttonReturnA5", "PushButtonMoveA2"},
      {"buttonLeftA2", "PushButtonMoveA1"}}},
    {"house B",
     kHouseB,
     {{"buttonRightB1", "PushButtonMoveB2"},
      {"buttonRightB2", "PushButtonMoveB3"},
      {"buttonRightB3", "PushButtonMoveB4"},
      {"buttonRightB4", "PushButtonMoveB1"},
      {"buttonLeftB1", "PushButtonMoveB4"},
      {"buttonLeftB4", "PushButtonMoveB3"},
      {"buttonLeftB3", "PushButtonMoveB2"},
      {"buttonLeftB2", "PushButtonMoveB1"}}},
    {"house B, the wall broken",
     with(kHouseB, {{"BreakWall", 1}}),
     {{"buttonLeftB1", "PushButtonMoveB4"},
      {"buttonLeftB4", "PushButtonMoveB3"},
      {"buttonRightB3", "PushButtonMoveB4"}}},
    {"house C, the red bear door open",
     kHouseC,
     {{"buttonRightC1", "PushButtonMoveC2"},
      {"buttonRightC2", "PushButtonMoveC3"},
      {"buttonRightC3", "PushButtonMoveC4"},
      {"buttonRightC4", "PushButtonMoveC1"},
      {"buttonLeftC1", "PushButtonMoveC4"},
      {"buttonRedBearDoorOpen", "PushButtonMoveC5"},
      {"buttonBackC5", "PushButtonMoveC4"},
      {"buttonLeftC4", "PushButtonMoveC3"},
      {"buttonLeftC3", "PushButtonMoveC2"},
      {"buttonLeftC2", "PushButtonMoveC1"},
      {"", "PushButtonMoveC5First"},
      {"buttonBackC5", "PushButtonMoveC4"}}},
};

// Before each step the state is set to marks that no move writes, and a mark still in place
// afterwards proves that the move left that part alone. Without them, a move that wrote a value
// already present would go unnoticed.
TEST_F(Views, EveryMoveSetsItsViewSnowCuePendulumAndClosesTheItemWindows) {
    for (const Walk& walk : kWalks) {
        SCOPED_TRACE(walk.what);
        play(walk.stored);
        obj("buttonRedBearDoorOpen").setActive(true);  // as the opened door leaves it
        const bool wallBroken = walk.stored.count("BreakWall") != 0;
        for (const Step& step : walk.steps) {
            SCOPED_TRACE(step.move + " from " + (step.control.empty() ? "a continuation" : step.control));
            Move m = kMoves.at(step.move);
            if (step.move == "PushButtonMoveB3" && wallBroken) m.pendulum = 100;
            // Marks that show what a move leaves alone.
            gm().doesHaveC4Now = 7;
            // 55 is neither 0 nor 100, and the 7 above is neither 0 nor 1, which are the values
            // the moves set. After A1, whose row has -1 for both, 7 and 55 must still be there;
            // after C4 the snow must be 1 and the pendulum still 55.
            Access::setPendulumTarget(gm(), 55);
            // The step's own strip stays in place, since the control to be tapped has to be on
            // screen.
            for (const char* strip : {"panelWallsA", "panelWallsB", "panelWallsC"})
                if (m.strip != strip) obj(strip).setLocalPosition({123, 0, 0});
            obj("buttonCItemIconUIPaper1").setActive(true);
            const std::size_t mark = cueMark();

            if (step.control.empty()) {
                runOp(step.move);
            } else {
                // A refused tap ends the test, because the later steps of the walk would start
                // from the wrong view.
                ASSERT_EQ(tap(step.control), "");
            }

            EXPECT_EQ(gm().wallNo, m.wallNo);
            EXPECT_EQ(obj(m.strip).localPosition(), (plat::Vec3{m.x, 0, 0}));
            for (const char* strip : {"panelWallsA", "panelWallsB", "panelWallsC"})
                if (m.strip != strip) {
                    EXPECT_EQ(obj(strip).localPosition().x, 123) << strip;
                }
            EXPECT_EQ(gm().doesHaveC4Now, m.snow < 0 ? 7 : m.snow);
            EXPECT_EQ(Access::pendulumTarget(gm()), m.pendulum < 0 ? 55 : m.pendulum);
            EXPECT_EQ(cueNames(mark), m.cue.empty() ? std::vector<std::string>{} : std::vector<std::string>{m.cue});
            EXPECT_FALSE(active("buttonCItemIconUIPaper1"));
            EXPECT_TRUE(active(m.strip));
        }
    }
}

// A move never schedules anything unless a first-visit event runs, and never cancels.
TEST_F(Views, AMoveLeavesPendingContinuationsAlone) {
    seed({});
    startGame();
    run(1);
    // An equal count at the end rules out a move that schedules something as well as one that
    // cancels the music or the overlay. The empty store keeps the first-visit events out, as none
    // of their causes is stored.
    const std::size_t pending = engine->pendingContinuations();  // the music and the start overlay
    runOp("PushButtonMoveA2");
    runOp("PushButtonMoveA4");
    EXPECT_EQ(engine->pendingContinuations(), pending);
}

// The walls with a view are 1 to 14. This tries 0, which stands before the first move, 15, just
// past the end, and a negative number.
TEST_F(Views, AStripOutsideItsViewsChangesNothing) {
    play();
    obj("panelWallsA").setLocalPosition({-2000, 0, 0});
    for (int wall : {0, 15, -3}) {
        gm().wallNo = wall;
        Access::displayWall(gm());
        EXPECT_EQ(obj("panelWallsA").localPosition().x, -2000);
    }
}

// --- first visits ---

struct Visit {
    std::string what;
    char house;
    Store stored;
    std::vector<std::string> path;  // the last tap makes the visit
    std::string key;
    std::vector<std::string> shown;     // by the visit
    std::vector<std::string> cues;      // of the visiting tap
    bool blocks;                        // taps kept out for 3 s
    std::vector<std::string> shownAt3;  // by its continuation
    std::vector<std::string> hiddenAt3;
    // Holds what the scene-start restore brings back from the stored flags. The animation objects
    // of the lid stone and the tree are not among them: once played, they stay hidden.
    std::vector<std::string> restored;  // shown again by a later scene start
};
// A path ends with a move into the view, because the view a game starts in has not been entered by
// a move: the bear on B1 needs a step to B2 and back. The bear and the last-door eye have two rows
// each, as either of two views sets them off. Where an event has a cue of its own, it comes before
// the click of the move.
const std::vector<Visit> kVisits = {
    {"lid stone on A2",
     'A',
     {{"Lid", 1}},
     {"buttonRightA1"},
     "LidFirst",
     {"imageLidStoneAnime"},
     {"Play_PictureOpen", "Play_Click"},
     true,
     {},
     {"imageLidStoneAnime"},
     {}},
    {"tree on A3",
     'A',
     {{"MiniatureTree", 1}},
     {"buttonLeftA1", "buttonLeftA4"},
     "TreeFirst",
     {"imageTreeAnime"},
     {"Play_PictureOpen", "Play_Click"},
     true,
     {"imageTree"},
     {"imageTreeAnime"},
     {"imageTree"}},
    {"bear on B1",
     'B',
     with(kHouseB, {{"FaceNeon", 1}}),
     {"buttonRightB1", "buttonLeftB2"},
     "BearOn",
     {"imageBear"},
     {"Play_Click"},
     false,
     {},
     {},
     {"imageBear"}},
    {"bear on B3",
     'B',
     with(kHouseB, {{"FaceNeon", 1}}),
     {"buttonRightB1", "buttonRightB2"},
     "BearOn",
     {"imageBear"},
     {"Play_Click"},
     false,
     {},
     {},
     {"imageBear"}},
    {"ghost mother on B2",
     'B',
     with(kHouseB, {{"SetMotherDollNow", 1}}),
     {"buttonRightB1"},
     "MotherFirst",
     {"imageGhostMotherFirst", "imageGhostMother"},
     {"Play_Click"},
     false,
     {},
     {},
     {"imageGhostMother"}},
    {"last-door eye on C1",
     'C',
     with(kHouseC, {{"Lighter", 1}}),
     {"buttonRightC1", "buttonLeftC2"},
     "LastdoorOn",
     {"imageEyeLastDoor"},
     {"Play_Click"},
     false,
     {},
     {},
     {"imageEyeLastDoor"}},
    {"last-door eye on C3",
     'C',
     with(kHouseC, {{"Lighter", 1}}),
     {"buttonRightC1", "buttonRightC2"},
     "LastdoorOn",
     {"imageEyeLastDoor"},
     {"Play_Click"},
     false,
     {},
     {},
     {"imageEyeLastDoor"}},
};

TEST_F(Views, AFirstVisitRunsOncePerGameAndNeverAgainAfterARelaunch) {
    for (const Visit& v : kVisits) {
        SCOPED_TRACE(v.what);
        play(v.stored);
        std::vector<std::string> before(v.path.begin(), v.path.end() - 1);
        taps(before);
        EXPECT_EQ(stored(v.key), -1);
        // imageGhostMother is excepted because SetMotherDollNow already shows it at scene start,
        // before the visit.
        for (const auto& name : v.shown)
            if (name != "imageGhostMother") {
                EXPECT_FALSE(active(name)) << name;
            }

        const std::size_t mark = cueMark();
        ASSERT_EQ(tap(v.path.back()), "");
        EXPECT_EQ(cueNames(mark), v.cues);
        EXPECT_EQ(stored(v.key), 1);
        for (const auto& name : v.shown) EXPECT_TRUE(active(name)) << name;
        EXPECT_EQ(active("imageBlockTouch"), v.blocks);
        run(2.9);
        EXPECT_EQ(active("imageBlockTouch"), v.blocks);
        for (const auto& name : v.hiddenAt3) EXPECT_TRUE(active(name)) << name;
        run(0.1);  // 3 s after the visit
        EXPECT_FALSE(active("imageBlockTouch"));
        for (const auto& name : v.shownAt3) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : v.hiddenAt3) EXPECT_FALSE(active(name)) << name;

        // Back to the house's first view and along the same way again: nothing happens again.
        const std::size_t again = cueMark();
        // The return to the first view runs by name, since the arrow that leads there depends on
        // where the path ended.
        for (int round = 0; round < 2; ++round) {
            runOp(std::string("PushButtonMove") + v.house + "1");
            taps(v.path);
        }
        EXPECT_THAT(cueNames(again), ::testing::Each(std::string("Play_Click")));
        EXPECT_FALSE(active("imageBlockTouch"));
        for (const auto& name : v.hiddenAt3) EXPECT_FALSE(active(name)) << name;

        // A new run of the same save: the flag is stored, the event is over.
        relaunch();
        EXPECT_EQ(stored(v.key), 1);
        for (const auto& name : v.restored) EXPECT_TRUE(active(name)) << name;
        const std::size_t relaunched = cueMark();
        taps(v.path);
        EXPECT_THAT(cueNames(relaunched), ::testing::Each(std::string("Play_Click")));
        EXPECT_FALSE(active("imageBlockTouch"));
        for (const auto& name : v.hiddenAt3) EXPECT_FALSE(active(name)) << name;
    }
}

// Walks the same paths with the causes taken out of the store, so that the missing cause is the
// only difference. All five are erased from each copy, as erasing a key that is not there does
// nothing.
TEST_F(Views, AFirstVisitWaitsForItsCause) {
    for (const Visit& v : kVisits) {
        SCOPED_TRACE(v.what);
        Store stored = v.stored;
        for (const char* cause : {"Lid", "MiniatureTree", "FaceNeon", "SetMotherDollNow", "Lighter"})
            stored.erase(cause);
        play(stored);
        taps(v.path);
        // The local store hides the fixture's function of the same name, hence the explicit this.
        EXPECT_EQ(this->stored(v.key), -1);
        EXPECT_FALSE(active("imageBlockTouch"));
        for (const auto& name : v.shown) EXPECT_FALSE(active(name)) << name;
    }
}

// A move to B3 with the neon lit and the wall broken shows the bear and raises the pendulum.
TEST_F(Views, TheBearComesBeforeThePendulumOnB3) {
    play(with(kHouseB, {{"FaceNeon", 1}, {"BreakWall", 1}}));
    // Goes by way of B4, whose move sets the pendulum to 0, so the 100 must come from the move to
    // B3.
    taps({"buttonLeftB1", "buttonLeftB4"});
    EXPECT_TRUE(active("imageBear"));
    EXPECT_EQ(stored("BearOn"), 1);
    EXPECT_EQ(Access::pendulumTarget(gm()), 100);
    run(1);
    EXPECT_EQ(engine->recordedAudio().parameter("vol_Ombrivel_Pendulum_RTPC"), 100.0f);
}

// --- taps kept out ---

TEST_F(Views, OnlyTheCurrentViewsButtonsCanBeTapped) {
    play({{"Lid", 1}, {"LidFirst", 1}});
    EXPECT_THAT(tap("buttonRightA2"), HasSubstr("off screen"));
    EXPECT_THAT(tap("buttonZoomPresent"), HasSubstr("off screen"));
    EXPECT_THAT(tap("buttonReturnA5"), HasSubstr("off screen"));
    EXPECT_THAT(tap("buttonLeftB1"), HasSubstr("hidden"));  // house B's strip is away
    EXPECT_EQ(gm().wallNo, 0);
    ASSERT_EQ(tap("buttonRightA1"), "");
    EXPECT_THAT(tap("buttonRightA1"), HasSubstr("off screen"));
    EXPECT_THAT(tap("buttonZoomShelf"), HasSubstr("off screen"));
    // A close-up covers its view, not the inventory bar.
    ASSERT_EQ(tap("buttonZoomPresent"), "");
    EXPECT_THAT(tap("buttonToA5"), HasSubstr("covered by imageZoomPresent"));
    EXPECT_EQ(tap("buttonItemIconUILid"), "");
    EXPECT_EQ(tap("imageZoomPresentBack"), "");
    EXPECT_EQ(tap("buttonToA5"), "");
    EXPECT_EQ(gm().wallNo, G::WALL_A5);
}

TEST_F(Views, TheLidStonesBlockerKeepsEveryTapOutForThreeSeconds) {
    play({{"Lid", 1}});
    ASSERT_EQ(tap("buttonRightA1"), "");
    // The inventory icon is in the list because a close-up leaves it free to tap, while this
    // blocker must cover it too.
    for (const char* name : {"buttonRightA2", "buttonToA5", "buttonZoomPresent", "buttonItemIconUILid"})
        EXPECT_THAT(tap(name), HasSubstr("covered by imageBlockTouch")) << name;
    EXPECT_EQ(gm().wallNo, G::WALL_A2);
    // The 2.9 s are made up of these 2.5 s and 0.1 s for each of the four refused taps above.
    run(2.5);  // 2.9 s: still kept out
    EXPECT_THAT(tap("buttonRightA2"), HasSubstr("covered by imageBlockTouch"));
    // The refused tap just before used up the last 0.1 s, so the blocker is gone and the same
    // button works.
    EXPECT_EQ(tap("buttonRightA2"), "");
    EXPECT_EQ(gm().wallNo, G::WALL_A3);
}

// --- the close-up pattern ---

TEST_F(Views, ACloseUpOfASideRoomHidesItsBackButtonInsteadOfArrows) {
    play({{"Lid", 1}, {"LidFirst", 1}});
    taps({"buttonRightA1", "buttonToA5"});
    const std::size_t mark = cueMark();
    // Calls the close-up functions directly with the object and the wall, so the test needs no
    // button that opens it. The way out of A5 is buttonReturnA5, which has to be away while the
    // close-up is open and back once it closes.
    Access::openZoom(gm(), &obj("imageZoomFamilyPicture"), G::WALL_A5);
    EXPECT_TRUE(active("imageZoomFamilyPicture"));
    EXPECT_FALSE(active("buttonReturnA5"));
    EXPECT_THAT(tap("buttonReturnA5"), HasSubstr("hidden"));
    Access::closeZoom(gm(), &obj("imageZoomFamilyPicture"), G::WALL_A5);
    EXPECT_FALSE(active("imageZoomFamilyPicture"));
    EXPECT_TRUE(active("buttonReturnA5"));
    // One click belongs to opening and one to closing; the refused tap in between adds none.
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click", "Play_Click"));
    EXPECT_EQ(gm().wallNo, G::WALL_A5);
}

}  // namespace
}  // namespace gametest
