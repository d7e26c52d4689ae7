// House B and the ghost chase on the real scene, through taps: the painting's and the graffiti's
// close-ups, the three pick-ups, and the item steps and taps, each with its guard, its chain at its
// times, its save and what a relaunch restores.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Access = OmbrivelGameManagerTestAccess;

// A save from a longer game that plays in house B. The tree, owned and never planted, keeps an icon
// in the bar whose refusal tells whether touch is blocked, and is the item selected instead.
const Store kHouseB = {{"HouseBNow", 1}, {"SetMiniatureB", 1}, {"FirstInB", 1}, {"Tree", 1}};
// House A with the door to its side room open: ghost 3 hides there.
const Store kHouseA = {{"Lid", 1}, {"LidFirst", 1}, {"SetMiniatureB", 1}, {"Tree", 1}};

class HouseB : public GameScene {
protected:
    using G = OmbrivelGameManager;

    // B1..B4 along the right arrows; A5 through house A's door; "mini" is miniature B's room.
    void goTo(const std::string& view) {
        if (view == "A5") {
            taps({"buttonRightA1", "buttonToA5"});
            ASSERT_EQ(gm().wallNo, G::WALL_A5);
            return;
        }
        if (view == "mini") {
            // The miniature view is not reachable by taps yet: shown as its own step would show it.
            obj("MiniatureUI").setActive(true);
            obj("MiniatureUIB").setActive(true);
            return;
        }
        const int target = G::WALL_B1 + (view[1] - '1');
        for (int guard = 0; guard < 4 && current() != target; ++guard)
            ASSERT_EQ(tap("buttonRightB" + std::to_string(current() - G::WALL_B1 + 1)), "");
        ASSERT_EQ(current(), target);
    }
    // The scene opens house B on view B1.
    int current() const { return gm().wallNo == 0 ? G::WALL_B1 : gm().wallNo; }
};

// --- close-ups ---

struct CloseUp {
    std::string what;
    Store stored;
    std::string view, open, closeUp;
    std::vector<std::string> arrows;
    std::string back;
    std::vector<std::string> shownAfter, hiddenAfter;  // once closed
};
const std::vector<CloseUp> kCloseUps = {
    {"painting", kHouseB, "B1", "buttonZoomPaint", "imageZoomPaintPicture", {"buttonLeftB1", "buttonRightB1"},
     "imageZoomPaintPictureBack", {}, {}},
    {"graffiti before gear 2", with(kHouseB, {{"Frog", 1}}), "B4", "buttonZoomGraffiti", "imageZoomGraffiti",
     {"buttonLeftB4", "buttonRightB4"}, "imageZoomGraffitiBack", {}, {"imageZoomGraffitiBoy", "imageZoomGraffitiBoyOn"}},
    {"graffiti with gear 2 owned", with(kHouseB, {{"Frog", 1}, {"Gear2", 1}}), "B4", "buttonZoomGraffiti",
     "imageZoomGraffiti", {"buttonLeftB4", "buttonRightB4"}, "imageZoomGraffitiBack", {"imageZoomGraffitiBoyOn"},
     {"imageZoomGraffitiBoy"}},
};

TEST_F(HouseB, EachCloseUpOpensAndClosesThroughItsControlsAndStoresNothing) {
    for (const CloseUp& c : kCloseUps) {
        SCOPED_TRACE(c.what);
        play(c.stored);
        goTo(c.view);
        const auto storedBefore = engine->sqliteStore().values();

        std::size_t mark = cueMark();
        ASSERT_EQ(tap(c.open), "");
        EXPECT_TRUE(active(c.closeUp));
        for (const auto& name : c.arrows) EXPECT_FALSE(active(name)) << name;
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
        EXPECT_THAT(tap(c.open), HasSubstr("covered by " + c.closeUp));

        mark = cueMark();
        ASSERT_EQ(tap(c.back), "");
        EXPECT_FALSE(active(c.closeUp));
        for (const auto& name : c.arrows) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : c.shownAfter) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : c.hiddenAfter) EXPECT_FALSE(active(name)) << name;
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_EQ(engine->pendingContinuations(), 0u);
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    }
}

// --- pick-ups ---

struct PickUp {
    std::string item;
    Store stored;
    std::string view, control;
};
const std::vector<PickUp> kPickUps = {
    {"Hammer", with(kHouseB, {{"Gear1", 1}, {"Gear2", 1}, {"SetGear1", 1}, {"SetGear2", 1}, {"OpenShutter", 1}}), "B1",
     "imageHammer"},
    // The cherry is in the vase that comes with the mother doll in the bed.
    {"Cherry", with(kHouseB, {{"SetMotherDollNow", 1}}), "B2", "imageCherry"},
    // The frog sits by the lit neon.
    {"Frog", with(kHouseB, {{"FaceNeon", 1}}), "B4", "imageFrog"},
};

TEST_F(HouseB, APickUpOwnsSavesAndShowsItsItemAndItsControlGoesWithWhatItHides) {
    for (const PickUp& p : kPickUps) {
        SCOPED_TRACE(p.item);
        play(p.stored);
        goTo(p.view);
        const std::string icon = "buttonItemIconUI" + p.item, window = "buttonCItemIconUI" + p.item;
        ASSERT_TRUE(active(p.control));
        ASSERT_FALSE(active(icon));

        const std::size_t mark = cueMark();
        ASSERT_EQ(tap(p.control), "");
        markPress();
        EXPECT_EQ(stored(p.item), 1);
        EXPECT_EQ(stored("HouseBNow"), 1);  // the whole save
        EXPECT_TRUE(active(icon));
        EXPECT_TRUE(active(window));
        EXPECT_FALSE(active(p.control));
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
        EXPECT_TRUE(blocked());
        runTo(1.4);
        EXPECT_TRUE(blocked());
        runTo(1.5);
        EXPECT_FALSE(blocked());
        EXPECT_THAT(tap(p.control), HasSubstr("hidden"));

        relaunch();
        goTo(p.view);
        EXPECT_TRUE(active(icon));
        EXPECT_THAT(tap(p.control), HasSubstr("hidden"));
    }
}

// Until the mother doll lies in the bed and the neon is lit, the cherry and the frog cannot be taken.
TEST_F(HouseB, TheCherryAndTheFrogAreOutOfReachUntilTheirPlacesShowThem) {
    play(kHouseB);
    goTo("B2");
    EXPECT_THAT(tap("imageCherry"), HasSubstr("hidden"));
    goTo("B4");
    EXPECT_THAT(tap("imageFrog"), HasSubstr("hidden"));
    EXPECT_EQ(stored("Cherry"), -1);
    EXPECT_EQ(stored("Frog"), -1);
}

// --- the item steps: their guards ---

enum class Refusal { None, NothingSelected, OtherSelected, NotOwned, UsedUp, NoScissors };

struct Use {
    std::string what, item, owned, done;  // done empty: a use without a done flag
    Store ready;                          // owned, not used up, in reach
    std::string view;
    std::vector<std::string> reach;
    std::string target, cue;
    std::vector<Refusal> refusals;  // the tests this use makes
};
const std::vector<Refusal> kFullGuard = {Refusal::NothingSelected, Refusal::OtherSelected, Refusal::NotOwned,
                                         Refusal::UsedUp};
const std::vector<Use> kUses = {
    {"gear 1", "Gear1", "Gear1", "SetGear1", with(kHouseB, {{"Gear1", 1}}), "B1", {}, "buttonSetGear1", "Play_Kati",
     kFullGuard},
    {"gear 2", "Gear2", "Gear2", "SetGear2", with(kHouseB, {{"Gear2", 1}}), "B1", {}, "buttonSetGear2", "Play_Kati",
     kFullGuard},
    // The pen's use asks no ownership, only its stage 1 not yet painted.
    {"pen", "Pen", "Pen", "PaintPicture1", with(kHouseB, {{"Pen", 1}}), "B1", {}, "buttonPenguinPen", "Play_Good",
     {Refusal::NothingSelected, Refusal::OtherSelected, Refusal::UsedUp}},
    // The paints ask no done flag: their use ends their selection instead.
    {"paint 1", "Paints1", "Paint1", "", with(kHouseB, {{"Paint1", 1}}), "B1", {}, "buttonPenguinPaints1", "Play_Good",
     {Refusal::NothingSelected, Refusal::OtherSelected, Refusal::NotOwned}},
    {"paint 2", "Paints2", "Paint2", "", with(kHouseB, {{"Paint2", 1}}), "B1", {}, "buttonPenguinPaints2", "Play_Good",
     {Refusal::NothingSelected, Refusal::OtherSelected, Refusal::NotOwned}},
    {"frog", "Frog", "Frog", "Gear2", with(kHouseB, {{"Frog", 1}, {"Hasami", 1}}), "B4", {"buttonZoomGraffiti"},
     "buttonGraffitiFrogAttack", "Play_Kati",
     {Refusal::NothingSelected, Refusal::OtherSelected, Refusal::NotOwned, Refusal::UsedUp, Refusal::NoScissors}},
    {"cherry", "Cherry", "Cherry", "Bandaid", with(kHouseB, {{"Cherry", 1}, {"FaceNeon", 1}, {"BearOn", 1}}), "B4", {},
     "imageBear", "Play_Good", kFullGuard},
};

TEST_F(HouseB, AUseRefusedByItsGuardChangesNothingAndPostsNothing) {
    for (const Use& u : kUses) {
        std::vector<Refusal> cases = u.refusals;
        cases.insert(cases.begin(), Refusal::None);
        for (Refusal refusal : cases) {
            SCOPED_TRACE(u.what + ", case " + std::to_string(static_cast<int>(refusal)));
            Store s = u.ready;
            if (refusal == Refusal::NotOwned) s.erase(u.owned);
            if (refusal == Refusal::UsedUp) s[u.done] = 1;
            if (refusal == Refusal::NoScissors) s.erase("Hasami");
            play(s);
            goTo(u.view);
            taps(u.reach);
            // A selection the bar offers no icon for (not owned, used up) is made through its icon
            // shown for the moment.
            const std::string icon = "buttonItemIconUI" + u.item;
            const bool iconShown = active(icon);
            if (refusal == Refusal::OtherSelected) select("Tree");
            if (refusal != Refusal::NothingSelected && refusal != Refusal::OtherSelected) {
                obj(icon).setActive(true);
                select(u.item);
                obj(icon).setActive(iconShown);
            }
            const StepSnapshot before = stepSnapshot();
            ASSERT_EQ(tap(u.target), "");
            if (refusal == Refusal::None) {
                EXPECT_FALSE(active(icon));
                EXPECT_EQ(cueNames(std::get<4>(before)), std::vector<std::string>{u.cue});
                EXPECT_TRUE(active("imageBlockTouch"));
                continue;
            }
            EXPECT_EQ(stepSnapshot(), before);
            run(10);
            EXPECT_THAT(cueNames(std::get<4>(before)), IsEmpty());
            EXPECT_EQ(engine->sqliteStore().values(), std::get<1>(before));
        }
    }
}

// --- the chains ---

const int kNever = -1;  // a key no save has written yet

struct Moment {
    double at;
    std::vector<std::string> shown, hidden;
    std::vector<std::string> cues;  // posted since the moment before
    bool blocked;
    Store stored = {};
};
struct Chain {
    std::string what;
    Store stored;
    std::string view;
    std::vector<std::string> reach;
    std::string item;  // selected before the tap; empty for a tap without an item
    std::string target;
    std::vector<Moment> moments;
    std::vector<std::string> restoredShown, restoredHidden;
};

const Store kPenGiven = with(kHouseB, {{"Pen", 1}, {"PaintPicture1", 1}, {"SetPen", 1}});
const std::vector<std::string> kB1Arrows = {"buttonLeftB1", "buttonRightB1"};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The shutter opening after the second gear, whichever it is: T is 1.5 s after the press.
std::vector<Moment> secondGear(const std::string& picture, const std::string& icon) {
    return {
        {0, {picture, "AllShutter", "BLShutter"}, {icon, "imageShutterOpen"}, {"Play_Kati"}, true,
         {{"OpenShutter", 0}}},
        {1.4, {"AllShutter", "buttonLeftB1"}, {}, {}, true, {{"OpenShutter", 0}}},
        {1.5, {}, plus(kB1Arrows, {"AllShutter", "BLShutter", "imageLongBlackOut"}), {"Play_Good"}, true,
         {{"OpenShutter", 1}}},
        {3.4, {}, {"imageLongBlackOut"}, {}, true},
        {3.5, {"imageLongBlackOut"}, {"imageHammer"}, {"Play_Shutter"}, true},
        {6.4, {}, {"imageHammer", "imageShutterOpen"}, {}, true},
        {6.5, {"imageHammer", "imageShutterOpen", "imageLongBlackOut"}, kB1Arrows, {}, true},
        {9.4, {"imageLongBlackOut"}, kB1Arrows, {}, true},
        {9.5, kB1Arrows, {"imageLongBlackOut", "imageBlockTouch"}, {}, false},
    };
}

// A paint given at stage `from`, bringing stage `from` + 1 at 5 s.
std::vector<Moment> paint(const std::string& penguin, const std::string& icon, const std::string& use, int from) {
    const std::string before = "imagePaintPicture" + std::to_string(from),
                      zoomBefore = "imageZoomPaintPicture" + std::to_string(from),
                      after = "imagePaintPicture" + std::to_string(from + 1),
                      zoomAfter = "imageZoomPaintPicture" + std::to_string(from + 1),
                      stage = "PaintPicture" + std::to_string(from + 1);
    return {
        {0, {penguin, before, zoomBefore}, plus(kB1Arrows, {icon, after, "imageLongBlackOut"}), {"Play_Good"}, true,
         {{use, 1}, {stage, 0}}},
        {1.9, {}, {"imageLongBlackOut"}, {}, true},
        {2, {"imageLongBlackOut", penguin}, {}, {"Play_Paint"}, true},
        {4.9, {penguin, before}, {after}, {}, true, {{stage, 0}}},
        {5, {after, zoomAfter}, {before, zoomBefore, penguin}, {}, true, {{stage, 1}}},
        {7.9, {}, kB1Arrows, {}, true},
        {8, kB1Arrows, {"imageLongBlackOut"}, {}, false},
    };
}

// A masked ghost's gift: the item comes at 2.5 s, the cut-in stays after touch comes back.
std::vector<Moment> gift(const std::string& before, const std::string& after, const std::string& cutIn,
                         const std::string& item, const std::string& key) {
    const std::vector<std::string> shownItem = {"buttonItemIconUI" + item, "buttonCItemIconUI" + item};
    return {
        {0, {after, cutIn}, plus(shownItem, {before}), {"Play_Good"}, true, {{key, 1}}},
        {2.4, {cutIn}, shownItem, {}, true},
        {2.5, plus(shownItem, {cutIn}), {}, {"Play_Good"}, true},
        {3.4, {cutIn}, {}, {}, true},
        {3.5, plus(shownItem, {cutIn, after}), {before}, {}, false},
    };
}

// Ghosts 1 to 3: the next shows at once, touch returns at 1.5 s, the tapped one goes at 2 s.
std::vector<Moment> ghost(const std::string& tapped, const std::string& next, const std::string& key) {
    return {
        {0, {tapped, next}, {}, {"Play_GhostClose"}, true, {{key, 1}}},
        {1.4, {tapped, next}, {}, {}, true},
        {1.5, {tapped, next}, {}, {}, false},
        {1.9, {tapped}, {}, {}, false},
        {2, {next}, {tapped}, {}, false},
    };
}

const std::vector<Chain> kChains = {
    {"gear 2 after gear 1",
     with(kHouseB, {{"Gear1", 1}, {"Gear2", 1}, {"SetGear1", 1}}),
     "B1",
     {},
     "Gear2",
     "buttonSetGear2",
     secondGear("imageSetGear2", "buttonItemIconUIGear2"),
     {"imageSetGear1", "imageSetGear2", "imageShutterOpen", "imageHammer"},
     {"AllShutter", "BLShutter", "buttonItemIconUIGear1", "buttonItemIconUIGear2"}},
    {"gear 1 after gear 2",
     with(kHouseB, {{"Gear1", 1}, {"Gear2", 1}, {"SetGear2", 1}}),
     "B1",
     {},
     "Gear1",
     "buttonSetGear1",
     secondGear("imageSetGear1", "buttonItemIconUIGear1"),
     {"imageSetGear1", "imageSetGear2", "imageShutterOpen", "imageHammer"},
     {"AllShutter", "BLShutter"}},
    {"the first gear, which opens nothing",
     with(kHouseB, {{"Gear1", 1}, {"Gear2", 1}}),
     "B1",
     {},
     "Gear1",
     "buttonSetGear1",
     {{0, {"imageSetGear1", "AllShutter"}, {"buttonItemIconUIGear1"}, {"Play_Kati"}, true, {{"SetGear1", 1}}},
      {1.4, {}, {}, {}, true},
      {1.5, plus(kB1Arrows, {"AllShutter", "BLShutter"}), {"imageShutterOpen"}, {}, false,
       {{"OpenShutter", 0}}},
      {10, plus(kB1Arrows, {"AllShutter"}), {"imageShutterOpen", "imageHammer", "imageLongBlackOut"}, {}, false,
       {{"OpenShutter", 0}}}},
     {"imageSetGear1", "AllShutter", "buttonItemIconUIGear2"},
     {"imageSetGear2", "imageShutterOpen", "buttonItemIconUIGear1"}},
    {"ghost 1, at the tube",
     with(kHouseB, {{"CompleteTube", 1}}),
     "B1",
     {},
     "",
     "imageGhost1",
     ghost("imageGhost1", "imageGhost2", "Ghost1"),
     {"imageGhost2"},
     {"imageGhost1"}},
    {"ghost 2, in the clock room",
     with(kHouseB, {{"CompleteTube", 1}, {"Ghost1", 1}}),
     "B3",
     {},
     "",
     "imageGhost2",
     ghost("imageGhost2", "imageGhost3", "Ghost2"),
     {"imageGhost3"},
     {"imageGhost1", "imageGhost2"}},
    {"ghost 3, in house A's basement",
     with(kHouseA, {{"CompleteTube", 1}, {"Ghost1", 1}, {"Ghost2", 1}}),
     "A5",
     {},
     "",
     "imageGhost3",
     ghost("imageGhost3", "imageGhost4", "Ghost3"),
     {"imageGhost4"},
     {"imageGhost3"}},
    {"ghost 4, in miniature B's room, with paint 2",
     with(kHouseB, {{"CompleteTube", 1}, {"Ghost1", 1}, {"Ghost2", 1}, {"Ghost3", 1}}),
     "mini",
     {},
     "",
     "imageGhost4",
     {{0, {"imageGhostPaint"}, {"imageGhost4", "buttonItemIconUIPaints2"}, {"Play_GhostClose"}, true,
       {{"Paint2", kNever}}},
      {2.4, {"imageGhostPaint"}, {"buttonItemIconUIPaints2", "buttonCItemIconUIPaints2"}, {}, true,
       {{"Paint2", kNever}}},
      {2.5, {"buttonItemIconUIPaints2", "buttonCItemIconUIPaints2"}, {"imageGhostPaint"}, {"Play_Good"}, true,
       {{"Paint2", 1}}},
      {4.9, {}, {}, {}, true},
      {5, {"buttonItemIconUIPaints2"}, {"imageGhost4"}, {}, false}},
     {"buttonItemIconUIPaints2"},
     {"imageGhost4", "imageGhostPaint"}},
    {"the pen to the penguin",
     with(kHouseB, {{"Pen", 1}}),
     "B1",
     {},
     "Pen",
     "buttonPenguinPen",
     {{0, {"imagePenguinPenZoom"}, plus(kB1Arrows, {"buttonItemIconUIPen", "imagePenguinPen", "imagePaintPicture1"}),
       {"Play_Good"}, true, {{"PaintPicture1", 1}, {"SetPen", 1}}},
      {1.9, {"imagePenguinPenZoom"}, {"imageLongBlackOut"}, {}, true},
      {2, {"imageLongBlackOut"}, {}, {"Play_Paint"}, true},
      {4.9, {"imagePenguinPenZoom"}, {"imagePenguinPen", "imagePaintPicture1", "imageZoomPaintPicture1"}, {}, true},
      {5, {"imagePenguinPen", "imagePaintPicture1", "imageZoomPaintPicture1"}, {"imagePenguinPenZoom"}, {}, true},
      {7.9, {}, kB1Arrows, {}, true},
      {8, kB1Arrows, {"imageLongBlackOut"}, {}, false}},
     {"imagePenguinPen", "imagePaintPicture1", "imageZoomPaintPicture1"},
     {"buttonItemIconUIPen", "imagePenguinPenZoom"}},
    {"paint 1 first",
     with(kPenGiven, {{"Paint1", 1}, {"Paint2", 1}}),
     "B1",
     {},
     "Paints1",
     "buttonPenguinPaints1",
     paint("imagePenguinPaints1", "buttonItemIconUIPaints1", "Paint1Use", 1),
     {"imagePaintPicture2", "imageZoomPaintPicture2", "buttonItemIconUIPaints2"},
     {"imagePaintPicture1", "imageZoomPaintPicture1", "buttonItemIconUIPaints1", "imagePenguinPaints1"}},
    {"paint 2 first",
     with(kPenGiven, {{"Paint1", 1}, {"Paint2", 1}}),
     "B1",
     {},
     "Paints2",
     "buttonPenguinPaints2",
     paint("imagePenguinPaints2", "buttonItemIconUIPaints2", "Paint2Use", 1),
     {"imagePaintPicture2", "buttonItemIconUIPaints1"},
     {"imagePaintPicture1", "buttonItemIconUIPaints2", "imagePenguinPaints2"}},
    {"paint 1 second",
     with(kPenGiven, {{"Paint1", 1}, {"Paint2", 1}, {"Paint2Use", 1}, {"PaintPicture2", 1}}),
     "B1",
     {},
     "Paints1",
     "buttonPenguinPaints1",
     paint("imagePenguinPaints1", "buttonItemIconUIPaints1", "Paint1Use", 2),
     {"imagePaintPicture3", "imageZoomPaintPicture3"},
     {"imagePaintPicture1", "imagePaintPicture2", "imageZoomPaintPicture2", "buttonItemIconUIPaints1"}},
    {"the bed curtain",
     with(kHouseB, {{"BedChainOpen", 1}}),
     "B2",
     {},
     "",
     "buttonBedOpen",
     {{0,
       {"imageBedOpen", "imageMiniBedOpen", "imageSleepBrother", "imageGhostBrother", "imageGhostBrotherFirst",
        "AllCurtainOpen"},
       {"imageBedClose", "imageMiniBedClose", "AllCurtainClose"},
       {"Play_Curtain"},
       false,
       {{"BrotherFirst", 1}, {"SetBrotherDollNow", 1}}}},
     {"imageBedOpen", "imageMiniBedOpen", "imageSleepBrother", "imageGhostBrother", "AllCurtainOpen"},
     {"imageBedClose", "imageMiniBedClose", "AllCurtainClose"}},
    {"the brother's gift, the zip",
     with(kHouseB, {{"BrotherFirst", 1}, {"SetBrotherDollNow", 1}}),
     "B2",
     {},
     "",
     "imageGhostBrother",
     gift("imageGhostBrother", "imageGhostBrotherOn", "imageZoomGhostBrother", "Zip", "Zip"),
     {"imageGhostBrotherOn", "buttonItemIconUIZip"},
     {"imageGhostBrother", "imageZoomGhostBrother"}},
    {"the mother's gift, paint 1",
     with(kHouseB, {{"SetMotherDollNow", 1}, {"MotherFirst", 1}}),
     "B2",
     {},
     "",
     "imageGhostMother",
     gift("imageGhostMother", "imageGhostMotherOn", "imageZoomGhostMother", "Paints1", "Paint1"),
     {"imageGhostMotherOn", "buttonItemIconUIPaints1"},
     {"imageGhostMother", "imageZoomGhostMother"}},
    // The bear already out, so that no first visit on the way saves before the tap.
    {"the frog on the graffiti",
     with(kHouseB, {{"FaceNeon", 1}, {"BearOn", 1}, {"Frog", 1}, {"Hasami", 1}}),
     "B4",
     {"buttonZoomGraffiti"},
     "Frog",
     "buttonGraffitiFrogAttack",
     {{0, {"imageZoomGraffitiFrog", "imageGraffiti"},
       {"imageZoomGraffitiBack", "buttonItemIconUIFrog", "imageZoomGraffitiBoy", "buttonItemIconUIGear2"},
       {"Play_Kati"}, true, {{"Gear2", kNever}}},
      {2.4, {"imageZoomGraffitiFrog", "imageGraffiti"}, {"imageZoomGraffitiBoy", "imageGraffitiOn"}, {}, true},
      {2.5, {"imageZoomGraffitiBoy", "imageGraffitiOn"}, {"imageZoomGraffitiFrog", "imageGraffiti"}, {"Play_Good"},
       true},
      {3.9, {}, {"buttonItemIconUIGear2", "buttonCItemIconUIGear2"}, {}, true, {{"Gear2", kNever}}},
      {4, {"buttonItemIconUIGear2", "buttonCItemIconUIGear2"}, {"imageZoomGraffitiBack"}, {"Play_Good"}, true,
       {{"Gear2", 1}}},
      {4.4, {}, {"imageZoomGraffitiBack"}, {}, true},
      {4.5, {}, {"imageZoomGraffitiBack"}, {}, false},
      {5.4, {}, {"imageZoomGraffitiBack"}, {}, false},
      {5.5, {"imageZoomGraffitiBack", "imageZoomGraffiti"}, {}, {}, false}},
     {"imageZoomGraffitiBoy", "imageGraffitiOn", "buttonItemIconUIGear2"},
     {"imageGraffiti", "buttonItemIconUIFrog", "imageZoomGraffitiFrog"}},
    {"the cherry to the bear",
     with(kHouseB, {{"FaceNeon", 1}, {"BearOn", 1}, {"Cherry", 1}}),
     "B4",
     {},
     "Cherry",
     "imageBear",
     {{0, {"imageZoomBearCherry"},
       {"buttonLeftB4", "buttonRightB4", "buttonItemIconUICherry", "buttonItemIconUIBandaid", "imageBearRed"},
       {"Play_Good"}, true, {{"Bandaid", 1}}},
      {1.9, {}, {}, {}, true},
      {2, {"imageZoomBearCherry"}, {"imageLongBlackOut"}, {"Play_PictureOpen"}, true},
      {6.9, {"imageZoomBearCherry"}, {"buttonItemIconUIBandaid", "buttonCItemIconUIBandaid", "imageBearRed"}, {}, true},
      {7, {"buttonItemIconUIBandaid", "buttonCItemIconUIBandaid", "imageBearRed"},
       {"imageZoomBearCherry", "buttonLeftB4", "imageLongBlackOut"}, {"Play_Good"}, true},
      {8.4, {}, {"buttonLeftB4", "buttonRightB4"}, {}, true},
      {8.5, {"buttonLeftB4", "buttonRightB4"}, {}, {}, false}},
     {"buttonItemIconUIBandaid", "imageBearRed"},
     {"buttonItemIconUICherry", "imageZoomBearCherry"}},
};

TEST_F(HouseB, EachStepPlaysItsChainAtItsTimesSavesAndComesBackAfterARelaunch) {
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.what);
        play(c.stored);
        goTo(c.view);
        taps(c.reach);
        if (!c.item.empty()) select(c.item);
        std::size_t mark = cueMark();
        ASSERT_EQ(tap(c.target), "");
        markPress();
        for (const Moment& m : c.moments) {
            SCOPED_TRACE("at " + std::to_string(m.at) + " s");
            runTo(m.at);
            for (const auto& name : m.shown) EXPECT_TRUE(active(name)) << name;
            for (const auto& name : m.hidden) EXPECT_FALSE(active(name)) << name;
            EXPECT_EQ(cueNames(mark), m.cues);
            mark = cueMark();
            EXPECT_EQ(blocked(), m.blocked);
            for (const auto& [key, value] : m.stored) EXPECT_EQ(stored(key), value) << key;
        }
        run(7);  // past the end of every black-out
        EXPECT_EQ(engine->pendingContinuations(), 0u);
        EXPECT_THAT(cueNames(mark), IsEmpty());

        // Once done, the same tap cannot run again: its control is gone or its guard refuses it.
        const StepSnapshot before = stepSnapshot();
        const std::string again = tap(c.target);
        if (again.empty()) {
            EXPECT_EQ(stepSnapshot(), before);
        } else {
            EXPECT_THAT(again, HasSubstr("hidden"));
        }

        relaunch();
        for (const auto& name : c.restoredShown) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : c.restoredHidden) EXPECT_FALSE(active(name)) << name;
    }
}

// --- selection after the uses ---

TEST_F(HouseB, OnlyThePaintsEndTheirSelection) {
    const std::tuple<const char*, Store, const char*, const char*, bool> cases[] = {
        {"pen", with(kHouseB, {{"Pen", 1}}), "Pen", "buttonPenguinPen", true},
        {"paint 1", with(kPenGiven, {{"Paint1", 1}}), "Paints1", "buttonPenguinPaints1", false},
        {"paint 2", with(kPenGiven, {{"Paint2", 1}}), "Paints2", "buttonPenguinPaints2", false},
        {"gear 1", with(kHouseB, {{"Gear1", 1}}), "Gear1", "buttonSetGear1", true},
    };
    for (const auto& [what, store, item, target, stays] : cases) {
        SCOPED_TRACE(what);
        play(store);
        select(item);
        ASSERT_EQ(tap(target), "");
        EXPECT_EQ(Access::selected(gm(), gametest::item(item)), stays);
        EXPECT_TRUE(active(std::string("buttonOnItemIconUI") + item));  // the highlight stays either way
    }
}

// --- what a game stopped inside a chain comes back with ---

struct Stopped {
    std::string what;
    Store stored;
    std::string view;
    std::vector<std::string> reach;
    std::string item, target;
    std::vector<std::string> shown, hidden;
};
const std::vector<Stopped> kStopped = {
    // The shutter is saved 1.5 s after the second gear: stopped at 1 s, it still opens.
    {"second gear", with(kHouseB, {{"Gear1", 1}, {"Gear2", 1}, {"SetGear1", 1}}), "B1", {}, "Gear2",
     "buttonSetGear2", {"imageSetGear2", "imageShutterOpen", "imageHammer"}, {"AllShutter", "BLShutter"}},
    // A stage is saved 5 s after its paint: stopped at 1 s, the painting still moves on.
    {"a paint", with(kPenGiven, {{"Paint2", 1}}), "B1", {}, "Paints2", "buttonPenguinPaints2",
     {"imagePaintPicture2", "imageZoomPaintPicture2"}, {"imagePaintPicture1", "buttonItemIconUIPaints2"}},
    // Ghost 4's tap saves nothing: it waits again, and paint 2 is not owned.
    {"ghost 4", with(kHouseB, {{"CompleteTube", 1}, {"Ghost1", 1}, {"Ghost2", 1}, {"Ghost3", 1}}), "mini", {}, "",
     "imageGhost4", {"imageGhost4"}, {"buttonItemIconUIPaints2", "imageGhostPaint"}},
    // The frog's tap saves nothing: the frog is still owned and the graffiti untouched.
    {"the frog", with(kHouseB, {{"FaceNeon", 1}, {"Frog", 1}, {"Hasami", 1}}), "B4", {"buttonZoomGraffiti"}, "Frog",
     "buttonGraffitiFrogAttack", {"buttonItemIconUIFrog", "imageGraffiti"},
     {"buttonItemIconUIGear2", "imageGraffitiOn", "imageZoomGraffitiBoy"}},
    // The band-aid is stored at once, seven seconds before it is handed over.
    {"the cherry", with(kHouseB, {{"FaceNeon", 1}, {"BearOn", 1}, {"Cherry", 1}}), "B4", {}, "Cherry", "imageBear",
     {"buttonItemIconUIBandaid", "imageBearRed", "buttonLeftB4"}, {"buttonItemIconUICherry", "imageZoomBearCherry"}},
};

TEST_F(HouseB, AGameStoppedASecondIntoAChainComesBackConsistent) {
    for (const Stopped& s : kStopped) {
        SCOPED_TRACE(s.what);
        play(s.stored);
        goTo(s.view);
        taps(s.reach);
        if (!s.item.empty()) select(s.item);
        ASSERT_EQ(tap(s.target), "");
        markPress();
        runTo(1);
        relaunch();
        for (const auto& name : s.shown) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : s.hidden) EXPECT_FALSE(active(name)) << name;
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_FALSE(active("imageLongBlackOut"));
    }
}

// The curtain opens once: after the brother doll has been taken out of the bed, opening it again
// would lay him back in and let his doll be taken twice.
TEST_F(HouseB, TheBedCurtainOpensOnlyOnce) {
    const Store dollTaken = with(kHouseB, {{"BrotherFirst", 1}, {"SetBrotherDollNow", 0}, {"Brotherdoll", 1}});
    play(dollTaken);
    const StepSnapshot before = stepSnapshot();
    runOp("PushButtonOpenBed");
    EXPECT_EQ(stepSnapshot(), before);
    EXPECT_EQ(stored("SetBrotherDollNow"), 0);
}

// Ghost 4 can be tapped again after such a stop, and hands over paint 2 then.
TEST_F(HouseB, Ghost4TappedAgainAfterAStopStillHandsOverPaint2) {
    play(with(kHouseB, {{"CompleteTube", 1}, {"Ghost1", 1}, {"Ghost2", 1}, {"Ghost3", 1}}));
    goTo("mini");
    ASSERT_EQ(tap("imageGhost4"), "");
    run(1);
    relaunch();
    goTo("mini");
    ASSERT_EQ(tap("imageGhost4"), "");
    run(5);
    EXPECT_EQ(stored("Paint2"), 1);
    EXPECT_TRUE(active("buttonItemIconUIPaints2"));
}

// --- the gift cut-ins ---

TEST_F(HouseB, AGiftsCutInStaysUntilItsBackControlWhichPostsNothing) {
    const std::tuple<Store, const char*, const char*, const char*, const char*> cases[] = {
        {with(kHouseB, {{"BrotherFirst", 1}, {"SetBrotherDollNow", 1}}), "imageGhostBrother", "imageZoomGhostBrother",
         "imageZoomGhostBrotherBack", "buttonCItemIconUIZip"},
        {with(kHouseB, {{"SetMotherDollNow", 1}, {"MotherFirst", 1}}), "imageGhostMother", "imageZoomGhostMother",
         "imageZoomGhostMotherBack", "buttonCItemIconUIPaints1"},
    };
    for (const auto& [store, ghostControl, cutIn, back, window] : cases) {
        SCOPED_TRACE(cutIn);
        play(store);
        goTo("B2");
        ASSERT_EQ(tap(ghostControl), "");
        run(10);
        EXPECT_TRUE(active(cutIn));
        EXPECT_TRUE(active(window));
        // The cut-in lies over the view: only its back control is in reach.
        EXPECT_THAT(tap("buttonRightB2"), HasSubstr("covered by " + std::string(cutIn)));
        const std::size_t mark = cueMark();
        const auto storedBefore = engine->sqliteStore().values();
        ASSERT_EQ(tap(back), "");
        EXPECT_FALSE(active(cutIn));
        EXPECT_TRUE(active(window));
        EXPECT_THAT(cueNames(mark), IsEmpty());
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
        EXPECT_EQ(tap("buttonRightB2"), "");
    }
}

// --- the painting, whatever the order of pen and paints ---

// Paint 1 may reach the penguin before the pen. The pen given later then must not bring back the
// stage-1 pictures beside stage 2: the painting shows one stage, live as after a relaunch.
TEST_F(HouseB, ThePenGivenAfterAPaintLeavesThePaintingAtItsLaterStage) {
    play(with(kHouseB, {{"Pen", 1}, {"Paint1", 1}, {"Paint2", 1}}));
    select("Paints1");
    ASSERT_EQ(tap("buttonPenguinPaints1"), "");
    run(8);
    ASSERT_TRUE(active("imagePaintPicture2"));
    select("Pen");
    ASSERT_EQ(tap("buttonPenguinPen"), "");
    run(8);
    EXPECT_TRUE(active("imagePenguinPen"));
    EXPECT_TRUE(active("imagePaintPicture2"));
    EXPECT_TRUE(active("imageZoomPaintPicture2"));
    EXPECT_FALSE(active("imagePaintPicture1"));
    EXPECT_FALSE(active("imageZoomPaintPicture1"));
    EXPECT_EQ(stored("SetPen"), 1);

    // The second paint brings stage 3, and stage 3 alone is shown.
    select("Paints2");
    ASSERT_EQ(tap("buttonPenguinPaints2"), "");
    run(8);
    for (const char* stage : {"imagePaintPicture1", "imagePaintPicture2", "imageZoomPaintPicture1",
                              "imageZoomPaintPicture2"})
        EXPECT_FALSE(active(stage)) << stage;
    EXPECT_TRUE(active("imagePaintPicture3"));
    EXPECT_EQ(stored("PaintPicture3"), 1);

    // The painting's close-up shows that stage.
    ASSERT_EQ(tap("buttonZoomPaint"), "");
    EXPECT_TRUE(active("imageZoomPaintPicture3"));
    EXPECT_TRUE(obj("imageZoomPaintPicture3").visible());
}

}  // namespace
}  // namespace gametest
