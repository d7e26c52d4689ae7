// House A on the real scene, through taps: its close-ups and small taps, its seven pick-ups and its
// five item steps, each with its guard, its chain at its times, its save and what a relaunch restores.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Access = OmbrivelGameManagerTestAccess;

// The frame complete, as the papers leave it.
const Store kFrameComplete = {{"Paper1", 1},   {"Paper2", 1},   {"Paper3", 1},       {"Paper1On", 1},
                              {"Paper2On", 1}, {"Paper3On", 1}, {"PaperComplete", 1}};
// The lid taken in miniature A opens the door to the side room.
const Store kLid = {{"Lid", 1}, {"LidFirst", 1}};

// Drives house A by taps on a live scene. The tests are mostly tables: each row starts a game from
// a given store, walks to a view with goTo, opens what stands in the way, then acts and compares
// objects, cues and stored values. Timed results are read with runTo, whose seconds count from the
// latest markPress, and relaunch then checks what the saved values alone bring back.
class HouseA : public GameScene {
protected:
    using G = OmbrivelGameManager;

    // Along the right arrows from wherever house A's view is; A5 through the door of A2.
    void goTo(const std::string& view) {
        // A5 has no right arrow in this walk, so the side room is left through its return button
        // before the loop starts. An ASSERT here leaves goTo but not the calling test, which then
        // goes on from the wrong view with a failure already recorded.
        if (gm().wallNo == G::WALL_A5) {
            ASSERT_EQ(tap("buttonReturnA5"), "");
        }
        // The digit of the view's name is used directly as the wall number, so "A3" gives 3. A5 is
        // not on the ring of arrows: its target is A2, where its door is.
        const int target = view == "A5" ? G::WALL_A2 : view[1] - '0';
        // A wallNo below 1 counts as wall 1. The walk goes rightwards even when the left arrow
        // would be shorter: from A3 to A2 it taps the right arrows of A3, A4 and A1. Three taps
        // reach any of the four walls, and the bound of four ends the loop when an arrow stops
        // working, so that the final check fails instead of the test hanging.
        for (int guard = 0; guard < 4 && std::max(gm().wallNo, 1) != target; ++guard)
            ASSERT_EQ(tap("buttonRightA" + std::to_string(std::max(gm().wallNo, 1))), "");
        if (view == "A5") {
            ASSERT_EQ(tap("buttonToA5"), "");
        }
        ASSERT_EQ(std::max(gm().wallNo, 1), view == "A5" ? G::WALL_A5 : target);
    }
};

// --- close-ups and small taps ---

struct CloseUp {
    // One close-up and the way in and out of it. Controls must be shown again after closing, while
    // kept holds objects whose state, shown or hidden, must be the same before, during and after.
    std::string what;
    Store stored;
    std::string view;
    std::vector<std::string> open;  // the last one opens it
    std::string closeUp;
    std::vector<std::string> controls;  // hidden while it is open
    std::vector<std::string> kept;      // left as they are both ways
    std::string back;
    std::string openCue, closeCue;  // empty: none
    // True when the open close-up lies over the control that opened it, so that a second tap there
    // is refused with the close-up's name. The refrigerator has false, and its picture is also its
    // own way back.
    bool takesTaps;
};
// A row's store holds just what makes its opener reachable: SetZip for the injured dog, the lid
// for the side room. The skeleton hint opens over another close-up that has already hidden the
// arrows, so the arrows are listed as kept rather than as controls.
const std::vector<CloseUp> kCloseUps = {
    {"octopus", {}, "A1", {"buttonZoomOctopus"}, "imageZoomOctopus", {"buttonLeftA1", "buttonRightA1"}, {},
     "imageZoomOctopusBack", "Play_Click", "Play_Click", true},
    {"refrigerator", {}, "A2", {"buttonOpenRefrigerator"}, "imageOpenRefrigerator", {},
     {"buttonLeftA2", "buttonRightA2"}, "imageOpenRefrigerator", "Play_Refrigerator", "", false},
    {"cake", {}, "A2", {"buttonZoomCake"}, "imageZoomCake", {"buttonLeftA2", "buttonRightA2"}, {},
     "imageZoomCakeBack", "Play_Click", "Play_Click", true},
    {"injured dog", {{"SetZip", 1}}, "A3", {"imageMochiDamage"}, "imageZoomMochiDamage",
     {"buttonLeftA3", "buttonRightA3"}, {}, "imageZoomMochiDamageBack", "Play_Click", "Play_Click", true},
    {"angel", {}, "A4", {"buttonZoomAngel"}, "imageZoomAngel", {"buttonLeftA4", "buttonRightA4"}, {},
     "imageZoomAngelBack", "Play_Click", "Play_Click", true},
    {"picture frame", {}, "A4", {"buttonZoomPicture"}, "imageZoomPicture", {"buttonLeftA4", "buttonRightA4"}, {},
     "imageZoomPictureBack", "Play_Click", "Play_Click", true},
    {"skeleton", {}, "A4", {"buttonZoomSkeleton"}, "imageZoomSkeleton", {"buttonLeftA4", "buttonRightA4"}, {},
     "imageZoomSkeletonBack", "Play_Click", "Play_Click", true},
    {"skeleton hint, over the skeleton", {{"Diamond", 1}, {"SkeletonOpen", 1}}, "A4",
     {"buttonZoomSkeleton", "imageZoomSkeletonOpenPanel"}, "imageZoomSkeletonHint", {},
     {"imageZoomSkeleton", "buttonLeftA4", "buttonRightA4"}, "imageZoomSkeletonHintBack", "Play_Click",
     "Play_Click", true},
    {"family picture, in the side room", kLid, "A5", {"buttonZoomFamilyPicture"}, "imageZoomFamilyPicture",
     {"buttonReturnA5"}, {}, "imageZoomFamilyPictureBack", "Play_Click", "Play_Click", true},
};

TEST_F(HouseA, EachCloseUpOpensAndClosesThroughItsControlsAndStoresNothing) {
    for (const CloseUp& c : kCloseUps) {
        SCOPED_TRACE(c.what);
        play(c.stored);
        goTo(c.view);
        // Everything but the last tap is preparation, which is why open must hold at least one
        // name. For the skeleton hint this opens the skeleton first, and the tap on its open panel
        // is the one measured.
        taps({c.open.begin(), c.open.end() - 1});
        // Taken after the preparing taps and before the opening one, so the expected state is
        // whatever the scene has at that point. With the skeleton hint the arrows are recorded as
        // hidden and must stay hidden after the hint closes, while the skeleton itself must stay
        // open.
        std::map<std::string, bool> kept;
        for (const auto& k : c.kept) kept[k] = active(k);
        const auto storedBefore = engine->sqliteStore().values();
        // Compared again after closing: opening and closing must not leave a delayed step behind
        // that could change the scene later.
        const std::size_t pending = engine->pendingContinuations();

        std::size_t mark = cueMark();
        ASSERT_EQ(tap(c.open.back()), "");
        EXPECT_TRUE(active(c.closeUp));
        for (const auto& name : c.controls) EXPECT_FALSE(active(name)) << name;
        for (const auto& [name, was] : kept) EXPECT_EQ(active(name), was) << name;
        EXPECT_EQ(cueNames(mark), std::vector<std::string>{c.openCue});
        if (c.takesTaps) {
            EXPECT_THAT(tap(c.open.back()), HasSubstr("covered by " + c.closeUp));
        }

        mark = cueMark();
        ASSERT_EQ(tap(c.back), "");
        EXPECT_FALSE(active(c.closeUp));
        for (const auto& name : c.controls) EXPECT_TRUE(active(name)) << name;
        for (const auto& [name, was] : kept) EXPECT_EQ(active(name), was) << name;
        // An empty closeCue means that closing must be silent, as with the refrigerator, so the
        // expected list is empty instead of holding one empty name.
        EXPECT_EQ(cueNames(mark), c.closeCue.empty() ? std::vector<std::string>{} : std::vector{c.closeCue});

        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_EQ(engine->pendingContinuations(), pending);
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    }
}

// --- pick-ups ---

struct PickUp {
    // The item's name is used three ways: as its stored key and as the ending of its two icon
    // names, one in the bar and one in the window. Names in hidden and shown are checked right
    // after the tap and again after a relaunch, so they must be results that the restore also
    // produces.
    std::string item;
    Store stored;
    std::string view;
    std::vector<std::string> reach;
    std::string control;
    std::vector<std::string> hidden, shown;
};
// The stores put each game just before its pick-up, without the item's own key. Key1 needs the
// completed frame, Key2 the opened cage, Paper2 the opened skeleton, and MiniatureB both the side
// room and the opened shell.
const std::vector<PickUp> kPickUps = {
    {"Diamond", {}, "A2", {"buttonZoomCake"}, "imageCakeDiamond", {"imageCakeDiamond", "imageDiamond"}, {}},
    {"Key1", kFrameComplete, "A4", {}, "imageKey1", {"imageKey1"}, {}},
    {"Key2", {{"Key1", 1}, {"OpenMiniatureMask", 1}}, "A3", {}, "imageKey2", {"imageKey2"}, {}},
    {"Paper2", {{"Diamond", 1}, {"SkeletonOpen", 1}}, "A4", {"buttonZoomSkeleton"}, "imagePaper2", {"imagePaper2"}, {}},
    {"Paper3", {}, "A4", {"buttonZoomAngel"}, "imagePaper3", {"imagePaper3"}, {"imageAngelOff"}},
    {"Gear1", kLid, "A5", {"buttonZoomFamilyPicture"}, "imageGear1", {"imageGear1"}, {}},
    {"MiniatureB", with(kLid, {{"Key2", 1}, {"ShellOpen", 1}}), "A5", {}, "imageShellGirlMiniatureB",
     {"imageShellGirlMiniatureB"}, {}},
};

TEST_F(HouseA, APickUpOwnsSavesAndShowsItsItemAndItsControlGoesWithWhatItHides) {
    for (const PickUp& p : kPickUps) {
        SCOPED_TRACE(p.item);
        play(p.stored);
        goTo(p.view);
        taps(p.reach);
        // The -1 stands for a key that has not been written yet. It differs from 0, which a save
        // writes for a step not done, as PaperComplete shows in the chains below.
        ASSERT_EQ(stored(p.item), -1);
        const std::string icon = "buttonItemIconUI" + p.item, window = "buttonCItemIconUI" + p.item;
        EXPECT_FALSE(active(icon));

        const std::size_t mark = cueMark();
        ASSERT_EQ(tap(p.control), "");
        markPress();
        EXPECT_EQ(stored(p.item), 1);
        EXPECT_EQ(stored("HouseANow"), 1);  // the whole save
        EXPECT_TRUE(active(icon));
        EXPECT_TRUE(active(window));
        EXPECT_EQ(cueNames(mark), std::vector<std::string>{"Play_Good"});
        for (const auto& name : p.hidden) EXPECT_FALSE(active(name)) << name;
        for (const auto& name : p.shown) EXPECT_TRUE(active(name)) << name;
        // The icon is already shown, but the touch block lies over it, so the new item cannot be
        // selected during the pick-up.
        EXPECT_THAT(tap(icon), HasSubstr("covered by imageBlockTouch"));
        // Looking at 1.4 s and again at 1.5 s pins the end of the block to that tenth of a second;
        // a check at 1.5 s alone would also pass if touch came back too early.
        runTo(1.4);
        EXPECT_TRUE(active("imageBlockTouch"));
        runTo(1.5);
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_THAT(tap(p.control), HasSubstr("hidden"));

        // The same walk is made again because the close-up around the control has to be reopened.
        // The control must then be refused as hidden, or the item could be picked up a second
        // time.
        relaunch();
        goTo(p.view);
        taps(p.reach);
        EXPECT_TRUE(active(icon));
        for (const auto& name : p.hidden) EXPECT_FALSE(active(name)) << name;
        for (const auto& name : p.shown) EXPECT_TRUE(active(name)) << name;
        EXPECT_THAT(tap(p.control), HasSubstr("hidden"));
    }
}

// The cage over miniature A covers key 2 and nothing else of A3 until key 1 opens it.
TEST_F(HouseA, Key2IsOutOfReachUntilTheCageOpens) {
    play({{"Key1", 1}});
    goTo("A3");
    EXPECT_THAT(tap("imageKey2"), HasSubstr("covered by imageMiniatureMask"));
    EXPECT_EQ(stored("Key2"), -1);
    // The refusal is asked for without tapping. A real tap on an arrow would leave A3, and the
    // cage must still be in view for the key below.
    for (const char* control : {"buttonLeftA3", "buttonRightA3", "buttonZoomBoots"})
        EXPECT_EQ(engine->tapRefusal(obj(control)), "") << control;
    select("Key1");
    ASSERT_EQ(tap("imageMiniatureMask"), "");
    // Opening the cage blocks touch for 4 s, as its chain below lists, so key 2 takes a tap from
    // then on.
    run(4);
    EXPECT_EQ(tap("imageKey2"), "");
    EXPECT_EQ(stored("Key2"), 1);
}

// --- the five item steps: their guards ---

struct Use {
    // One use and what its guard looks at. Op is the handler run by name, item the one to select,
    // owned the key that is erased for the not-owned case, and done the key that marks the use as
    // spent. For the band-aid that is Driver, the item the dog gives in return.
    std::string what, op, item, owned, done;
    Store ready;  // owned and not used up; the pen is owned too, as the item selected instead
};
const std::vector<Use> kUses = {
    {"key 1 on the cover", "PushButtonOpenMiatureMask", "Key1", "Key1", "OpenMiniatureMask", {{"Key1", 1}}},
    {"band-aid on the dog", "PushButtonMochiBandaid", "Bandaid", "Bandaid", "Driver", {{"SetZip", 1}, {"Bandaid", 1}}},
    {"paper 1 in the frame", "PushButtonPaper1On", "Paper1", "Paper1", "Paper1On", {{"Paper1", 1}}},
    {"paper 2 in the frame", "PushButtonPaper2On", "Paper2", "Paper2", "Paper2On", {{"Paper2", 1}}},
    {"paper 3 in the frame", "PushButtonPaper3On", "Paper3", "Paper3", "Paper3On", {{"Paper3", 1}}},
    {"diamond in the eyes", "PushButtonSkeletonDiamond", "Diamond", "Diamond", "SkeletonOpen", {{"Diamond", 1}}},
    {"key 2 in the shell", "PushButtonShellKey", "Key2", "Key2", "ShellOpen", with(kLid, {{"Key2", 1}})},
};

// None is the control case: the same setup with nothing wrong must go through. Without it, a
// handler that did nothing at all would pass the four refusals.
enum class Refusal { None, NothingSelected, OtherSelected, NotOwned, UsedUp };

TEST_F(HouseA, AUseRefusedByItsGuardChangesNothingAndPostsNothing) {
    const std::pair<Refusal, const char*> cases[] = {
        {Refusal::None, "every test passes"},     {Refusal::NothingSelected, "nothing selected"},
        {Refusal::OtherSelected, "the pen selected"}, {Refusal::NotOwned, "selected but not owned"},
        {Refusal::UsedUp, "selected but used up"},
    };
    for (const Use& u : kUses) {
        for (const auto& [refusal, what] : cases) {
            SCOPED_TRACE(u.what + ", " + what);
            // The pen is owned in every case, so that choosing the wrong item is possible and the
            // cases differ in the one condition under test.
            Store s = with(u.ready, {{"Pen", 1}});
            if (refusal == Refusal::NotOwned) s.erase(u.owned);
            if (refusal == Refusal::UsedUp) s[u.done] = 1;
            play(s);
            // A selection the bar offers no icon for (not owned, used up) is made through its icon
            // shown for the moment.
            const std::string icon = "buttonItemIconUI" + u.item;
            // Remembered so that the icon can be put back as the game had it. In the passing case
            // it was shown and stays shown, which lets the check below prove that the use itself
            // hides it.
            const bool iconShown = active(icon);
            if (refusal == Refusal::OtherSelected) select("Pen");
            if (refusal != Refusal::NothingSelected && refusal != Refusal::OtherSelected) {
                obj(icon).setActive(true);
                select(u.item);
                obj(icon).setActive(iconShown);
            }
            // Taken after the selection and the icon's return, so that neither counts as a change
            // made by the handler. Element 1 is the stored values and element 4 the place in the
            // cue list from which later cues are read.
            const StepSnapshot before = stepSnapshot();
            // The handler runs directly, with no view or close-up opened first. A refusal
            // therefore comes from its own guard and not from a control that is hidden or covered.
            runOp(u.op);
            if (refusal == Refusal::None) {
                EXPECT_EQ(stored(u.done), 1);
                EXPECT_FALSE(active(icon));
                EXPECT_EQ(cueNames(std::get<4>(before)), std::vector<std::string>{"Play_Kati"});
                continue;
            }
            EXPECT_EQ(stepSnapshot(), before);
            // The equality above sees immediate changes; this wait catches delayed ones. The
            // longest chain in the table below ends at 9 s, so ten seconds outlast whatever a use
            // wrongly let through would have scheduled.
            run(10);
            EXPECT_THAT(cueNames(std::get<4>(before)), IsEmpty());
            EXPECT_EQ(engine->sqliteStore().values(), std::get<1>(before));
        }
    }
}

// --- the five item steps: their chains ---

struct Moment {
    // What must hold at one time after the tap. Shown and hidden name just the objects of
    // interest, while cues is the full list since the previous moment, so an empty one demands
    // silence. Stored may stay empty when there is nothing to check.
    double at;
    std::vector<std::string> shown, hidden;
    std::vector<std::string> cues;  // posted since the moment before
    bool blocked;
    Store stored = {};
};
// The restored lists are checked in two situations: after the finished chain with its after taps,
// and after a game ended at 1 s. They may therefore hold only results that both give; something
// changed by an after tap alone, such as key 2 being gone, does not belong there.
struct Chain {
    std::string what;
    Store stored;
    std::string view;
    std::vector<std::string> reach;  // close-ups opened before the item is selected
    std::string item, target;
    std::vector<Moment> moments;
    std::vector<std::string> after;  // taps once the chain is over
    std::vector<std::string> restoredShown, restoredHidden;
};
// A moment at 0 shows what the tap does by itself. Later ones mostly come in pairs a tenth of a
// second apart, the first showing that a change has not come yet and the second that it has. For
// key 1 the cage's animation starts between 1.9 and 2 s, and touch returns between 3.9 and 4 s.
// Changing a delay in the game means moving both entries of its pair.
const std::vector<Chain> kChains = {
    {"key 1 on the cover",
     {{"Key1", 1}},
     "A3",
     {},
     "Key1",
     "imageMiniatureMask",
     {{0,
       {"imageOpenMiniature", "imageMiniatureMask"},
       {"buttonLeftA3", "buttonRightA3", "buttonItemIconUIKey1", "buttonZoomMiniatureA", "imageMiniatureMaskAnime"},
       {"Play_Kati"},
       true,
       {{"OpenMiniatureMask", 1}}},
      {1.9,
       {"imageOpenMiniature", "imageMiniatureMask"},
       {"imageMiniatureMaskAnime", "buttonZoomMiniatureA"},
       {},
       true},
      {2,
       {"imageMiniatureMaskAnime"},
       {"imageOpenMiniature", "imageMiniatureMask", "buttonLeftA3", "buttonRightA3", "buttonZoomMiniatureA"},
       {"Play_Po"},
       true},
      {3.9, {"imageMiniatureMaskAnime"}, {"buttonLeftA3", "buttonZoomMiniatureA"}, {}, true},
      {4, {"buttonLeftA3", "buttonRightA3", "buttonZoomMiniatureA"}, {"imageMiniatureMaskAnime"}, {}, false}},
     {"imageKey2"},
     {"buttonZoomMiniatureA"},
     {"imageMiniatureMask", "buttonItemIconUIKey1", "imageOpenMiniature", "imageMiniatureMaskAnime"}},
    {"band-aid on the injured dog",
     {{"SetZip", 1}, {"Bandaid", 1}},
     "A3",
     {"imageMochiDamage"},
     "Bandaid",
     "buttonMochiBandaid",
     {{0,
       {"imageZoomMochiBandaid"},
       {"buttonLeftA3", "buttonRightA3", "imageZoomMochiDamage", "imageMochiDamage", "buttonItemIconUIBandaid",
        "buttonItemIconUIDriver", "buttonCItemIconUIDriver", "imageMochiBandaid", "imageZoomMochiBandaidBack"},
       {"Play_Kati"},
       true,
       {{"Driver", 1}}},
      {4.9, {}, {"buttonItemIconUIDriver", "buttonCItemIconUIDriver", "imageMochiBandaid"}, {}, true},
      {5,
       {"buttonItemIconUIDriver", "buttonCItemIconUIDriver", "imageMochiBandaid"},
       {"imageZoomMochiBandaidBack", "buttonLeftA3"},
       {"Play_Good"},
       true},
      {6.9, {}, {"imageZoomMochiBandaidBack"}, {}, true},
      {7, {"imageZoomMochiBandaidBack", "imageZoomMochiBandaid"}, {"buttonLeftA3", "buttonRightA3"}, {}, false}},
     {"imageZoomMochiBandaidBack", "buttonLeftA3"},
     {"buttonItemIconUIDriver", "imageMochiBandaid"},
     {"imageMochiDamage", "buttonItemIconUIBandaid"}},
    {"a paper that does not complete the frame",
     {{"Paper3", 1}},
     "A4",
     {"buttonZoomPicture"},
     "Paper3",
     "buttonPicturePaper3On",
     {{0,
       {"imageZoomPicturePaper3On", "imagePicturePaper3On"},
       {"imageZoomPictureBack", "buttonItemIconUIPaper3"},
       {"Play_Kati"},
       true,
       {{"Paper3On", 1}, {"PaperComplete", 0}}},
      {1.4, {}, {"imageZoomPictureBack"}, {}, true},
      {1.5, {"imageZoomPictureBack"}, {"imageZoomPictureCompleteMove", "imagePictureComplete"}, {}, false,
       {{"PaperComplete", 0}}}},
     {"imageZoomPictureBack"},
     {"imageZoomPicturePaper3On", "imagePicturePaper3On"},
     {"buttonItemIconUIPaper3", "imagePictureComplete", "imageZoomPictureComplete"}},
    {"the last paper, and the frame's completion",
     with(kFrameComplete, {{"Paper1On", 0}, {"PaperComplete", 0}}),
     "A4",
     {"buttonZoomPicture"},
     "Paper1",
     "buttonPicturePaper1On",
     {{0,
       {"imageZoomPicturePaper1On", "imagePicturePaper1On"},
       {"imageZoomPictureBack", "buttonItemIconUIPaper1", "imagePictureComplete"},
       {"Play_Kati"},
       true,
       {{"Paper1On", 1}, {"PaperComplete", 0}}},
      {1.4, {}, {"imageZoomPictureBack", "imageZoomPictureCompleteMove"}, {}, true, {{"PaperComplete", 0}}},
      {1.5,
       {"imageZoomPictureCompleteMove", "imagePictureComplete"},
       {"imageZoomPictureBack", "imageZoomPictureComplete"},
       {"Play_PictureOpen"},
       true,
       {{"PaperComplete", 1}}},
      {4.4, {"imageZoomPictureCompleteMove"}, {"imageZoomPictureBack", "imageZoomPictureComplete"}, {}, true},
      {4.5, {"imageZoomPictureComplete", "imageZoomPictureBack"}, {"imageZoomPictureCompleteMove"}, {}, false}},
     {"imageZoomPictureBack", "imageKey1"},
     {"imagePictureComplete", "imageZoomPictureComplete", "imageZoomPicturePaper1On"},
     {"imageZoomPictureCompleteMove", "buttonItemIconUIPaper1"}},
    {"the diamond in the skeleton's eyes",
     {{"Diamond", 1}},
     "A4",
     {"buttonZoomSkeleton"},
     "Diamond",
     "buttonSkeletonEyes",
     {{0,
       {"imageSkeletonDiamond", "imageZoomSkeletonDiamond", "imageZoomSkeletonPanel"},
       {"imageZoomSkeletonBack", "buttonItemIconUIDiamond", "imageZoomSkeletonOpenPanel"},
       {"Play_Kati"},
       true,
       {{"SkeletonOpen", 1}}},
      {1.4, {"imageZoomSkeletonPanel"}, {"imageZoomSkeletonOpenPanel"}, {}, true},
      {1.5, {"imageZoomSkeletonOpenPanel"}, {"imageZoomSkeletonPanel", "imageZoomSkeletonBack"}, {"Play_Po"}, true},
      {2.9, {}, {"imageZoomSkeletonBack"}, {}, true},
      {3, {"imageZoomSkeletonBack"}, {}, {}, false}},
     {"imagePaper2"},
     {"imageSkeletonDiamond", "imageZoomSkeletonDiamond", "imageZoomSkeletonOpenPanel"},
     {"imageZoomSkeletonPanel", "buttonItemIconUIDiamond"}},
    {"key 2 in the shell",
     with(kLid, {{"Key2", 1}}),
     "A5",
     {},
     "Key2",
     "imageShellClose",
     {{0,
       {"imageShellCloseKey", "imageShellClose", "imageShellGirlMiniatureBFirst"},
       {"buttonItemIconUIKey2", "buttonReturnA5", "imageShellOpen", "imageLongBlackOut"},
       {"Play_Kati"},
       true,
       {{"ShellOpen", 1}}},
      {1.4, {"imageShellClose"}, {"imageShellOpen"}, {}, true},
      {1.5, {"imageShellOpen"}, {"imageShellClose", "imageLongBlackOut"}, {"Play_Good"}, true},
      {2.9, {}, {"imageLongBlackOut"}, {}, true},
      {3, {"imageLongBlackOut", "imageShellGirlMiniatureBFirst"}, {"imageShellGirlMiniatureB"}, {}, true},
      {5.9, {"imageLongBlackOut", "imageShellGirlMiniatureBFirst"}, {"imageShellGirlMiniatureB"}, {}, true},
      {6, {"imageLongBlackOut", "imageShellGirlMiniatureB"}, {"imageShellGirlMiniatureBFirst"}, {}, true},
      {8.9, {"imageLongBlackOut"}, {"buttonReturnA5"}, {}, true},
      {9, {"buttonReturnA5", "imageShellGirlMiniatureB", "imageShellCloseKey"}, {"imageLongBlackOut"}, {}, false}},
     {"imageShellGirlMiniatureB"},
     {"imageShellCloseKey", "imageShellOpen"},
     {"imageShellClose", "imageShellGirlMiniatureBFirst", "buttonItemIconUIKey2"}},
};

// A tap on the pen in the bar, which every chain's store owns, tells whether touch is blocked.
std::string probe(plat::headless::Engine& e) { return e.tapRefusal(*e.find("buttonItemIconUIPen")); }

TEST_F(HouseA, EachItemStepPlaysItsChainAtItsTimesAndSavesAtOnce) {
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.what);
        play(with(c.stored, {{"Pen", 1}}));
        goTo(c.view);
        taps(c.reach);
        select(c.item);
        std::size_t mark = cueMark();
        ASSERT_EQ(tap(c.target), "");
        markPress();
        for (const Moment& m : c.moments) {
            SCOPED_TRACE("at " + std::to_string(m.at) + " s");
            // The moments must be in rising order, since the same game is run forward from one to
            // the next.
            runTo(m.at);
            for (const auto& name : m.shown) EXPECT_TRUE(active(name)) << name;
            for (const auto& name : m.hidden) EXPECT_FALSE(active(name)) << name;
            EXPECT_EQ(cueNames(mark), m.cues);
            // Moved on at each moment so that a cue is counted once. For the last paper the lists
            // read Play_Kati at 0 s, nothing at 1.4 s and Play_PictureOpen at 1.5 s.
            mark = cueMark();
            EXPECT_EQ(active("imageBlockTouch"), m.blocked);
            EXPECT_EQ(probe(*engine).empty(), !m.blocked) << probe(*engine);
            for (const auto& [key, value] : m.stored) EXPECT_EQ(stored(key), value) << key;
        }
        // The last moment in a row has to be the end of its chain: a step still waiting here means
        // that the table stops too soon or the game does more than it lists.
        EXPECT_EQ(engine->pendingContinuations(), 0u);
        // The item stays selected after its use.
        EXPECT_TRUE(Access::selected(gm(), item(c.item)));
        taps(c.after);

        relaunch();
        // No view or close-up is opened after the relaunch, so these states come from the restore
        // itself and not from a later tap.
        for (const auto& name : c.restoredShown) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : c.restoredHidden) EXPECT_FALSE(active(name)) << name;
    }
}

// A game ended a second into a chain starts again with the step done and its end shown.
TEST_F(HouseA, AGameEndedInsideAChainRestartsWithTheStepDone) {
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.what);
        play(with(c.stored, {{"Pen", 1}}));
        goTo(c.view);
        taps(c.reach);
        select(c.item);
        ASSERT_EQ(tap(c.target), "");
        markPress();
        // One second is before the first delayed change of every chain, the earliest being at 1.5
        // s, so just the tap's own effects have happened. The band-aid chain shows the driver's
        // icon at 5 s, yet the restore must show it here, because the tap already saved Driver.
        runTo(1);
        relaunch();
        for (const auto& name : c.restoredShown) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : c.restoredHidden) EXPECT_FALSE(active(name)) << name;
        EXPECT_FALSE(active("imageBlockTouch"));
    }
}

// The frame's completion is saved 1.5 s after the last paper. Ended before that, the game would
// keep three placed papers and an incomplete frame with key 1 out of reach: scene start completes
// the frame in memory, the restore shows it, and key 1 can be taken.
TEST_F(HouseA, TheLastPaperPlacedAndTheGameEndedBeforeTheCompletionStillGivesKey1) {
    play({{"Paper1", 1}, {"Paper2", 1}, {"Paper3", 1}, {"Paper2On", 1}, {"Paper3On", 1}});
    goTo("A4");
    taps({"buttonZoomPicture"});
    select("Paper1");
    ASSERT_EQ(tap("buttonPicturePaper1On"), "");
    markPress();
    runTo(1);
    // Makes sure the game really ends in the gap: paper 1 is saved as placed, and the same save
    // wrote the completion as 0.
    ASSERT_EQ(stored("PaperComplete"), 0);
    relaunch();
    EXPECT_EQ(gm().doesHavePaperComplete, 1);
    // The two values differ on purpose. Scene start derives the completion from the three placed
    // papers without saving it, so the store keeps 0 until the next save.
    EXPECT_EQ(stored("PaperComplete"), 0);
    EXPECT_TRUE(active("imagePictureComplete"));
    EXPECT_TRUE(active("imageZoomPictureComplete"));
    goTo("A4");
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("imageKey1"), "");
    EXPECT_EQ(cueNames(mark), std::vector<std::string>{"Play_Good"});
    EXPECT_EQ(stored("Key1"), 1);
    // Taking the key saves the completion along with it, which brings the store level with memory:
    // 0 before the tap, 1 after.
    EXPECT_EQ(stored("PaperComplete"), 1);
    EXPECT_TRUE(active("buttonItemIconUIKey1"));
}

// --- edge cases of the picture frame ---

// Papers 2 and 3 each block touch for 1.5 s and bring the back button again; paper 1 completes
// the frame at 1.5 s and lets touch back at 4.5 s.
TEST_F(HouseA, PapersInTheOrderTwoThreeOneCompleteTheFrameAfterTheLast) {
    play({{"Paper1", 1}, {"Paper2", 1}, {"Paper3", 1}});
    goTo("A4");
    taps({"buttonZoomPicture"});
    // The paper with the completion is kept for last, so neither of these two may start it, even
    // though two of the three places are filled after the second round.
    for (const std::string n : {"2", "3"}) {
        SCOPED_TRACE("paper " + n);
        select("Paper" + n);
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap("buttonPicturePaper" + n + "On"), "");
        markPress();
        EXPECT_TRUE(active("imageBlockTouch"));
        EXPECT_FALSE(active("imageZoomPictureBack"));
        runTo(1.5);
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_TRUE(active("imageZoomPictureBack"));
        EXPECT_FALSE(active("imagePictureComplete"));
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati"));
        EXPECT_EQ(stored("PaperComplete"), 0);
        // Three more seconds take the game to 4.5 s after this paper, the time at which a
        // completion would have ended. The cue list is read from the same mark, so a late
        // Play_PictureOpen would show up.
        run(3);
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati"));
    }
    select("Paper1");
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonPicturePaper1On"), "");
    markPress();
    runTo(1.5);
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati", "Play_PictureOpen"));
    EXPECT_TRUE(active("imageBlockTouch"));
    EXPECT_EQ(stored("PaperComplete"), 1);
    runTo(4.4);
    EXPECT_TRUE(active("imageBlockTouch"));
    runTo(4.5);
    EXPECT_FALSE(active("imageBlockTouch"));
    EXPECT_TRUE(active("imageZoomPictureComplete"));
    EXPECT_TRUE(active("imageZoomPictureBack"));
    // Read again from the paper's own mark: the swap to the finished picture at 4.5 s adds no cue,
    // and the opening sound has not played twice.
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati", "Play_PictureOpen"));
}

// A paper in the frame stays selected; tapping its place again, or a place with the wrong paper,
// does nothing at all.
TEST_F(HouseA, AFramePlaceRefusesItsPaperAgainAndTheWrongPaper) {
    play({{"Paper1", 1}, {"Paper2", 1}});
    goTo("A4");
    taps({"buttonZoomPicture"});
    select("Paper1");
    ASSERT_EQ(tap("buttonPicturePaper1On"), "");
    // Waits out the touch block of the first paper. Before that, the taps below would be refused
    // by the block and would say nothing about the places.
    run(1.5);
    ASSERT_TRUE(Access::selected(gm(), item("Paper1")));
    // With paper 1 selected, the first place tests the used-up condition and the other two the
    // wrong item.
    for (const char* place : {"buttonPicturePaper1On", "buttonPicturePaper2On", "buttonPicturePaper3On"}) {
        SCOPED_TRACE(place);
        const StepSnapshot before = stepSnapshot();
        // The empty result means that the tap reached the place, so the unchanged snapshot is the
        // handler's refusal and not a covered or hidden control.
        ASSERT_EQ(tap(place), "");
        EXPECT_EQ(stepSnapshot(), before);
    }
    select("Paper2");
    // Place 2 is left out because it would accept paper 2, which is owned and not yet placed.
    // Place 1 is filled and place 3 empty, so the wrong paper is refused in both states.
    for (const char* place : {"buttonPicturePaper1On", "buttonPicturePaper3On"}) {
        SCOPED_TRACE(place);
        const StepSnapshot before = stepSnapshot();
        ASSERT_EQ(tap(place), "");
        EXPECT_EQ(stepSnapshot(), before);
    }
}

}  // namespace
}  // namespace gametest
