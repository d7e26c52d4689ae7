// The steps inside the miniatures on the real scene, through taps: placing miniature B with its 21 s
// chain, the item steps that change the houses, the dolls in the bed of miniature B, and the 31 s
// screw-out chain; each step's guard, its timing, its blocked touch, its save and its relaunch.

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/game_world.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Access = OmbrivelGameManagerTestAccess;
using Names = std::vector<std::string>;

// Gives the house letter as a std::string, because adding a char to a string literal would shift
// the literal's pointer instead of joining the two.
std::string h(char house) { return std::string(1, house); }

// Drives the miniatures from the player's side. toView3 and toHalf walk to a control, markPress
// notes the moment of a press, and runTo then moves the clock to offsets counted from that moment.
// The remaining helpers read scene state or volume targets, so a test can compare a moment with an
// earlier one.
class MiniatureSteps : public GameScene {
protected:
    using G = OmbrivelGameManager;

    // Needs the house to stand at its view 1, since the two arrows tapped are those of views 1 and
    // 2. A failed ASSERT in a helper like this one leaves the helper but not the test that called
    // it, so later failures in the same run may be mere consequences.
    void toView3(char house) {
        taps({"buttonRight" + h(house) + "1", "buttonRight" + h(house) + "2"});
        const int view = house == 'A' ? G::WALL_A3 : house == 'B' ? G::WALL_B3 : G::WALL_C3;
        ASSERT_EQ(gm().wallNo, view);
    }
    // From the house's view 1 into one half of its miniature, past every blocked second.
    void toHalf(char house, const std::string& side) {
        toView3(house);
        taps({"buttonZoomMiniature" + h(house), "buttonInMiniature" + h(house)});
        // The next tap would be refused while the blocker is up, so the wait comes before the half
        // is chosen. The side is "L" or "R": house 'B' with "R" taps buttonZoomMiniatureBR.
        run(4);
        ASSERT_EQ(tap("buttonZoomMiniature" + h(house) + side), "");
    }
    // Call this straight after the tap under test and before any run, or the offsets passed to
    // runTo shift by the time in between.
    void markPress() { pressedAt = engine->now(); }
    // Runs to an offset from the marked press, not from the previous call: runTo(1.4) followed by
    // runTo(1.5) advances about 0.1 s. Offsets must therefore not decrease within a test. Counting
    // from the press also keeps small steps from adding up to a drift over a long chain.
    void runTo(double seconds) {
        const plat::Ticks until = pressedAt + plat::secondsToTicks(seconds);
        ASSERT_GE(until, engine->now());
        // When the clock already stands at the wanted tick there is nothing left to run.
        if (until > engine->now()) engine->runFor(plat::ticksToSeconds(until - engine->now()), kDt);
    }
    // A snapshot keyed by name, so two of them taken with the same names can be compared as a
    // whole, and a mismatch prints the object that differs.
    std::map<std::string, bool> states(const Names& names) const {
        std::map<std::string, bool> out;
        for (const auto& n : names) out[n] = active(n);
        return out;
    }
    // Reads the volume each channel is heading for, not the level it has reached, so a change
    // ordered by a step shows at once. The order is that of Access::channels(), which lets two
    // snapshots be compared element by element.
    std::vector<float> targets() const {
        std::vector<float> out;
        for (const auto& c : Access::channels()) out.push_back(gm().*c.target);
        return out;
    }
    // EXPECT rather than ASSERT, so one run reports every object in the wrong state.
    void expectShown(const Names& shown, const Names& hidden) const {
        for (const auto& n : shown) EXPECT_TRUE(active(n)) << n << " shown";
        for (const auto& n : hidden) EXPECT_FALSE(active(n)) << n << " hidden";
    }
    // Touch is kept out by the blocker (under a black-out, by both), not by anything else.
    void expectBlocked(const std::string& control) {
        EXPECT_TRUE(active("imageBlockTouch"));
        // With both covers up the refusal names the black-out, so the expected name has to follow
        // the current state. That lets one check serve at any point of a chain.
        const std::string cover = active("imageLongBlackOut") ? "imageLongBlackOut" : "imageBlockTouch";
        // Asks what would stop a tap without making one. An empty answer means the tap would land,
        // which is how the tests check that the touch is free again.
        EXPECT_THAT(engine->tapRefusal(obj(control)), HasSubstr("covered by " + cover)) << control;
    }

    // Engine time of the last marked press; the base of runTo. Until markPress is called it is 0,
    // and runTo would count from tick zero.
    plat::Ticks pressedAt = 0;
};

// --- placing miniature B ---

struct PlaceStart {
    // One way to start the placing of miniature B. The same chain must follow from each start;
    // they differ in the control pressed, in what is tapped before it, and in whether the house
    // bar is up right after the press.
    std::string what;
    Names tapsBefore;  // after miniature B is selected on view A3
    std::string control;
    // Whether imageHouseSelect is active straight after the press. It is false for the start
    // inside the close-up, where the bar is first expected at 5 s.
    bool barAtOnce;
};
const std::vector<PlaceStart> kPlaceStarts = {
    {"miniature A", {}, "buttonZoomMiniatureA", true},
    {"the spot beside miniature A", {}, "buttonSetMiniatureB", true},
    {"the entry inside the close-up", {"buttonZoomMiniatureA"}, "buttonInMiniatureA", false},
};
// Owned but not yet placed: SetMiniatureB is left out, and the placing test expects it to become
// 1.
const Store kMiniatureBOwned = {{"OpenMiniatureMask", 1}, {"MiniatureB", 1}};

// Follows the chain by looking just before and exactly at a change, for instance at 1.9 s and 2 s,
// so a step that comes early fails as surely as one that comes late. The black-out is up at 2 s,
// gone by 8 s, up again at 15 s and gone by 21 s, and the bar and its animation change places in
// between.
TEST_F(MiniatureSteps, PlacingMiniatureBAddsHouseButtonsAAndBOverTwentyOneSeconds) {
    for (const PlaceStart& s : kPlaceStarts) {
        SCOPED_TRACE(s.what);
        play(kMiniatureBOwned);
        toView3('A');
        // With the close-up open, miniature B is selected from the bar above it.
        taps(s.tapsBefore);
        ASSERT_EQ(tap("buttonItemIconUIMiniatureB"), "");
        const std::vector<float> volumes = targets();
        // Both snapshots are taken after miniature B is selected, so whatever the selection itself
        // plays or changes stays out of the comparison.
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap(s.control), "");
        markPress();

        // The flag is saved at the press and not at the end of the chain. A game closed halfway
        // depends on this to come back with the miniature placed.
        EXPECT_EQ(stored("SetMiniatureB"), 1);
        expectShown({"imageZoomSetMiniatureB", "buttonSlectA", "imageBlockTouch"},
                    {"imageZoomMiniatureA", "buttonLeftA3", "buttonRightA3", "buttonItemIconUIMiniatureB", "MiniatureUI",
                     "buttonSlectB", "imageLongBlackOut"});
        EXPECT_EQ(active("imageHouseSelect"), s.barAtOnce);
        expectBlocked("buttonMenuAOpen");

        runTo(1.9);
        EXPECT_FALSE(active("imageLongBlackOut"));
        runTo(2);
        EXPECT_TRUE(active("imageLongBlackOut"));
        runTo(4.9);
        EXPECT_FALSE(active("MiniatureUI"));
        runTo(5);
        // The miniature view is shown with sub-view A, without being entered.
        expectShown({"MiniatureUI", "MiniatureUIA", "imageHouseSelect", "buttonLeftA3", "buttonRightA3", "buttonSlectA"},
                    {"imageZoomSetMiniatureB", "MiniatureUIB", "MiniatureUIC", "imageHouseSelectAnime", "buttonSlectB"});
        runTo(8);
        // From 8 s to 15 s the animation stands in for the bar; the new button for house B is not
        // active until the bar returns.
        expectShown({"imageHouseSelectAnime"}, {"imageHouseSelect", "imageLongBlackOut"});
        runTo(14.9);
        EXPECT_FALSE(active("buttonSlectB"));
        runTo(15);
        expectShown({"imageHouseSelect", "buttonSlectB", "imageLongBlackOut"}, {"imageHouseSelectAnime"});
        runTo(18);
        // The two house buttons keep their own active state although the bar is hidden again.
        expectShown({"buttonSlectA", "buttonSlectB"}, {"MiniatureUI", "imageHouseSelect"});
        runTo(20.9);
        // The helper accepts either cover, so this asks only that the touch is still blocked a
        // tenth of a second before the end.
        expectBlocked("buttonRightA3");
        runTo(21);
        // Back on view A3 with its arrows, in house A, the close-up closed.
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_FALSE(active("imageLongBlackOut"));
        EXPECT_EQ(engine->tapRefusal(obj("buttonRightA3")), "");
        EXPECT_EQ(gm().wallNo, G::WALL_A3);
        EXPECT_EQ(gm().doesHaveHouseANow, 1);
        EXPECT_FALSE(active("imageZoomMiniatureA"));
        // One cue for the whole chain: no music changes, no volume moves.
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
        // Exact equality is meant: a chain that lowered a target and restored it a little
        // differently would fail.
        EXPECT_EQ(targets(), volumes);

        // Miniature B stays selected, yet miniature A now opens its close-up as usual.
        EXPECT_TRUE(Access::selected(gm(), item("MiniatureB")));
        // The tap that started the chain is repeated with the same item selected. Only the click
        // and the close-up may follow, so it is the saved flag, not the selection, that ends the
        // placing.
        const std::size_t again = cueMark();
        ASSERT_EQ(tap("buttonZoomMiniatureA"), "");
        EXPECT_TRUE(active("imageZoomMiniatureA"));
        EXPECT_THAT(cueNames(again), ElementsAre("Play_Click"));
        EXPECT_EQ(stored("SetMiniatureB"), 1);
    }
}

// A game closed inside the chain comes back with miniature B placed and the rest of the chain dropped.
TEST_F(MiniatureSteps, RelaunchDuringPlacingComesBackPlaced) {
    play(kMiniatureBOwned);
    toView3('A');
    taps({"buttonItemIconUIMiniatureB", "buttonZoomMiniatureA"});
    // Six seconds lie between the opening of the miniature view at 5 s and the animation at 8 s,
    // so the chain is cut in the middle.
    run(6);
    ASSERT_TRUE(active("MiniatureUI"));
    relaunch();
    // At most 15 s of the chain were left, so after 20 s a step that had survived the relaunch
    // would have run and left its mark on the objects below.
    run(20);
    expectShown({"buttonSlectA", "buttonSlectB"},
                {"buttonItemIconUIMiniatureB", "imageZoomSetMiniatureB", "MiniatureUI", "imageHouseSelect",
                 "imageHouseSelectAnime", "imageBlockTouch", "imageLongBlackOut"});
    // House B is now reached through the bar.
    toView3('A');
    taps({"buttonZoomMiniatureA", "buttonInMiniatureA"});
    run(4);
    EXPECT_EQ(tap("buttonSlectB"), "");
}

// A press on the spot that must do nothing. An empty select means that no item is chosen at all.
struct PlaceRefusal {
    std::string what;
    Store stored;
    std::string select;  // tapped in the bar, empty for none
};
const std::vector<PlaceRefusal> kPlaceRefusals = {
    {"nothing selected", kMiniatureBOwned, ""},
    {"another item selected", with(kMiniatureBOwned, {{"Tree", 1}}), "Tree"},
};

// The tap itself must land, hence the empty answer from tap; the refusal is expected from the
// game's own test. Silence, an unchanged store and an unblocked touch together show that no part
// of the chain began.
TEST_F(MiniatureSteps, PlacingNeedsUnplacedMiniatureBSelected) {
    for (const PlaceRefusal& r : kPlaceRefusals) {
        SCOPED_TRACE(r.what);
        play(r.stored);
        toView3('A');
        if (!r.select.empty()) {
            // Miniature B is selected first and then replaced, so the case also shows that an
            // earlier selection does not count.
            ASSERT_EQ(tap("buttonItemIconUIMiniatureB"), "");
            ASSERT_EQ(tap("buttonItemIconUI" + r.select), "");
        }
        const auto before = engine->sqliteStore().values();
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap("buttonSetMiniatureB"), "");
        // Six seconds pass the 5 s mark, at which a chain started by mistake would show
        // MiniatureUI.
        run(6);
        EXPECT_THAT(cueNames(mark), IsEmpty());
        EXPECT_EQ(engine->sqliteStore().values(), before);
        expectShown({"buttonRightA3"}, {"imageZoomSetMiniatureB", "MiniatureUI", "buttonSlectA", "imageBlockTouch"});
    }
    // Placed already: even with miniature B selected nothing is placed again.
    play(with(kMiniatureBOwned, {{"SetMiniatureB", 1}}));
    toView3('A');
    // Selected through the test access because the icon of a placed miniature B is gone from the
    // bar.
    Access::select(gm(), item("MiniatureB"));
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonSetMiniatureB"), "");
    run(6);
    EXPECT_THAT(cueNames(mark), IsEmpty());
    EXPECT_FALSE(active("MiniatureUI"));
}

// --- the item steps ---

struct ItemStep {
    // One press that changes a miniature together with its copies elsewhere. The lists shown and
    // hidden hold names from the miniature and from the house views, since one press must bring
    // them all up to date.
    std::string what;
    char house;
    std::string side;  // the half view that holds the control
    // Entries added to the store of inHouse(house), mostly the item that the step uses.
    Store more;
    std::string item;  // selected before the tap; empty for the lid, taken without one
    std::string control;
    // The cues of the press in the order they must sound; the cracked wall has two.
    Names cues;
    Names shown, hidden;
    // The store key that must read 1 right after the press and from which the change must come
    // back on a relaunch.
    std::string flag;
};
// The position of a row matters: kItemRefusals and the test of the united pot and door refer to
// rows by index, with the lid at 0, the tree at 1, the pot at 5 and the door at 6. Add new rows at
// the end, or renumber those uses.
const std::vector<ItemStep> kItemSteps = {
    {"the lid taken from the pot", 'A', "L", {}, "", "imageLid", {"Play_Good"},
     {"buttonCItemIconUILid", "buttonItemIconUILid", "buttonToA5"}, {"imageLid", "imageLidStone", "AllLid"}, "Lid"},
    {"the tree planted", 'A', "L", {{"Tree", 1}}, "Tree", "buttonMiniaturePot", {"Play_Kati"},
     {"imageMiniatureTree", "AllTree"}, {"buttonItemIconUITree"}, "MiniatureTree"},
    {"the zip on the red wall", 'A', "R", {{"Zip", 1}}, "Zip", "buttonMiniatureRedWall", {"Play_Kati"},
     {"imageZipOpen", "imageMiniatureSetZip", "imageMochiDamage", "AllZipOpen"},
     {"imageMochi", "buttonItemIconUIZip", "AllZipClose"}, "SetZip"},
    {"the bed chain cut", 'B', "R", {{"Hasami", 1}}, "Hasami", "imageMiniBedChain", {"Play_Good"}, {"buttonBedOpen"},
     {"imageBedChain", "imageMiniBedChain", "buttonItemIconUIHasami"}, "BedChainOpen"},
    {"the cracked wall broken", 'B', "L", {{"Hammer", 1}}, "Hammer", "buttonMiniatureCrackedWall",
     {"Play_Good", "Play_Pendulum"},
     {"imageFlowerOpen", "imageClockOpen", "imageMoonLight", "imageMiniatureBreakWall", "imageWallBreakWall",
      "AllBreakWall", "imagePendulumMove"},
     {"imageFlowerClose", "imageClockClose", "buttonItemIconUIHammer", "imagePendulum"}, "BreakWall"},
    {"the lid on the united pot", 'C', "L", {{"Lid", 1}}, "Lid", "buttonAllPot", {"Play_Kati"},
     {"imageSetLid", "imageFather", "AllLidClose", "imageGirlC1"},
     {"buttonItemIconUILid", "imageSmoke", "imageMiniSmoke", "AllSmoke"}, "SetLid"},
    {"key 3 in the united door", 'C', "R", {{"Key3", 1}}, "Key3", "buttonAllKeyhole", {"Play_Good"},
     {"imageMiniDoor", "AllDoor", "imageRedBearDoor", "buttonRedBearDoor"}, {"buttonItemIconUIKey3", "imageRedBear"},
     "SetKey3"},
};

// The state is checked twice, straight after the press and after a relaunch, so both the live
// update and the rebuilding from the store must give the same objects.
TEST_F(MiniatureSteps, EachItemStepChangesItsCopiesSavesAndBlocksForOneAndAHalfSeconds) {
    for (const ItemStep& s : kItemSteps) {
        SCOPED_TRACE(s.what);
        play(inHouse(s.house, s.more));
        toHalf(s.house, s.side);
        if (!s.item.empty()) {
            ASSERT_EQ(tap("buttonItemIconUI" + s.item), "");
        }
        const std::vector<float> volumes = targets();
        // The half's own back button, such as buttonBRBack for house 'B' and side "R". It can be
        // reached as soon as the blocker goes, which makes it a good probe for the blocked time.
        const std::string back = "button" + h(s.house) + s.side + "Back";
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap(s.control), "");
        markPress();

        EXPECT_THAT(cueNames(mark), ElementsAreArray(s.cues));
        expectShown(s.shown, s.hidden);
        EXPECT_EQ(stored(s.flag), 1);
        expectBlocked(back);
        // Blocked at 1.4 s and free at 1.5 s fixes the length of the block to within a tenth of a
        // second.
        runTo(1.4);
        expectBlocked(back);
        runTo(1.5);
        EXPECT_EQ(engine->tapRefusal(obj(back)), "");
        // No item changes hands, no volume moves (the pendulum is heard on view B3 only), no half changes.
        if (!s.item.empty()) {
            // The item's icon is hidden by now, but the selection stays, so later steps cannot
            // take a selected item for an owned one.
            EXPECT_TRUE(Access::selected(gm(), item(s.item)));
        }
        EXPECT_EQ(targets(), volumes);
        EXPECT_TRUE(active("MiniatureUI" + h(s.house) + s.side));

        // Item windows are closed at every load; the rest comes back.
        relaunch();
        // Leaves out names that begin with buttonCItemIconUI, since those are the item windows.
        // Among these rows this affects the lid, whose window opens at the press.
        Names lasting;
        for (const auto& n : s.shown)
            if (n.rfind("buttonCItemIconUI", 0) != 0) lasting.push_back(n);
        expectShown(lasting, s.hidden);
    }
}

// A press on a step's control that must be ignored: nothing selected, another item selected, the
// step done already, or the item selected without being owned.
struct ItemRefusal {
    std::string what;
    std::size_t step;  // into kItemSteps
    // Later entries win, so {"Tree", 0} here takes away the tree that the step's own store grants.
    Store more;        // over the step's own store
    std::string select;
};
// The united pot and door have no "not owned" rows because they do not ask for ownership; a
// separate test covers that. The lid has no rows either, as it needs no item.
const std::vector<ItemRefusal> kItemRefusals = {
    {"tree: nothing selected", 1, {}, ""},
    {"tree: another item selected", 1, {{"Zip", 1}}, "Zip"},
    {"tree: planted already", 1, {{"MiniatureTree", 1}, {"TreeFirst", 1}}, "Tree"},
    {"tree: selected but not owned", 1, {{"Tree", 0}}, "Tree"},
    {"zip: nothing selected", 2, {}, ""},
    {"zip: used already", 2, {{"SetZip", 1}}, "Zip"},
    {"zip: selected but not owned", 2, {{"Zip", 0}}, "Zip"},
    {"scissors: another item selected", 3, {{"Hammer", 1}}, "Hammer"},
    {"scissors: selected but not owned", 3, {{"Hasami", 0}}, "Hasami"},
    {"hammer: nothing selected", 4, {}, ""},
    {"hammer: wall broken already", 4, {{"BreakWall", 1}}, "Hammer"},
    {"hammer: selected but not owned", 4, {{"Hammer", 0}}, "Hammer"},
    {"united pot: nothing selected", 5, {}, ""},
    {"united pot: another item selected", 5, {{"Key3", 1}}, "Key3"},
    {"united pot: lid on already", 5, {{"SetLid", 1}}, "Lid"},
    {"united door: nothing selected", 6, {}, ""},
    {"united door: key used already", 6, {{"SetKey3", 1}}, "Key3"},
};

// Watches the very objects the step would change, in whatever state the store gave them. Comparing
// with a snapshot rather than with fixed values lets one test serve both undone and finished
// steps.
TEST_F(MiniatureSteps, ARefusedItemStepChangesNothing) {
    for (const ItemRefusal& r : kItemRefusals) {
        const ItemStep& s = kItemSteps[r.step];
        SCOPED_TRACE(r.what);
        play(inHouse(s.house, with(s.more, r.more)));
        toHalf(s.house, s.side);
        // Selected from inside, as an item whose icon is gone would be.
        if (!r.select.empty()) Access::select(gm(), item(r.select));
        Names watched = s.shown;
        watched.insert(watched.end(), s.hidden.begin(), s.hidden.end());
        const auto before = states(watched);
        const auto storedBefore = engine->sqliteStore().values();
        const std::size_t mark = cueMark();
        // An empty answer shows that the control was within reach, so the silence that follows
        // comes from the step's guard and not from a cover.
        ASSERT_EQ(tap(s.control), "");
        EXPECT_THAT(cueNames(mark), IsEmpty());
        EXPECT_FALSE(active("imageBlockTouch"));
        EXPECT_EQ(states(watched), before);
        // The store is compared after a further second, so a save made with a delay would be
        // caught too.
        run(1);
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    }
}

// The united miniature's pot and door test only the selection and their done flag.
TEST_F(MiniatureSteps, UnitedPotAndDoorDoNotAskWhetherTheItemIsOwned) {
    for (std::size_t step : {std::size_t{5}, std::size_t{6}}) {
        const ItemStep& s = kItemSteps[step];
        SCOPED_TRACE(s.what);
        // The step's own store is left out on purpose, as that is what would grant the lid or the
        // key.
        play(inHouse(s.house));
        toHalf(s.house, s.side);
        Access::select(gm(), item(s.item));
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap(s.control), "");
        EXPECT_THAT(cueNames(mark), ElementsAreArray(s.cues));
        EXPECT_EQ(stored(s.flag), 1);
    }
}

// The lid is its own control: once taken there is nothing left to tap.
TEST_F(MiniatureSteps, TheLidIsTakenOnce) {
    // Only the store says that the lid was taken, so this checks the loaded scene rather than the
    // press.
    play(inHouse('A', {{"Lid", 1}, {"LidFirst", 1}}));
    toHalf('A', "L");
    EXPECT_THAT(tap("imageLid"), HasSubstr("hidden"));
}

// --- the dolls in the bed of miniature B ---

struct Doll {
    // A doll with the names of its parts. The flags carried and inBed trade places: taking the
    // doll sets the first to 1 and the second to 0, and putting it back reverses them.
    std::string what;
    Store stored;  // the doll lies in the bed
    std::string item, take, carried, inBed;
    Names copies;
    // Two pictures of one ghost. One of them shows while the doll lies in the bed, and neither
    // while it is carried.
    std::string ghostShownAfterPut, ghostHiddenAfterPut;
};
// Each doll comes twice, because another flag decides which ghost picture belongs to it: Paint1
// for the mother and Zip for the brother. The last two names of a row swap between its two
// versions.
const std::vector<Doll> kDolls = {
    {"mother before paint 1", {{"SetMotherDollNow", 1}, {"Mamadoll", 1}}, "Mamadoll", "imageMiniSleepMother",
     "MotherDollNow", "SetMotherDollNow", {"imageMiniSleepMother", "imageSleepMother", "AllMotherDoll"},
     "imageGhostMother", "imageGhostMotherOn"},
    {"mother after paint 1", {{"SetMotherDollNow", 1}, {"Mamadoll", 1}, {"Paint1", 1}}, "Mamadoll",
     "imageMiniSleepMother", "MotherDollNow", "SetMotherDollNow",
     {"imageMiniSleepMother", "imageSleepMother", "AllMotherDoll"}, "imageGhostMotherOn", "imageGhostMother"},
    {"brother before the zip", {{"BrotherFirst", 1}, {"SetBrotherDollNow", 1}}, "Brotherdoll", "imageMiniSleepBrother",
     "BrotherDollNow", "SetBrotherDollNow", {"imageMiniSleepBrother", "imageSleepBrother", "AllBrotherDoll"},
     "imageGhostBrother", "imageGhostBrotherOn"},
    {"brother after the zip", {{"BrotherFirst", 1}, {"SetBrotherDollNow", 1}, {"Zip", 1}}, "Brotherdoll",
     "imageMiniSleepBrother", "BrotherDollNow", "SetBrotherDollNow",
     {"imageMiniSleepBrother", "imageSleepBrother", "AllBrotherDoll"}, "imageGhostBrotherOn", "imageGhostBrother"},
};

// Goes round the full circle: take, put back, take again, relaunch. The second taking starts from
// what the put left behind, so a put that restored the pictures but not the state behind them
// would fail there.
TEST_F(MiniatureSteps, ADollTakenAndPutBackMovesItsCopiesItsGhostAndTheEmptyBedSpot) {
    for (const Doll& d : kDolls) {
        SCOPED_TRACE(d.what);
        play(inHouse('B', d.stored));
        toHalf('B', "R");
        const Names ghosts = {d.ghostShownAfterPut, d.ghostHiddenAfterPut};
        ASSERT_TRUE(active(d.ghostShownAfterPut));

        std::size_t mark = cueMark();
        ASSERT_EQ(tap(d.take), "");
        markPress();
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Good"));
        Names hidden = d.copies;
        hidden.insert(hidden.end(), ghosts.begin(), ghosts.end());
        // Both ghost pictures must be gone while the doll is out, whichever of them was showing
        // before.
        expectShown({"buttonItemIconUI" + d.item, "buttonCItemIconUI" + d.item, "buttonMiniatureSetDoll"}, hidden);
        EXPECT_EQ(stored(d.carried), 1);
        EXPECT_EQ(stored(d.inBed), 0);
        // Taking a doll does not select it, which is why its icon has to be tapped before it can
        // be put back.
        EXPECT_FALSE(Access::selected(gm(), item(d.item)));
        expectBlocked("buttonBRBack");
        runTo(1.5);
        EXPECT_FALSE(active("imageBlockTouch"));

        ASSERT_EQ(tap("buttonItemIconUI" + d.item), "");
        mark = cueMark();
        ASSERT_EQ(tap("buttonMiniatureSetDoll"), "");
        EXPECT_THAT(cueNames(mark), ElementsAre("Play_Kati"));
        Names shown = d.copies;
        shown.push_back(d.ghostShownAfterPut);
        expectShown(shown, {"buttonItemIconUI" + d.item, "buttonCItemIconUI" + d.item, "buttonMiniatureSetDoll",
                            d.ghostHiddenAfterPut});
        EXPECT_EQ(stored(d.carried), 0);
        EXPECT_EQ(stored(d.inBed), 1);
        EXPECT_FALSE(Access::selected(gm(), item(d.item)));
        // No blocker after a put.
        EXPECT_FALSE(active("imageBlockTouch"));
        // Works with no wait in between, since a put leaves no blocker behind.
        EXPECT_EQ(tap(d.take), "");
        run(1.5);

        // Carried when the game closes: it comes back carried.
        relaunch();
        // The list of hidden names from the first taking is used again: a carried doll must look
        // the same after a load. The item window is not expected, as a load closes it.
        expectShown({"buttonItemIconUI" + d.item, "buttonMiniatureSetDoll"}, hidden);
    }
}

// Both dolls share one empty spot, so filling it with one hides it from the other. The test takes
// both out, tries wrong selections, puts the brother in, and then swaps him for the mother.
TEST_F(MiniatureSteps, OneSpotServesBothDollsAndOnlyTheSelectedDollGoesIn) {
    play(inHouse('B', {{"BrotherFirst", 1}, {"SetBrotherDollNow", 1}, {"SetMotherDollNow", 1}, {"Mamadoll", 1}}));
    toHalf('B', "R");
    ASSERT_EQ(tap("imageMiniSleepMother"), "");
    // Waits out the 1.5 s block of a taking; without it the tap on the second doll would be
    // refused.
    run(1.5);
    ASSERT_EQ(tap("imageMiniSleepBrother"), "");
    run(1.5);

    // With no doll or another item selected, the spot takes nothing.
    for (const std::string& select : {std::string(), std::string("Hasami")}) {
        SCOPED_TRACE("selected: " + select);
        // In the first round nothing is selected, since taking a doll leaves it unselected. The
        // scissors of the second round are not in the store, so they are selected through the test
        // access.
        if (!select.empty()) Access::select(gm(), item(select));
        const auto storedBefore = engine->sqliteStore().values();
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap("buttonMiniatureSetDoll"), "");
        EXPECT_THAT(cueNames(mark), IsEmpty());
        EXPECT_TRUE(active("buttonMiniatureSetDoll"));
        EXPECT_FALSE(active("imageMiniSleepMother"));
        EXPECT_FALSE(active("imageMiniSleepBrother"));
        run(0.5);
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    }

    // The brother goes back; the mother stays carried and selected-less.
    ASSERT_EQ(tap("buttonItemIconUIBrotherdoll"), "");
    ASSERT_EQ(tap("buttonMiniatureSetDoll"), "");
    expectShown({"imageMiniSleepBrother", "buttonItemIconUIMamadoll"}, {"imageMiniSleepMother", "buttonMiniatureSetDoll"});
    EXPECT_EQ(stored("MotherDollNow"), 1);
    EXPECT_EQ(stored("SetBrotherDollNow"), 1);
    // The spot is gone for the mother until a doll is taken out again.
    ASSERT_EQ(tap("buttonItemIconUIMamadoll"), "");
    // The mother is selected here and stays so while the brother is taken out, so the tap on the
    // returned spot puts her in without a new selection.
    EXPECT_THAT(tap("buttonMiniatureSetDoll"), HasSubstr("hidden"));
    ASSERT_EQ(tap("imageMiniSleepBrother"), "");
    run(1.5);
    ASSERT_EQ(tap("buttonMiniatureSetDoll"), "");
    EXPECT_TRUE(active("imageMiniSleepMother"));
    EXPECT_EQ(stored("SetMotherDollNow"), 1);
    EXPECT_EQ(stored("BrotherDollNow"), 1);
}

// --- the screw-out sequence ---

// House B current; miniature B placed, the screwdriver owned, the screws still in.
Store screwsIn(const Store& more = {}) {
    // Starts from the usual store of house B and turns the two later flags back to 0. The caller's
    // entries are applied last and can override even these, as the refusal case with SetDriver at
    // 1 does.
    Store s = inHouse('B');
    s["SetDriver"] = 0;
    s["FirstInC"] = 0;
    return with(s, more);
}
// Two screws in each half of both miniatures. One press must clear all eight, whichever is tapped.
const Names kScrews = {"buttonScrewAL1", "buttonScrewAL2", "buttonScrewAR1", "buttonScrewAR2",
                       "buttonScrewBL1", "buttonScrewBL2", "buttonScrewBR1", "buttonScrewBR2"};
const Names kBacks = {"buttonALBack", "buttonARBack", "buttonBLBack", "buttonBRBack"};

// Checks the objects at both sides of their changes while the clock runs, and the sounds once at
// the end from their recorded times. The black-out is up from 12 s, gone by 18 s, up again by 25 s
// and gone by 31 s; the halves are replaced by the united views at 28 s, while it covers the
// screen.
TEST_F(MiniatureSteps, ScrewingOutUnitesTheMiniaturesAndAddsHouseButtonCOverThirtyOneSeconds) {
    play(screwsIn({{"Driver", 1}}));
    toHalf('B', "R");
    ASSERT_EQ(tap("buttonItemIconUIDriver"), "");
    ASSERT_TRUE(active("buttonScrewBR1"));
    const std::vector<float> volumes = targets();
    const std::size_t mark = cueMark();
    ASSERT_EQ(tap("buttonScrewBR1"), "");
    markPress();
    const double t0 = plat::ticksToSeconds(pressedAt);

    Names gone = kScrews;
    gone.insert(gone.end(), kBacks.begin(), kBacks.end());
    gone.push_back("buttonItemIconUIDriver");
    // The back buttons vanish with the screws at the press and return at 28 s, so the half view
    // has no way out during the chain.
    expectShown({"imageBlockTouch"}, gone);
    EXPECT_EQ(stored("SetDriver"), 1);

    runTo(11.9);
    EXPECT_FALSE(active("imageLongBlackOut"));
    runTo(12);
    EXPECT_TRUE(active("imageLongBlackOut"));
    runTo(14.9);
    EXPECT_FALSE(active("imageHouseSelectAnimeC"));
    runTo(15);
    EXPECT_TRUE(active("imageHouseSelectAnimeC"));
    runTo(18);
    EXPECT_FALSE(active("imageLongBlackOut"));
    runTo(25);
    EXPECT_TRUE(active("imageLongBlackOut"));
    runTo(27.9);
    // The old half is still up just before 28 s, so the change to the united view is pinned to
    // that moment.
    expectShown({"MiniatureUIBR"}, {"buttonSlectC", "MiniatureUIBall"});
    runTo(28);
    Names shown = {"imageHouseSelect", "MiniatureUIAall", "MiniatureUIBall", "buttonSlectC"};
    shown.insert(shown.end(), kBacks.begin(), kBacks.end());
    expectShown(shown, {"imageHouseSelectAnimeC", "MiniatureUIAL", "MiniatureUIAR", "MiniatureUIBL", "MiniatureUIBR"});
    runTo(30.9);
    expectBlocked("buttonSlectC");
    runTo(31);
    EXPECT_FALSE(active("imageBlockTouch"));
    EXPECT_FALSE(active("imageLongBlackOut"));
    EXPECT_EQ(engine->tapRefusal(obj("buttonSlectC")), "");

    // Every cue at its time; the sub-view and the volumes are as they were.
    std::vector<std::pair<double, std::string>> timed;
    for (const auto& [at, cue] : cues())
        if (at >= t0) timed.emplace_back(at - t0, cue);
    // Cuts the recorded cues in two ways, by time and by mark. Unequal counts would mean that an
    // earlier cue shares the tick of the press and has slipped into the list.
    ASSERT_EQ(timed.size(), cueNames(mark).size());
    const std::vector<std::pair<double, std::string>> expected = {
        {0, "Play_Good"}, {1, "Play_Screw"}, {4, "Play_Screw"}, {11, "Play_Kati2"}, {15, "Play_Housecomp"}};
    // Fatal on purpose: the loop below indexes both lists and must not run past the shorter one.
    ASSERT_EQ(timed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The times come from ticks turned into seconds and subtracted, so they are compared with
        // a small tolerance.
        EXPECT_NEAR(timed[i].first, expected[i].first, 1e-6) << i;
        EXPECT_EQ(timed[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(targets(), volumes);
    EXPECT_TRUE(active("MiniatureUIB"));
    EXPECT_TRUE(Access::selected(gm(), item("Driver")));
    EXPECT_EQ(gm().doesHaveHouseBNow, 1);
}

TEST_F(MiniatureSteps, RelaunchDuringScrewingOutComesBackWithHouseButtonC) {
    play(screwsIn({{"Driver", 1}}));
    toHalf('B', "L");
    taps({"buttonItemIconUIDriver", "buttonScrewBL2"});
    // Five seconds fall after the second turn of the screw at 4 s and before the cue at 11 s, long
    // before the button for house C would appear at 28 s.
    run(5);
    relaunch();
    // Longer than the 26 s that were left, so a surviving chain would have run to its end.
    run(30);
    Names gone = kScrews;
    gone.insert(gone.end(), {"buttonItemIconUIDriver", "imageHouseSelectAnimeC", "imageBlockTouch"});
    expectShown({"buttonSlectC", "buttonALBack", "buttonBRBack"}, gone);
}

// The bar entries are tapped as a player would; select covers an item that cannot be reached in
// that way. Both may be empty.
struct ScrewRefusal {
    std::string what;
    Store stored;
    Names bar;           // tapped in the bar
    std::string select;  // then selected from inside
};
const std::vector<ScrewRefusal> kScrewRefusals = {
    // The tree leaves the screws in sight.
    {"another item selected", screwsIn({{"Driver", 1}, {"Tree", 1}}), {"buttonItemIconUIDriver", "buttonItemIconUITree"}, ""},
    {"screws out already", screwsIn({{"Driver", 1}, {"SetDriver", 1}}), {}, "Driver"},
};

// The last part shows the limit of the guard: with the screwdriver selected but absent from the
// store, the screws still come out.
TEST_F(MiniatureSteps, ScrewingOutNeedsTheScrewdriverSelectedAndTheScrewsIn) {
    for (const ScrewRefusal& r : kScrewRefusals) {
        SCOPED_TRACE(r.what);
        play(r.stored);
        toHalf('B', "R");
        taps(r.bar);
        if (!r.select.empty()) Access::select(gm(), item(r.select));
        // Makes sure that the screw can be tapped, so the silence below comes from the guard and
        // not from a missing button.
        ASSERT_TRUE(active("buttonScrewBR1"));
        const auto storedBefore = engine->sqliteStore().values();
        const std::size_t mark = cueMark();
        ASSERT_EQ(tap("buttonScrewBR1"), "");
        // Two seconds pass the first turn of the screw, due 1 s after a press that is accepted.
        run(2);
        EXPECT_THAT(cueNames(mark), IsEmpty());
        EXPECT_FALSE(active("imageBlockTouch"));
        expectShown({"buttonScrewBR1", "buttonBRBack"}, {});
        EXPECT_EQ(engine->sqliteStore().values(), storedBefore);
    }
    // Whether the screwdriver is owned is not asked.
    play(screwsIn());
    toHalf('B', "R");
    Access::select(gm(), item("Driver"));
    ASSERT_EQ(tap("buttonScrewBR1"), "");
    EXPECT_EQ(stored("SetDriver"), 1);
}

// A doll that a house step puts into the bed, or into the player's hands, shows in the miniature at
// once, as the next start of the scene would show it; otherwise the miniature bed cannot be used
// until a relaunch.
TEST_F(MiniatureSteps, DollsReachTheMiniatureAsTheyWouldAfterARelaunch) {
    // The step is a function, so that one case can use taps and another can run the game's
    // operations directly.
    struct Case {
        std::string what;
        Store stored;
        std::function<void()> step;
        std::vector<std::string> shown;
    };
    const Store houseB = {{"HouseANow", 0}, {"HouseBNow", 1}};
    const std::vector<Case> cases = {
        {"the curtain opened on the brother", with(houseB, {{"BedChainOpen", 1}}),
         [this] { taps({"buttonRightB1", "buttonBedOpen"}); }, {"imageMiniSleepBrother", "AllBrotherDoll"}},
        {"the mother doll out of the clock", houseB,
         [this] {
             runOp("GetMamadoll");
             runOp("GetMamadollOn");
         },
         {"buttonMiniatureSetDoll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.stored);
        // Hidden before the step, or the checks after it would prove nothing.
        for (const auto& name : c.shown) ASSERT_FALSE(active(name)) << name << " before the step";
        c.step();
        for (const auto& name : c.shown) EXPECT_TRUE(active(name)) << name;
        // The same names are asked for again after a load, so the live change and the one rebuilt
        // from the store have to agree.
        relaunch();
        for (const auto& name : c.shown) EXPECT_TRUE(active(name)) << name << " after a relaunch";
    }
}

}  // namespace
}  // namespace gametest
