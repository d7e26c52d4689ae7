// House C on the real scene, through taps: the close-ups, the lighter and the larva, the larva on the
// father's tree, the father leaving, the eye drops, the doll machine and the red bear door, each with
// its guard, its chain at its times, its save and what a relaunch restores.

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

// A save from a longer game that plays in house C with the father standing on view C1. The tree,
// owned and never planted, keeps an icon in the bar whose refusal tells whether touch is blocked.
const Store kHouseC = {{"HouseCNow", 1}, {"FirstInC", 1}, {"Lid", 1}, {"SetLid", 1}, {"Tree", 1}};
// The three dolls are owned and none is put in. The brother doll's owned flag is BrotherDollNow,
// although its item is named Brotherdoll. Paint1 is here because the mother doll is refused
// without it; rows that need that refusal override it with 0.
const Store kDolls = with(kHouseC, {{"Mamadoll", 1}, {"BrotherDollNow", 1}, {"Dogdoll", 1}, {"Paint1", 1}});
// Key 3 used on the united miniature: the red bear door stands on view C4.
const Store kDoor = with(kHouseC, {{"Key3", 1}, {"SetKey3", 1}, {"FatherOut", 1}});

// Fixture that walks the house through the same arrows and door a player taps, so reaching a view
// already checks that its controls answer. A tap returns an empty string when it lands and
// otherwise the reason it did not.
class HouseC : public GameScene {
protected:
    using G = OmbrivelGameManager;

    // C1..C4 along the right arrows; C5 through the red bear door (the save must hold it).
    void goTo(const std::string& view) {
        // C5 has no arrow leading to it, so the walk recurses once to C4 and goes on through the
        // door. The wait of 8.1 s runs well past the move into C5, which the door test sees at 5
        // s.
        if (view == "C5") {
            goTo("C4");
            ASSERT_EQ(tap("buttonRedBearDoor"), "");
            run(8.1);
            ASSERT_EQ(gm().wallNo, G::WALL_C5);
            return;
        }
        // The digit of the name becomes an offset: "C3" gives '3' - '1' = 2, so the target is
        // WALL_C1 + 2. This needs the wall numbers of C1 to C4 to be consecutive, and a name of
        // that form, as nothing checks it.
        const int target = G::WALL_C1 + (view[1] - '1');
        // The arrow's name is built from the view now shown, so from C1 to C3 the taps are
        // buttonRightC1 and buttonRightC2. Three taps reach C4 from C1; the limit of four keeps an
        // arrow that leads nowhere from looping forever, and the check after the loop then fails.
        for (int guard = 0; guard < 4 && current() != target; ++guard)
            ASSERT_EQ(tap("buttonRightC" + std::to_string(current() - G::WALL_C1 + 1)), "");
        ASSERT_EQ(current(), target);
    }
    // The scene opens house C on view C1.
    int current() const { return gm().wallNo == 0 ? G::WALL_C1 : gm().wallNo; }
};

// --- close-ups ---

struct CloseUp {
    // Names the row in the failure trace, since one test body runs the whole table.
    std::string what;
    Store stored;
    std::string view;
    std::vector<std::string> before;  // taps that lead to the opening control
    // The name in closeUp must be the object that lies over the opening control, because the test
    // looks for it in the refusal of a second tap on that control.
    std::string open, closeUp, back;
    // The two lists differ in how a control is out of reach: a hidden one is inactive, a kept one
    // stays active but lies under the close-up and refuses the tap.
    std::vector<std::string> hidden, kept;  // controls hidden while open, and those left shown
};
// The keyhole opens on top of the last door's close-up, so its row first taps that one open and
// expects the door's own back button to stay active underneath. The C5 rows start from kDoor, as
// the walk to C5 needs the red bear door.
const std::vector<CloseUp> kCloseUps = {
    {"father", kHouseC, "C1", {}, "buttonZoomFather", "imageZoomFather", "imageZoomFatherBack",
     {"buttonLeftC1", "buttonRightC1"}, {}},
    {"last door", kHouseC, "C1", {}, "buttonZoomLastdoor", "imageWallLastDoor", "imageWallLastDoorBack", {},
     {"buttonLeftC1", "buttonRightC1"}},
    {"keyhole", kHouseC, "C1", {"buttonZoomLastdoor"}, "buttonZoomLastdoorKey", "imageZoomLastDoorKey",
     "imageZoomLastDoorKeyBack", {}, {"buttonLeftC1", "buttonRightC1", "imageWallLastDoorBack"}},
    {"doll machine", kHouseC, "C3", {}, "buttonZoomMachine", "imageZoomMachine", "imageZoomMachineBack",
     {"buttonLeftC3", "buttonRightC3"}, {}},
    {"boys", kHouseC, "C4", {}, "buttonZoomBoys", "imageZoomBoys", "imageZoomBoysBack",
     {"buttonLeftC4", "buttonRightC4"}, {}},
    {"left table", kDoor, "C5", {}, "buttonZoomLeftTable", "imageZoomLeftTable", "imageZoomLeftTableBack",
     {"buttonBackC5"}, {}},
    {"right table", kDoor, "C5", {}, "buttonZoomRightTable", "imageZoomRightTable", "imageZoomRightTableBack",
     {"buttonBackC5"}, {}},
};

// Each row starts a fresh game from its own save, so an open close-up or a changed view cannot
// leak into the next one.
TEST_F(HouseC, EachCloseUpOpensOverItsViewAndClosesThroughItsBackButtonStoringNothing) {
    for (const CloseUp& c : kCloseUps) {
        SCOPED_TRACE(c.what);
        play(c.stored);
        goTo(c.view);
        taps(c.before);
        // Taken after the walk and the leading taps, so whatever those may save does not count
        // against the close-up itself.
        const auto storedBefore = engine->sqliteStore().values();

        std::size_t mark = cueMark();
        ASSERT_EQ(tap(c.open), "");
        EXPECT_TRUE(active(c.closeUp));
        for (const auto& name : c.hidden) EXPECT_FALSE(active(name)) << name;
        for (const auto& name : c.kept) {
            EXPECT_TRUE(active(name)) << name;
            // Being active is not enough to show that a kept control is out of reach, so a tap
            // must also be refused because something covers it.
            EXPECT_THAT(tap(name), HasSubstr("is covered by")) << name;
        }
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
        EXPECT_THAT(tap(c.open), HasSubstr("covered by " + c.closeUp));

        // A new mark makes the closing click count by itself; with the old one the list would hold
        // two clicks.
        mark = cueMark();
        ASSERT_EQ(tap(c.back), "");
        EXPECT_FALSE(active(c.closeUp));
        for (const auto& name : c.hidden) EXPECT_TRUE(active(name)) << name;
        for (const auto& name : c.kept) EXPECT_TRUE(active(name)) << name;
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Click"));
        EXPECT_EQ(tap(c.open), "") << "the control opens it again";
        // Compared after opening, closing and opening again, so a write by any of the three steps
        // shows up.
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    }
}

// --- pick-ups ---

struct PickUpCase {
    // One pick-up: control is what is tapped, key the name in the save, item the name used in the
    // bar and window controls, and gone what must disappear with it. The larva's picture and
    // button are separate objects, so its row lists both.
    std::string what;
    Store stored;
    std::string view;
    std::vector<std::string> before;
    std::string control, key, item;
    std::vector<std::string> gone;
};
// The larva is within reach only once the machine is open, so its save holds the three put-in
// flags and a meter of 3, the same state the doll test reaches by putting the dolls in.
const std::vector<PickUpCase> kPickUps = {
    {"lighter", kHouseC, "C2", {}, "imageLighter", "Lighter", "Lighter", {"imageLighter"}},
    {"larva from the opened machine",
     with(kDolls, {{"SetMamadoll", 1}, {"SetBrotherdoll", 1}, {"SetDogdoll", 1}, {"DollMeter", 3}}),
     "C3",
     {"buttonZoomMachine"},
     "buttonLarva",
     "Larva",
     "Larva",
     {"imageLarva", "buttonLarva"}},
};

// The item, its window, the sound and the save must all be there before any time has run; only the
// release of touch comes later.
TEST_F(HouseC, PickUpsTakeTheirItemAndSaveAndTheirControlIsGoneForGood) {
    for (const PickUpCase& c : kPickUps) {
        SCOPED_TRACE(c.what);
        play(c.stored);
        goTo(c.view);
        taps(c.before);
        // A key with no value in the save reads as -1, which is different from a stored 0.
        EXPECT_EQ(stored(c.key), -1);
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap(c.control), "");
        // Sets the zero from which the runTo times below are counted.
        markPress();
        for (const auto& name : c.gone) EXPECT_FALSE(active(name)) << name;
        EXPECT_TRUE(active("buttonItemIconUI" + c.item));
        EXPECT_TRUE(active("buttonCItemIconUI" + c.item));
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
        EXPECT_EQ(stored(c.key), 1);
        EXPECT_TRUE(blocked());
        // The checks at 1.4 and 1.5 bracket the release: the first fails if touch comes back
        // early, the second if it comes back late.
        runTo(1.4);
        EXPECT_TRUE(blocked());
        runTo(1.5);
        EXPECT_FALSE(blocked());
        // With the blocker gone, the refusal has to come from the control itself being hidden and
        // not from something lying over it.
        EXPECT_THAT(tap(c.control), HasSubstr("hidden"));

        // The new launch has just the save to go by, so this shows that the stored flag alone
        // brings the icon back and keeps the control away.
        relaunch();
        EXPECT_TRUE(active("buttonItemIconUI" + c.item));
        for (const auto& name : c.gone) EXPECT_FALSE(active(name)) << name;
    }
}

// --- refused uses: nothing changes and nothing is said, except the machine's refusal of the mother doll ---

struct Refusal {
    // One use that must be refused. Rows reach the refusal by selecting the Tree instead, by
    // selecting an item that is not owned, or by offering one whose use is already done.
    std::string what;
    Store stored;
    std::string view;
    std::vector<std::string> before;  // taps, the last of them selects what is offered
    std::string selectHidden;         // an item selected although its icon is not in the bar
    std::string control;              // a tap, or an operation run by name when it starts with "op:"
    // Sounds expected from the refused use, in order; empty means silence.
    std::vector<std::string> cues;
};
// The used eye drops and the departed father are tried by operation name, which reaches the
// operation's own guard without a control to tap: once the drops are used, for instance, imageEye
// is no longer active. In the last row the 0 replaces the Paint1 that kDolls sets to 1.
const std::vector<Refusal> kRefusals = {
    {"larva not selected", with(kHouseC, {{"Larva", 1}}), "C1", {"buttonZoomFather", "buttonItemIconUITree"}, "",
     "buttonSetLarva", {}},
    {"larva selected but not owned", kHouseC, "C1", {"buttonZoomFather"}, "Larva", "buttonSetLarva", {}},
    {"eye drops not selected", with(kHouseC, {{"Eyedrops", 1}}), "C2", {"buttonItemIconUITree"}, "", "imageEye", {}},
    {"eye drops selected but not owned", kHouseC, "C2", {}, "Eyedrops", "imageEye", {}},
    {"eye drops already used", with(kHouseC, {{"Eyedrops", 1}, {"EyedropsOn", 1}}), "C2", {}, "Eyedrops",
     "op:PushButtonEyedropsOn", {}},
    {"the father already gone", with(kHouseC, {{"Key3", 1}, {"FatherOut", 1}}), "C1", {}, "",
     "op:PushButtonFatherOut", {}},
    {"no doll selected", kDolls, "C3", {"buttonZoomMachine", "buttonItemIconUITree"}, "", "buttonSetDoll", {}},
    {"brother doll already in", with(kDolls, {{"SetBrotherdoll", 1}, {"DollMeter", 1}}), "C3", {"buttonZoomMachine"},
     "Brotherdoll", "buttonSetDoll", {}},
    {"mother doll already in", with(kDolls, {{"SetMamadoll", 1}, {"DollMeter", 1}}), "C3", {"buttonZoomMachine"},
     "Mamadoll", "buttonSetDoll", {}},
    {"mother doll before paint 1", with(kDolls, {{"Paint1", 0}}), "C3",
     {"buttonZoomMachine", "buttonItemIconUIMamadoll"}, "", "buttonSetDoll", {"Play_NG"}},
};

TEST_F(HouseC, RefusedUsesChangeNothingAndOnlyTheMotherDollIsRefusedAloud) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.what);
        play(r.stored);
        goTo(r.view);
        taps(r.before);
        // Selects past the bar, since an item that is not owned or is used up has no icon to tap.
        if (!r.selectHidden.empty()) Access::select(gm(), item(r.selectHidden));
        auto before = stepSnapshot();
        // Tests for the prefix at position 0; "op:PushButtonFatherOut" then loses three characters
        // and runs PushButtonFatherOut.
        if (r.control.rfind("op:", 0) == 0) {
            runOp(r.control.substr(3));
        } else {
            ASSERT_EQ(tap(r.control), "");
        }
        EXPECT_THAT(cueNames(std::get<4>(before)), ::testing::ElementsAreArray(r.cues));
        // Element 4 of the snapshot is the cue position. The expected sounds were checked just
        // above, so it is moved past them; otherwise the mother doll's Play_NG would make the
        // whole comparison below fail.
        std::get<4>(before) = cueMark();
        EXPECT_EQ(stepSnapshot(), before);
        // Ten seconds outlast the chains timed in these tests, the longest ending at 8 s, so a
        // save made late by a wrongly started chain would be caught.
        run(10);
        EXPECT_EQ(engine->sqliteStore().values(), std::get<1>(before));
    }
}

// --- the larva on the father's tree, then the father leaves ---

TEST_F(HouseC, LarvaOnTheTreeStoresKey3AtOnceShowsItAt2AndGivesItAt4) {
    play(with(kHouseC, {{"Larva", 1}}));
    // The larva has to be selected after the close-up opens only in the sense that both taps must
    // come before the tree is pressed: the tree lies in the close-up and the use needs the
    // selection.
    taps({"buttonZoomFather", "buttonItemIconUILarva"});
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonSetLarva"), "");
    markPress();
    EXPECT_TRUE(active("imageFatherLarva"));
    EXPECT_TRUE(active("imageZoomFatherLarva"));
    EXPECT_FALSE(active("imageZoomFatherBack"));
    EXPECT_FALSE(active("buttonItemIconUILarva"));
    EXPECT_TRUE(blocked());
    // The save holds key 3 from the press on, four seconds before its icon appears, so quitting
    // during the chain cannot lose it.
    EXPECT_EQ(stored("Key3"), 1);
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati"));

    runTo(1.9);
    EXPECT_FALSE(active("imageZoomFatherKey"));
    runTo(2);
    EXPECT_TRUE(active("imageZoomFatherKey"));
    runTo(3.9);
    EXPECT_FALSE(active("buttonItemIconUIKey3"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati"));
    runTo(4);
    EXPECT_TRUE(active("buttonItemIconUIKey3"));
    EXPECT_TRUE(active("buttonCItemIconUIKey3"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati", "Play_Good"));
    // Key 3 is given at 4 s and touch returns at 5.5, the same 1.5 s after an item arrives as in
    // the pick-ups.
    runTo(5.4);
    EXPECT_TRUE(blocked());
    runTo(5.5);
    EXPECT_FALSE(blocked());
    // The back button stays away: the key sends the father off, the only way out.
    EXPECT_FALSE(active("imageZoomFatherBack"));
    EXPECT_EQ(tap("imageZoomFatherKey"), "");

    // Selected once more, the larva does nothing: key 3 is owned.
    play(with(kHouseC, {{"Larva", 1}}));
    // Plays the use through in a new game; the 6 s that follow go past the release at 5.5, so no
    // step of the chain is left to blur the comparison.
    taps({"buttonZoomFather", "buttonItemIconUILarva", "buttonSetLarva"});
    run(6);
    ASSERT_EQ(gm().doesHaveKey3, 1);
    // The larva's icon went with its use, so the selection is made directly. Owning key 3 is what
    // marks the larva as used up.
    Access::select(gm(), Access::Item::Larva);
    const auto before = stepSnapshot();
    ASSERT_EQ(tap("buttonSetLarva"), "");
    EXPECT_EQ(stepSnapshot(), before);
}

TEST_F(HouseC, ARelaunchRightAfterTheLarvaPressFindsKey3Owned) {
    play(with(kHouseC, {{"Larva", 1}}));
    taps({"buttonZoomFather", "buttonItemIconUILarva", "buttonSetLarva"});
    // One second is before the key's picture at 2 s and its icon at 4 s, so a key found after the
    // relaunch can come only from the save made at the press.
    run(1);
    relaunch();
    EXPECT_EQ(gm().doesHaveKey3, 1);
    EXPECT_TRUE(active("buttonItemIconUIKey3"));
    EXPECT_FALSE(active("buttonItemIconUILarva"));
}

TEST_F(HouseC, TheFatherLeavesUnderTheBlackOutWithoutBlockerOrSound) {
    play(with(kHouseC, {{"Larva", 1}}));
    taps({"buttonZoomFather", "buttonItemIconUILarva", "buttonSetLarva"});
    run(6);
    // Marked after the larva's chain has ended, so its Play_Kati and Play_Good do not count in the
    // check for silence.
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("imageZoomFatherKey"), "");
    markPress();
    EXPECT_FALSE(active("imageZoomFather"));
    EXPECT_TRUE(active("imageLongBlackOut"));
    // No blocker is raised here; the hidden arrows and the black-out stand in its place until 6 s.
    EXPECT_FALSE(active("imageBlockTouch"));
    EXPECT_FALSE(active("buttonLeftC1"));
    EXPECT_FALSE(active("buttonRightC1"));
    EXPECT_EQ(stored("FatherOut"), 1);

    runTo(2.9);
    EXPECT_TRUE(active("imageFather"));
    EXPECT_TRUE(active("imageGirlC1"));
    // The figures go at 3 s, halfway through the six seconds of black-out, so the change is made
    // while the screen is covered.
    runTo(3);
    EXPECT_FALSE(active("imageFather"));
    EXPECT_FALSE(active("imageFatherLarva"));
    EXPECT_FALSE(active("imageGirlC1"));
    EXPECT_TRUE(active("imageLongBlackOut"));
    runTo(5.9);
    EXPECT_FALSE(active("buttonLeftC1"));
    runTo(6);
    EXPECT_TRUE(active("buttonLeftC1"));
    EXPECT_TRUE(active("buttonRightC1"));
    EXPECT_FALSE(active("imageLongBlackOut"));
    EXPECT_THAT(cueNames(mark), IsEmpty());
    // A landed tap shows that the arrow is uncovered as well as active.
    EXPECT_EQ(tap("buttonRightC1"), "");

    relaunch();
    EXPECT_EQ(gm().doesHaveFatherOut, 1);
    EXPECT_FALSE(active("imageFather"));
}

// --- the eye drops on the red eye ---

TEST_F(HouseC, EyeDropsChangeTheEyeAt5UnderTheBlackOutAndGiveTheArrowsBackAt8) {
    play(with(kHouseC, {{"Eyedrops", 1}}));
    goTo("C2");
    select("Eyedrops");
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("imageEye"), "");
    markPress();
    EXPECT_TRUE(active("imageZoomEyeDrops"));
    EXPECT_FALSE(active("buttonLeftC2"));
    EXPECT_FALSE(active("buttonRightC2"));
    EXPECT_FALSE(active("buttonItemIconUIEyedrops"));
    EXPECT_TRUE(blocked());
    // Saved at the press although the eye changes at 5 s, so a relaunch in between still finds the
    // drops used.
    EXPECT_EQ(stored("EyedropsOn"), 1);
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));

    runTo(1.9);
    EXPECT_FALSE(active("imageLongBlackOut"));
    runTo(2);
    EXPECT_TRUE(active("imageLongBlackOut"));
    runTo(4.9);
    EXPECT_TRUE(active("imageEye"));
    EXPECT_FALSE(active("imageEyeDrops"));
    // The black-out keeps the rhythm of the father's leaving, moved by its start at 2 s: the
    // change comes at 2 + 3 = 5 and the arrows at 2 + 6 = 8.
    runTo(5);
    EXPECT_FALSE(active("imageZoomEyeDrops"));
    EXPECT_FALSE(active("imageEye"));
    EXPECT_TRUE(active("imageEyeDrops"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good", "Play_PictureOpen"));
    // Touch stays blocked for the whole chain here, unlike the 1.5 s of a pick-up.
    runTo(7.9);
    EXPECT_TRUE(blocked());
    EXPECT_FALSE(active("buttonLeftC2"));
    runTo(8);
    EXPECT_FALSE(blocked());
    EXPECT_TRUE(active("buttonLeftC2"));
    EXPECT_TRUE(active("buttonRightC2"));

    relaunch();
    EXPECT_TRUE(active("imageEyeDrops"));
    EXPECT_FALSE(active("imageEye"));
    EXPECT_FALSE(active("buttonItemIconUIEyedrops"));
}

// --- the doll machine ---

TEST_F(HouseC, DollsGoInInAnyOrderAndTheThirdOpensTheMachine) {
    // Each doll comes first once, second once and last once, so opening the machine cannot depend
    // on which doll completes it.
    const std::vector<std::vector<std::string>> orders = {
        {"Mamadoll", "Brotherdoll", "Dogdoll"}, {"Dogdoll", "Mamadoll", "Brotherdoll"},
        {"Brotherdoll", "Dogdoll", "Mamadoll"}};
    const std::map<std::string, std::string> setKey = {
        {"Mamadoll", "SetMamadoll"}, {"Brotherdoll", "SetBrotherdoll"}, {"Dogdoll", "SetDogdoll"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.back() + " last");
        play(kDolls);
        goTo("C3");
        ASSERT_EQ(tap("buttonZoomMachine"), "");
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string& doll = order[i];
            // The meter counts dolls and not their kind: the first put in makes it 1 and the third
            // 3, whatever the order.
            const int level = static_cast<int>(i) + 1;
            SCOPED_TRACE(doll);
            select(doll);
            const std::size_t mark = cueMark();
            ASSERT_EQ(tap("buttonSetDoll"), "");
            // Restarts the clock for each doll, so the 1.4 and 1.5 below count from its own press.
            markPress();
            EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
            EXPECT_FALSE(active("buttonItemIconUI" + doll));
            EXPECT_FALSE(Access::selected(gm(), item(doll)));
            EXPECT_FALSE(active("imageZoomMachineBack"));
            EXPECT_TRUE(blocked());
            EXPECT_EQ(stored(setKey.at(doll)), 1);
            EXPECT_EQ(stored("DollMeter"), level);
            // The lights add up: at level 2 lights 1 and 2 are on and 3 is off, on the machine in
            // the view and in its close-up alike.
            for (int light = 1; light <= 3; ++light) {
                EXPECT_EQ(active("imageMeter" + std::to_string(light)), light <= level) << light;
                EXPECT_EQ(active("imageZoomMeter" + std::to_string(light)), light <= level) << light;
            }
            EXPECT_EQ(active("imageZoomMachineOpen"), level == 3);
            EXPECT_EQ(active("imageZoomMachineShutter"), level == 3);
            // The third doll drops the put-in's own release: only the machine's two are left.
            if (level == 3) {
                EXPECT_EQ(engine->pendingContinuations(), 2u);
            }
            runTo(1.4);
            EXPECT_TRUE(blocked());
            EXPECT_FALSE(active("imageZoomMachineBack"));
            runTo(1.5);
            EXPECT_FALSE(blocked());
            EXPECT_TRUE(active("imageZoomMachineBack"));
        }
        // Nothing may be left waiting once the last release has run, or it would act later on a
        // machine that is already open.
        EXPECT_EQ(engine->pendingContinuations(), 0u);
        EXPECT_EQ(tap("buttonLarva"), "");
        EXPECT_EQ(stored("Larva"), 1);
    }
}

// Whichever step scheduled it, a continuation pending at the third doll never runs.
TEST_F(HouseC, TheThirdDollCancelsEveryPendingContinuation) {
    play(with(kDolls, {{"SetMamadoll", 1}, {"SetBrotherdoll", 1}, {"DollMeter", 2}}));
    goTo("C3");
    taps({"buttonZoomMachine", "buttonItemIconUIDogdoll"});
    // The arrow is hidden by hand as a probe: FatherOutOn would show it again, so it stays hidden
    // only if that scheduled step never runs.
    obj("buttonLeftC1").setActive(false);
    gm().schedule("FatherOutOn", 1);
    ASSERT_EQ(tap("buttonSetDoll"), "");
    EXPECT_EQ(stored("DollMeter"), 3);
    // Three seconds cover both the foreign step due at 1 s and the machine's own release at 1.5,
    // so the checks below tell the cancelled one from the one that must survive.
    run(3);
    EXPECT_FALSE(active("buttonLeftC1"));
    EXPECT_TRUE(active("imageZoomMachineBack"));
    EXPECT_FALSE(blocked());

    // The meter of 3 in the save is enough to bring back the third light and the open machine.
    relaunch();
    for (const char* name : {"imageMeter3", "imageZoomMeter3", "imageZoomMachineOpen", "imageZoomMachineShutter"})
        EXPECT_TRUE(active(name)) << name;
    EXPECT_FALSE(active("buttonItemIconUIDogdoll"));
}

TEST_F(HouseC, TheMotherDollRefusedBeforePaint1GoesInOncePaint1IsOwned) {
    play(with(kDolls, {{"Paint1", 0}}));
    goTo("C3");
    taps({"buttonZoomMachine", "buttonItemIconUIMamadoll", "buttonSetDoll"});
    // The refusal leaves the key unwritten rather than storing a 0.
    EXPECT_EQ(stored("SetMamadoll"), -1);

    // A new game from a save that owns Paint1, so the doll's acceptance is checked apart from the
    // refusal before it.
    play(kDolls);
    goTo("C3");
    taps({"buttonZoomMachine", "buttonItemIconUIMamadoll"});
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonSetDoll"), "");
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
    EXPECT_EQ(stored("SetMamadoll"), 1);
    EXPECT_EQ(stored("DollMeter"), 1);
}

// A save whose meter ran past its three lights still takes the doll and saves, and lights nothing new;
// at the largest count the meter stays rather than overflow.
TEST_F(HouseC, AMeterPastThreeShowsNothingAndStillSaves) {
    // One step past the lights gives 3 + 1 = 4, while 2147483647, the largest 32-bit int, must
    // stay put.
    for (const auto& [before, after] : std::vector<std::pair<int, int>>{{3, 4}, {2147483647, 2147483647}}) {
        SCOPED_TRACE(before);
        // The mother doll is the one left to put in, and kDolls brings the Paint1 she needs.
        play(with(kDolls, {{"DollMeter", before}, {"SetBrotherdoll", 1}, {"SetDogdoll", 1}}));
        goTo("C3");
        taps({"buttonZoomMachine", "buttonItemIconUIMamadoll", "buttonSetDoll"});
        EXPECT_EQ(stored("DollMeter"), after);
        EXPECT_EQ(stored("SetMamadoll"), 1);
        // Light 3 is left out, since a save with a meter of 3 already shows it before the doll
        // goes in.
        EXPECT_FALSE(active("imageMeter1"));
        EXPECT_FALSE(active("imageMeter2"));
        // The release must also come for a meter that opens nothing, or the player would be stuck
        // in the close-up.
        run(1.5);
        EXPECT_TRUE(active("imageZoomMachineBack"));
        EXPECT_FALSE(blocked());
    }
}

// --- the red bear door ---

TEST_F(HouseC, TheRedBearDoorFreesTouchAt1_5AndMovesIntoC5At5WithTheArrowsBack) {
    play(kDoor);
    goTo("C4");
    // Taken on C4 before the press, so the comparison at the end covers the door alone and not the
    // walk to it.
    const auto storedBefore = engine->sqliteStore().values();
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonRedBearDoor"), "");
    markPress();
    EXPECT_FALSE(active("imageRedBearDoor"));
    EXPECT_FALSE(active("buttonRedBearDoor"));
    EXPECT_TRUE(active("imageRedBearDoorOpen"));
    EXPECT_TRUE(active("buttonRedBearDoorOpen"));
    EXPECT_FALSE(active("buttonLeftC4"));
    EXPECT_FALSE(active("buttonRightC4"));
    EXPECT_TRUE(blocked());
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_DoorOpen"));

    runTo(1.4);
    EXPECT_TRUE(blocked());
    // Touch is free from 1.5 s while the move comes at 5; the C4 arrows stay hidden in between,
    // which keeps the player from walking off before it.
    runTo(1.5);
    EXPECT_FALSE(blocked());
    runTo(1.9);
    EXPECT_FALSE(active("imageLongBlackOut"));
    runTo(2);
    EXPECT_TRUE(active("imageLongBlackOut"));
    runTo(4.9);
    EXPECT_EQ(gm().wallNo, G::WALL_C4);
    EXPECT_FALSE(active("buttonLeftC4"));
    // The wall number, the C4 flag and the arrows change together at 5 s. The arrows belong to C4
    // although C5 is now shown, so they are ready for the way back.
    runTo(5);
    EXPECT_EQ(gm().wallNo, G::WALL_C5);
    EXPECT_EQ(gm().doesHaveC4Now, 0);
    EXPECT_TRUE(active("buttonLeftC4"));
    EXPECT_TRUE(active("buttonRightC4"));
    EXPECT_THAT(cueNames(mark), ElementsAre("Play_DoorOpen"));
    // Runs on to 9 s, so a save made after the move would show as well.
    run(4);
    EXPECT_EQ(engine->sqliteStore().values(), storedBefore);

    // The open door is not stored: the closed one opens again through the same step.
    relaunch();
    EXPECT_TRUE(active("imageRedBearDoor"));
    EXPECT_TRUE(active("buttonRedBearDoor"));
    EXPECT_FALSE(active("imageRedBearDoorOpen"));
    EXPECT_FALSE(active("buttonRedBearDoorOpen"));
}

}  // namespace
}  // namespace gametest
